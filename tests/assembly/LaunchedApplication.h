#pragma once

#include "RecordingDesktopServices.h"

#include "app/LaunchRequest.h"
#include "assembly/ApplicationViews.h"
#include "ui/shell/KlemvoApp.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QString>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

// The assembled application as a window test runs it: off every bus,
// without a diagnostic session, its main window closing without quitting
// the test program.
namespace assemblytest {

inline std::unique_ptr<KlemvoApp> launchedApplication()
{
    auto running = std::make_shared<KlemvoApp *>(nullptr);
    KlemvoApp::Options options =
        applicationOptions(std::make_shared<testsupport::RecordingDesktopServices>(), [running] { return *running; });
    options.bus = QDBusConnection(QStringLiteral("klemvo-no-bus"));
    options.startsDiagnosticSession = false;
    options.mainWindowQuitsApplication = false;
    auto app = std::make_unique<KlemvoApp>(options);
    *running = app.get();
    app->launch(LaunchRequest{});
    return app;
}

// The bound only catches a hang.
inline bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 120000); }

// Posted layout requests and the repaints they cause, until none are left.
inline void settle()
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The visible child of that name, or null.
template <typename T> T *shown(const QWidget &root, const char *name)
{
    for (T *candidate : root.findChildren<T *>(QString::fromLatin1(name)))
        if (candidate->isVisible())
            return candidate;
    return nullptr;
}

// Han characters, or the Chinese marks that go with them ("、", "：", "「").
inline bool hasChinese(const QString &text)
{
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        if ((unit >= 0x3400 && unit <= 0x9FFF) || (unit >= 0x3000 && unit <= 0x303F)
            || (unit >= 0xFF00 && unit <= 0xFF0F) || (unit >= 0xFF1A && unit <= 0xFF20))
            return true;
    }
    return false;
}

} // namespace assemblytest
