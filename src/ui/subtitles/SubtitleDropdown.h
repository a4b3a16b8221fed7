#pragma once

#include "app/SubtitleLayoutMetrics.h"

#include <QToolButton>

#include <functional>

class QMenu;

// A field-coloured, outlined menu button showing the caller's title; its
// menu opens on press and is built afresh by `content` each time.
class SubtitleDropdown : public QToolButton {
    Q_OBJECT
public:
    SubtitleDropdown(const QString &title, const SubtitleLayoutMetrics &metrics, const QString &help,
                     std::function<void(QMenu &)> content, QWidget *parent = nullptr);

    // Builds the entries now, as opening the menu does.
    void rebuildMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SubtitleLayoutMetrics metrics_;
    std::function<void(QMenu &)> content_;
    QMenu *menu_;
};

// An entry of a dropdown's menu: the chosen one is marked "✓ ", the others
// are indented by two spaces so the titles line up.
namespace SubtitleDropdownItem {

QString text(const QString &title, bool isSelected);
QAction *add(QMenu &menu, const QString &title, bool isSelected, std::function<void()> action);

} // namespace SubtitleDropdownItem
