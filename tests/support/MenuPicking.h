#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <functional>

namespace testsupport {

// Opens the menu of a menu button as a click does (the menu runs its own
// event loop until an entry is chosen) and clicks the first enabled entry
// `wanted` accepts; false when the menu never opened or had no such entry.
inline bool pickFromMenu(QToolButton &button, const std::function<bool(const QAction &)> &wanted)
{
    bool picked = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        poll.stop();
        for (QAction *action : menu->actions())
            if (action->isEnabled() && wanted(*action)) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                picked = true;
                return;
            }
        menu->close();
    });
    poll.start();
    QTest::mouseClick(&button, Qt::LeftButton);
    return QTest::qWaitFor([&] { return !poll.isActive(); }, 60000) && picked;
}

// The entry with this object name.
inline bool pickFromMenuNamed(QToolButton &button, const QString &objectName)
{
    return pickFromMenu(button, [&](const QAction &action) { return action.objectName() == objectName; });
}

} // namespace testsupport
