#pragma once

#include "app/AppState.h"

#include <QAbstractButton>
#include <QList>
#include <QUrl>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class QPainter;

// One mode card of the home screen: a painted button with its drawing in a
// well, a title with a chevron badge and a two-line description. It rises
// 2 points and brightens its border while the pointer is over it (eased
// over 180 ms), and takes dropped files.
class HomeCard : public QAbstractButton {
    Q_OBJECT
public:
    using Illustration = std::function<void(QPainter &, const QRectF &)>;
    using DropAction = std::function<void(const QList<QUrl> &)>;

    HomeCard(const QString &title, const QString &subtitle, std::function<void()> onOpen, DropAction onDrop,
             Illustration illustration, QWidget *parent = nullptr);

    bool isHovered() const { return isHovered_; }
    bool isDropTargeted() const { return isDropTargeted_; }
    // 0 at rest, 1 fully hovered; follows the hover animation.
    qreal hoverProgress() const { return hover_; }
    QString title() const { return title_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    void setHovered(bool hovered);
    void setDropTargeted(bool targeted);

    QString title_;
    QString subtitle_;
    DropAction onDrop_;
    Illustration illustration_;
    bool isHovered_ = false;
    bool isDropTargeted_ = false;
    qreal hover_ = 0;
    QVariantAnimation animation_;
};

// The home screen: the wordmark and title, the three mode cards side by
// side, and a hint. Clicking a card enters its workspace; dropping files on
// it enters the workspace and hands the files over.
class HomeView : public QWidget {
    Q_OBJECT
public:
    explicit HomeView(AppState &app, QWidget *parent = nullptr);

    QList<HomeCard *> cards() const { return cards_; }

    // Enters the mode, then hands the URLs over the way the mode expects.
    static void open(AppState &app, AppState::Mode mode, const QList<QUrl> &urls);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;

private:
    AppState &app_;
    QList<HomeCard *> cards_;
};
