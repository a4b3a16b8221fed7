#pragma once

#include "app/ControlMetrics.h"

#include "ui/widgets/RebuiltMenuButton.h"

#include <functional>

class QAction;
class QMenu;

// A field-coloured, outlined menu button showing the caller's title; its
// menu opens on press and is built afresh by `content` each time.
class Dropdown : public RebuiltMenuButton {
    Q_OBJECT
public:
    Dropdown(const QString &title, const ControlMetrics &metrics, const QString &help,
                     std::function<void(QMenu &)> content, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ControlMetrics metrics_;
};

// An entry of a dropdown's menu: the chosen one is marked "✓ ", the others
// are indented by two spaces so the titles line up.
namespace DropdownItem {

QString text(const QString &title, bool isSelected);
QAction *add(QMenu &menu, const QString &title, bool isSelected, std::function<void()> action);

} // namespace DropdownItem
