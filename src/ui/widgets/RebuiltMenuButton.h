#pragma once

#include <QToolButton>

#include <functional>

class QMenu;

// A flat button whose menu opens on press and is built afresh by `content`
// each time, so its entries (ticks, enabled states) always read the current
// document rather than the one at construction.
class RebuiltMenuButton : public QToolButton {
    Q_OBJECT
public:
    RebuiltMenuButton(const QString &title, const QString &help, std::function<void(QMenu &)> content,
                      QWidget *parent = nullptr);

    // Builds the entries now, as opening the menu does.
    void rebuildMenu();

    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    std::function<void(QMenu &)> content_;
    QMenu *menu_;
};
