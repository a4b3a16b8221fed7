#pragma once

#include "convert/ConvertStatus.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <optional>

// The controls every section of the convert settings column shares.
namespace convertui {

// 12-point semibold label in the secondary text colour.
QLabel *sectionTitle(const QString &text, QWidget *parent = nullptr);
// A plain-text label of a size and colour; wraps when asked.
QLabel *textLabel(const QString &text, qreal points, ColorRole role, QWidget *parent = nullptr, bool wraps = true,
                  QFont::Weight weight = QFont::Normal);

// A tinted verdict: the symbol and the wrapping text on a rounded
// rectangle filled with the tint at 10 % and edged at 30 %.
class StatusRow : public QWidget {
    Q_OBJECT
public:
    explicit StatusRow(const ConvertStatus &status, QWidget *parent = nullptr);
    const ConvertStatus &status() const { return status_; }
    QLabel *textLabel() const { return text_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ConvertStatus status_;
    QLabel *text_ = nullptr;
};

// A selectable card: a ring, the title, a "推荐" badge when recommended and
// the short line at the trailing edge.
class OptionCard : public QAbstractButton {
    Q_OBJECT
public:
    OptionCard(const QString &title, const std::optional<QString> &subtitle, bool selected, bool recommended,
               QWidget *parent = nullptr);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString title_;
    std::optional<QString> subtitle_;
    bool selected_;
    bool recommended_;
};

// The 15-point box of a kept (filled, checkmark) or unticked audio track.
class TrackCheckbox : public QAbstractButton {
    Q_OBJECT
public:
    TrackCheckbox(bool kept, QWidget *parent = nullptr);
    bool isKept() const { return kept_; }
    QSize sizeHint() const override { return {15, 15}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool kept_;
};

// A check box drawn as a switch in the accent colour.
QCheckBox *switchBox(const QString &text, bool checked, QWidget *parent = nullptr);

// A symbol of the shell's set as a small label.
QLabel *symbolLabel(const QString &name, ColorRole role, qreal points, QWidget *parent = nullptr);

} // namespace convertui
