#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ElidedLabel;
class QLabel;
class QToolButton;

// One settings card of the batch tab: a divider, then a label of the title,
// a one-line summary and an optional warning, which a click anywhere opens
// or closes, and the content shown while open. The open state is a stored
// switch read and written through the two functions; the owner calls
// `syncExpanded` when the switch changes elsewhere.
class BatchCollapsibleCard final : public QWidget {
    Q_OBJECT
public:
    BatchCollapsibleCard(const QString &title, std::function<bool()> isExpanded, std::function<void(bool)> setExpanded,
                         QWidget *content, QWidget *parent = nullptr);

    void setSummary(const QString &summary);
    void setWarning(const std::optional<QString> &warning);
    void syncExpanded();
    void toggle();

    QWidget *label() const { return label_; }
    QString summary() const;
    std::optional<QString> warning() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<bool()> isExpanded_;
    std::function<void(bool)> setExpanded_;
    QWidget *label_ = nullptr;
    QToolButton *disclosure_ = nullptr;
    ElidedLabel *summary_ = nullptr;
    QLabel *warning_ = nullptr;
    QWidget *content_ = nullptr;
};
