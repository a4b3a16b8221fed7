/*
 * Tests how the Klemvo shell behaves as the one instance on a session bus, once with a KlemvoApp
 * living in the test process and once with real processes under Xvfb. In both setups further
 * klemvo processes and D-Bus calls act on the running instance, and the tests then look at its
 * items, alerts, exit codes, error names or log. The in-process tests share a fixture and must get
 * the primary role from claim before they call launch. Between them sit command-line tests without
 * a display and a desktop-entry test, whose parsing helpers also build the second launch of the
 * Xvfb test.
 */
#include "ShellHarness.h"
#include "ShellTestSupport.h"
#include "TestSupport.h"

#include "app/AutomationBusObject.h"
#include "app/ExternalFileEntryPoint.h"
#include "app/KlemvoBus.h"
#include "app/AutomationOutputStore.h"
#include "media/MediaProbe.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"
#include "ui/shell/KlemvoApp.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/WindowScenes.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs `klemvo` with arguments in `folder` and waits (serving events, since
// the instance it talks to may live in this process) until it ends.
struct Launch {
    // The defaults describe a program that never started: runKlemvo returns them untouched in that
    // case, so -1 cannot pass for a clean exit.
    int exitCode = -1;
    bool finished = false;
    // Also set when the time limit ran out and runKlemvo killed the process, so read it together
    // with finished.
    bool crashed = false;
    QString output;
};

// Start-up gets 10 seconds and the run 30. A failed start returns the default Launch, while a run
// that is too long is killed and still reports the output it had written.
Launch runKlemvo(const QStringList &arguments, const QString &folder, const QProcessEnvironment &environment,
                 const QString &program = shelltest::klemvoProgram())
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    // Standard error is folded into output, so checks on the text cover messages from either
    // stream.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    Launch launch;
    if (!process.waitForStarted(10000))
        return launch;
    // QProcess::waitForFinished would block this thread. An in-process KlemvoApp could then not
    // answer the new process on the bus, and both would sit waiting for each other.
    launch.finished = shelltest::waitUntil([&] { return process.state() == QProcess::NotRunning; },
                                           std::chrono::seconds(30));
    if (!launch.finished) {
        process.kill();
        // Collects the killed process, so that the exit code and status read below are settled and
        // the QProcess is not destroyed while its child still runs.
        process.waitForFinished(3000);
    }
    launch.exitCode = process.exitCode();
    launch.crashed = process.exitStatus() == QProcess::CrashExit;
    launch.output = QString::fromLocal8Bit(process.readAll());
    return launch;
}

// Sends the call asynchronously and serves events until the reply is in, because the service may
// run on this very thread and a blocking call would starve it. If the wait ends without a reply,
// the returned message is of type InvalidMessage, which fails checks for a reply as well as checks
// for an error.
QDBusMessage callAndWait(QDBusConnection connection, const QString &method, const QVariantList &arguments,
                         const QString &path = KlemvoBus::automationPath,
                         const QString &interface = KlemvoBus::automationInterface)
{
    QDBusMessage call = QDBusMessage::createMethodCall(KlemvoBus::serviceName, path, interface, method);
    call.setArguments(arguments);
    QDBusPendingCall pending = connection.asyncCall(call, 120000);
    shelltest::waitUntil([&] { return pending.isFinished(); }, std::chrono::seconds(120));
    return pending.reply();
}

// Holds a KlemvoApp wired to a private bus, a model from the harness and a scratch output store.
// SetUp builds the app but neither claims nor launches; the tests do that themselves, since what
// they ask for at launch differs.
class InProcessKlemvo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping or failing in SetUp keeps the test body from running, so the tests may use
        // klemvo without checking it for null.
        if (!testsupport::haveFFmpeg())
            GTEST_SKIP() << "ffmpeg is not installed";
        ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";
        folder = shelltest::scratchFolder(QStringLiteral("in-process"));
        store = std::make_unique<AutomationOutputStore>(shelltest::scratchFolder(QStringLiteral("in-process-cache")));
        KlemvoApp::Options options;
        options.bus = bus.connect(QStringLiteral("klemvo"));
        options.makeModel = harness.factory();
        // The app object shares its process with the test runner, so it is told to start no
        // diagnostic session and not to tie its main window to quitting the application.
        options.startsDiagnosticSession = false;
        options.mainWindowQuitsApplication = false;
        // The environment gets a plain pointer to the store while the fixture keeps ownership, so
        // the store has to outlive the app. Replacing the standard store puts the outputs under a
        // scratch folder that the tests can compare paths with.
        options.automation = [this] {
            AutomationActions::Environment environment = AutomationActions::Environment::standard(FFmpegTranscodeEngine::shared());
            environment.store = store.get();
            return environment;
        };
        klemvo = std::make_unique<KlemvoApp>(std::move(options));
        klemvo->quitSequence().logSynchronously = {};
    }
    // Ends the app while the bus, harness and store it was built on are still alive. After a
    // skipped SetUp the pointer is null and the reset does nothing.
    void TearDown() override { klemvo.reset(); }

    // No display is passed, because these launches are expected to hand their request to the
    // running instance and exit, not to open a window.
    QProcessEnvironment launchEnvironment() const { return shelltest::programEnvironment(bus, nullptr); }

    // The order of these members matters: they are destroyed from last to first, so the app goes
    // before the store, the harness and the bus it uses.
    shelltest::PrivateBus bus;
    shelltest::ModelHarness harness;
    std::unique_ptr<AutomationOutputStore> store;
    std::unique_ptr<KlemvoApp> klemvo;
    QString folder;
};

// Sets the files alone and leaves the rest of the request at its defaults; an empty list stands
// for a launch without files.
LaunchRequest opening(const QList<QUrl> &files)
{
    LaunchRequest request;
    request.files = files;
    return request;
}

} // namespace

// The steps build on each other. The item count goes from 1 to 3 and then stays, the list of
// alerts grows from none to one to two, and the compress request of the second launch has to
// survive both alerts.
TEST_F(InProcessKlemvo, ALaterLaunchHandsItsFilesToTheRunningOne)
{
    const QString a = folder + QStringLiteral("/a.mp4");
    // One letter of content is no playable media, so the items expected below cannot depend on the
    // files being decodable.
    for (const char *name : {"a.mp4", "b.mp4", "c.mov"})
        testsupport::writeFile(folder + QLatin1Char('/') + QString::fromLatin1(name), "x");
    testsupport::writeFile(folder + QStringLiteral("/notes.txt"), "hello");

    const LaunchRequest first = opening({QUrl::fromLocalFile(a)});
    // The role has to be primary before launch; appState and mainWindow are read after launch.
    ASSERT_EQ(klemvo->claim(first), KlemvoApp::Role::primary);
    klemvo->launch(first);
    AppState &app = *klemvo->appState();
    ASSERT_NE(klemvo->mainWindow(), nullptr);
    EXPECT_TRUE(klemvo->mainWindow()->isVisible());
    // The launch's own file waited for the start-up task and is in now.
    ASSERT_EQ(app.items().size(), 1);
    EXPECT_EQ(app.items()[0].url, QUrl::fromLocalFile(a));
    EXPECT_EQ(ExternalFileEntryPoint::shared().appState(), &app);

    // The two names are relative to the working folder that runKlemvo gives the child, not to that
    // of the test process.
    const Launch second = runKlemvo({QStringLiteral("--action=compress"), QStringLiteral("b.mp4"), QStringLiteral("c.mov")},
                                    folder, launchEnvironment());
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0) << second.output.toStdString();
    // The second process having ended does not prove that the running one has finished adding the
    // files, hence the wait for the count.
    ASSERT_TRUE(shelltest::waitUntil([&] { return app.items().size() == 3; }));
    EXPECT_EQ(app.pendingExternalRequest(), AppState::ExternalRequest::compress);
    EXPECT_EQ(app.mode(), AppState::Mode::convert);
    // The selection moves to the two new items at positions 1 and 2, with the first of them as the
    // current one; a.mp4 at position 0 is no longer selected.
    EXPECT_EQ(app.selectedIDs(), (QSet<QUuid>{app.items()[1].id, app.items()[2].id}));
    EXPECT_EQ(app.selectedID(), app.items()[1].id);

    // Only unusable files: one alert, nothing else changes.
    const Launch third = runKlemvo({QStringLiteral("notes.txt")}, folder, launchEnvironment());
    EXPECT_EQ(third.exitCode, 0) << third.output.toStdString();
    ASSERT_TRUE(shelltest::waitUntil([&] { return !harness.parts.alerts->shown.empty(); }));
    EXPECT_EQ(harness.parts.alerts->shown[0].title, QStringLiteral("Klemvo 无法处理选中的文件"));
    EXPECT_EQ(harness.parts.alerts->shown[0].message, QStringLiteral("「notes.txt」暂不支持 .txt 格式。"));
    EXPECT_EQ(app.items().size(), 3);
    EXPECT_EQ(app.pendingExternalRequest(), AppState::ExternalRequest::compress);

    // A desktop action with no file says so and changes nothing.
    const Launch empty = runKlemvo({QStringLiteral("--action=remux")}, folder, launchEnvironment());
    EXPECT_EQ(empty.exitCode, 0) << empty.output.toStdString();
    // The harness keeps earlier alerts, so the new one is recognised by the count reaching 2 and
    // is read at index 1.
    ASSERT_TRUE(shelltest::waitUntil([&] { return harness.parts.alerts->shown.size() == 2; }));
    EXPECT_EQ(harness.parts.alerts->shown[1].message, QStringLiteral("没有从文件管理器收到可用的文件。"));
    EXPECT_EQ(app.pendingExternalRequest(), AppState::ExternalRequest::compress);

    // Without files a later launch only brings the window forward.
    klemvo->mainWindow()->showMinimized();
    const Launch fourth = runKlemvo({}, folder, launchEnvironment());
    EXPECT_EQ(fourth.exitCode, 0) << fourth.output.toStdString();
    EXPECT_TRUE(shelltest::waitUntil([&] { return !klemvo->mainWindow()->isMinimized(); }));
}

TEST_F(InProcessKlemvo, AutomationActionsAnswerOnTheBus)
{
    ASSERT_EQ(klemvo->claim(opening({})), KlemvoApp::Role::primary);
    klemvo->launch(opening({}));
    // A connection of its own makes the calls travel over the bus as those of another program
    // would, not over the connection the app holds.
    QDBusConnection client = bus.connect(QStringLiteral("client"));

    // The extra dot and the capital suffix test how the output is named: just the last suffix
    // goes, so Holiday.final.MOV remuxed to mkv becomes Holiday.final-tessel.mkv.
    const QString mov = folder + QStringLiteral("/Holiday.final.MOV");
    shelltest::makeClip(mov, 2);
    const QDBusMessage remuxed = callAndWait(client, QStringLiteral("Remux"), {mov, QStringLiteral("mkv")});
    ASSERT_EQ(remuxed.type(), QDBusMessage::ReplyMessage) << remuxed.errorMessage().toStdString();
    const QString output = remuxed.arguments().value(0).toString();
    EXPECT_EQ(QFileInfo(output).fileName(), QStringLiteral("Holiday.final-tessel.mkv"));
    EXPECT_TRUE(output.startsWith(store->rootPath()));
    // FFmpeg names this format "matroska,webm", so the start of the text is compared and not the
    // whole.
    EXPECT_TRUE(shelltest::probeEntry(output, QStringLiteral("format"), QStringLiteral("format_name"))
                    .startsWith(QStringLiteral("matroska")));

    // A file URI names the file as well.
    const QDBusMessage byUri =
        callAndWait(client, QStringLiteral("Remux"), {QUrl::fromLocalFile(mov).toString(), QStringLiteral("mov")});
    EXPECT_EQ(byUri.type(), QDBusMessage::ReplyMessage) << byUri.errorMessage().toStdString();

    // Each row is a call that must fail, with its exact error name and text. The first three
    // expect Klemvo's own prefix plus a code, the last the standard D-Bus InvalidArgs name for an
    // unknown container. Where mov is passed, the file itself is good and the other argument is at
    // fault: 95 lies outside 10 to 90, and avi is not among mp4, mov and mkv.
    const struct {
        QString method;
        QVariantList arguments;
        QString error;
        QString message;
    } failures[] = {
        {QStringLiteral("Remux"), {QString(folder + QStringLiteral("/notes.txt")), QStringLiteral("mp4")},
         KlemvoBus::errorPrefix + QStringLiteral("unreadableFormat"), QStringLiteral("Klemvo 不支持读取这个文件格式")},
        {QStringLiteral("Remux"), {QStringLiteral("relative.mp4"), QStringLiteral("mp4")},
         KlemvoBus::errorPrefix + QStringLiteral("fileNotAccessible"), QStringLiteral("无法访问选中的文件")},
        {QStringLiteral("Compress"), {mov, 95}, KlemvoBus::errorPrefix + QStringLiteral("incompatible"),
         QStringLiteral("压缩比例需要在 10% 到 90% 之间")},
        {QStringLiteral("Remux"), {mov, QStringLiteral("avi")}, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
         QStringLiteral("不支持的目标封装：avi（可选 mp4、mov、mkv）")},
    };
    for (const auto &f : failures) {
        const QDBusMessage reply = callAndWait(client, f.method, f.arguments);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), f.error);
        EXPECT_EQ(reply.errorMessage(), f.message);
    }
    // Checked after successes and failures alike, so a call that ended in an error must have been
    // counted off too.
    EXPECT_EQ(klemvo->automation()->runningCalls(), 0);
}

namespace {

// group → key → value of a desktop entry file.
QHash<QString, QHash<QString, QString>> readDesktopFile(const QString &path)
{
    QHash<QString, QHash<QString, QString>> groups;
    // Stays empty until the first header, so entries above it would be filed under an empty group
    // name.
    QString group;
    const QStringList lines = QString::fromUtf8(testsupport::readFile(path)).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Cuts the two brackets: "[Desktop Entry]" has 15 characters, and the 13 after the
            // first are kept.
            group = line.mid(1, line.size() - 2);
            continue;
        }
        // Splits at the first equals sign, so a value such as "klemvo --action=compress %F" keeps
        // its own. A line without the sign gives -1 and one with an empty key gives 0; both are
        // dropped. A key repeated within a group keeps its last value.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            groups[group].insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return groups;
}

// The Exec line's words with %F replaced by the files (quoting as
// desktop entry files write it: double quotes around a word).
QStringList execWords(const QString &exec, const QStringList &files)
{
    QStringList words;
    QString word;
    bool quoted = false;
    for (QChar c : exec) {
        // The quotes switch the mode and are not copied, so "/opt/my apps/klemvo" -- %F in such
        // quotes gives three words, the first with its space. Backslashes are taken as ordinary
        // characters.
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(' ') && !quoted) {
            // Several spaces in a row would otherwise add empty words.
            if (!word.isEmpty())
                words << word;
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no space after it to close it.
    if (!word.isEmpty())
        words << word;
    // Files are put in after the splitting, so a path with spaces remains one argument. A word
    // must be exactly %F to be replaced; with an empty list it vanishes, and other words pass
    // unchanged.
    QStringList result;
    for (const QString &w : std::as_const(words)) {
        if (w == QLatin1String("%F"))
            result += files;
        else
            result << w;
    }
    return result;
}

} // namespace

TEST(KlemvoCommandLine, HelpAndVersionNeedNoDisplay)
{
    // A window system that cannot be reached: making the application
    // object first would abort before the command line was read.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Set explicitly so that a platform inherited from the test run, such as offscreen, cannot let
    // the program start without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QString folder = shelltest::scratchFolder(QStringLiteral("no-display"));
    const Launch version = runKlemvo({QStringLiteral("--version")}, folder, environment);
    ASSERT_TRUE(version.finished);
    EXPECT_EQ(version.exitCode, 0) << version.output.toStdString();
    EXPECT_TRUE(version.output.startsWith(QStringLiteral("Klemvo "))) << version.output.toStdString();
    const Launch help = runKlemvo({QStringLiteral("--help")}, folder, environment);
    ASSERT_TRUE(help.finished);
    EXPECT_EQ(help.exitCode, 0) << help.output.toStdString();
    EXPECT_TRUE(help.output.contains(QStringLiteral("--action"))) << help.output.toStdString();
}

TEST(KlemvoCommandLine, WithoutADisplayItSaysSoInOneLineAndExitsWithAnError)
{
    const QString folder = shelltest::scratchFolder(QStringLiteral("no-display-window"));
    // Qt's own choice of window system, and the X one asked for by name.
    for (const QString &platform : {QString(), QStringLiteral("xcb")}) {
        SCOPED_TRACE(platform.toStdString());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // An inherited value would take the place of Qt's own choice in the first round, where
        // platform is empty and nothing is inserted.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (!platform.isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        const Launch launch = runKlemvo({}, folder, environment);
        ASSERT_TRUE(launch.finished);
        // Qt aborts when it cannot load a platform plugin, which shows up as a crash and not as an
        // ordinary exit code, so the two are checked separately.
        EXPECT_FALSE(launch.crashed) << "aborted: " << launch.output.toStdString();
        EXPECT_EQ(launch.exitCode, 1) << launch.output.toStdString();
        // Compared in full, with both output streams merged, so an additional message from Qt
        // would fail the test as well.
        EXPECT_EQ(launch.output, QStringLiteral("klemvo: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                                                "Klemvo needs a graphical session to open its window\n"));
    }
}

TEST(DesktopFile, DeclaresTheFileTypesAndBothActions)
{
    const auto groups = readDesktopFile(shelltest::desktopFile());
    const auto entry = groups.value(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(entry.value(QStringLiteral("Name")), QStringLiteral("Klemvo"));
    // The "--" has to stand before the files, so that a file name beginning with a dash is not
    // read as an option.
    EXPECT_EQ(execWords(entry.value(QStringLiteral("Exec")), {QStringLiteral("/v/a.mp4")}),
              (QStringList{shelltest::klemvoProgram(), QStringLiteral("--"), QStringLiteral("/v/a.mp4")}));
    // Lists in desktop entries usually end with a semicolon, which would leave an empty last part.
    const QStringList mimeTypes = entry.value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    EXPECT_EQ(entry.value(QStringLiteral("Actions")).split(QLatin1Char(';'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("compress"), QStringLiteral("remux")}));

    // Every extension the engine reads is reached through one of the types.
    const QMimeDatabase database;
    for (const QString &extension : FFmpegTranscodeEngine::sharedInstance().readableExtensions()) {
        bool declared = false;
        // Looks the types up by name alone, so no such file has to exist. A suffix may belong to
        // several types, and the entry may list a type under an alias; one match among all these
        // names is enough.
        for (const QMimeType &type : database.mimeTypesForFileName(QStringLiteral("x.") + extension)) {
            QStringList names = type.aliases();
            names << type.name();
            for (const QString &name : std::as_const(names))
                declared = declared || mimeTypes.contains(name);
        }
        EXPECT_TRUE(declared) << extension.toStdString();
    }

    for (const char *action : {"compress", "remux"}) {
        // A missing group yields an empty hash, hence no Exec words, and the comparison below
        // fails instead of passing unnoticed.
        const auto group = groups.value(QStringLiteral("Desktop Action ") + QString::fromLatin1(action));
        EXPECT_EQ(execWords(group.value(QStringLiteral("Exec")), {QStringLiteral("/v/a.mp4"), QStringLiteral("/v/b.mkv")}),
                  (QStringList{shelltest::klemvoProgram(), QStringLiteral("--action=") + QString::fromLatin1(action),
                               QStringLiteral("--"), QStringLiteral("/v/a.mp4"), QStringLiteral("/v/b.mkv")}));
        EXPECT_FALSE(group.value(QStringLiteral("Name")).isEmpty());
    }
}

namespace {

// Reads the files anew on each call and joins them in name order. While the folder does not exist
// the result is empty, so callers can poll before the program has written anything.
QString logText(const QString &dataHome)
{
    QString text;
    const QDir logs(dataHome + QStringLiteral("/Klemvo/Logs"));
    for (const QString &name : logs.entryList({QStringLiteral("Klemvo-*.log")}, QDir::Files, QDir::Name))
        text += QString::fromUtf8(testsupport::readFile(logs.filePath(name)));
    return text;
}

// The messages of the log's lines, without time, level and thread.
QStringList logLines(const QString &dataHome)
{
    QStringList lines;
    for (const QString &line : logText(dataHome).split(QLatin1Char('\n'))) {
        // Blank lines and lines indented by four spaces are left out; the rest are kept whole,
        // which is why the checks on them search for a part of the text.
        if (line.startsWith(QStringLiteral("    ")) || line.isEmpty())
            continue;
        lines << line;
    }
    return lines;
}

bool logHas(const QString &dataHome, const QString &text)
{
    return logText(dataHome).contains(text);
}

} // namespace

// Two real launches under a virtual display on a private session bus.
TEST(KlemvoUnderXvfb, OneInstanceTakesLaterLaunchesAutomationAndQuitsCleanly)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    // The display and the bus are declared before the process, so they outlive it when a failed
    // assertion leaves the test early.
    shelltest::VirtualDisplay display;
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    shelltest::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";
    QDBusConnection client = bus.connect(QStringLiteral("observer"));

    const QString folder = shelltest::scratchFolder(QStringLiteral("xvfb"));
    const QString dataHome = shelltest::scratchFolder(QStringLiteral("xvfb-data"));
    const QString cacheHome = shelltest::scratchFolder(QStringLiteral("xvfb-cache"));
    QProcessEnvironment environment = shelltest::programEnvironment(bus, &display);
    // Log, session marker and automation output follow these two variables into scratch folders,
    // where the test can find them and where no earlier log is mixed in.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome);
    for (const char *name : {"a.mp4", "b.mp4", "c.mkv"})
        testsupport::writeFile(folder + QLatin1Char('/') + QString::fromLatin1(name), "not probed here");
    testsupport::writeFile(folder + QStringLiteral("/notes.txt"), "hello");
    const QString logFolder = dataHome + QStringLiteral("/Klemvo/Logs");

    // Run by hand and not through runKlemvo, which waits for the end; this instance has to stay up
    // while the later launches and calls reach it.
    QProcess first;
    first.setProgram(shelltest::klemvoProgram());
    first.setArguments({QStringLiteral("a.mp4")});
    first.setWorkingDirectory(folder);
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start();
    ASSERT_TRUE(first.waitForStarted(10000));
    // Kept now because processId returns 0 once the process has ended, and the last log line is
    // compared with it after that.
    const qint64 firstPid = first.processId();
    QDBusConnectionInterface *busInterface = client.interface();
    ASSERT_TRUE(shelltest::waitUntil([&] {
        return busInterface->isServiceRegistered(KlemvoBus::serviceName).value();
    })) << QString::fromLocal8Bit(first.readAll()).toStdString();
    // The bus reports the process that owns the name, which shows that the launched program itself
    // holds it and not some helper.
    EXPECT_EQ(busInterface->servicePid(KlemvoBus::serviceName).value(), uint(firstPid));
    ASSERT_TRUE(shelltest::waitUntil([&] { return logHas(dataHome, QStringLiteral("external accept a.mp4 readable=1 request=open")); }));
    // The running instance's own session marker, named by its pid.
    const QStringList markers = QDir(logFolder).entryList(
        {QStringLiteral("running-session-") + QString::number(firstPid) + QStringLiteral("-*.txt")}, QDir::Files);
    ASSERT_EQ(markers.size(), 1);
    const QString marker = logFolder + QLatin1Char('/') + markers.first();

    // The second launch, as the desktop file's compress action runs it.
    const auto groups = readDesktopFile(shelltest::desktopFile());
    QStringList words = execWords(groups.value(QStringLiteral("Desktop Action compress")).value(QStringLiteral("Exec")),
                                  {folder + QStringLiteral("/b.mp4"), folder + QStringLiteral("/c.mkv")});
    // The first word of Exec is the program; taking it off leaves just the arguments, starting
    // with --action=compress.
    const QString program = words.takeFirst();
    const Launch second = runKlemvo(words, folder, environment, program);
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0) << second.output.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    // An unchanged owner shows that the second launch did not take the name over.
    EXPECT_EQ(busInterface->servicePid(KlemvoBus::serviceName).value(), uint(firstPid));
    ASSERT_TRUE(shelltest::waitUntil([&] {
        return logHas(dataHome, QStringLiteral("external accept b.mp4 readable=1 request=compress"))
               && logHas(dataHome, QStringLiteral("external accept c.mkv readable=1 request=compress"));
    }));
    // A second diagnostic session never started: one start banner only.
    EXPECT_EQ(logText(dataHome).count(QStringLiteral("====================\n")), 1);

    // An unreadable file alone: the alert's text.
    const Launch third = runKlemvo({QStringLiteral("notes.txt")}, folder, environment);
    EXPECT_EQ(third.exitCode, 0) << third.output.toStdString();
    // The alert appears in another process, so it can be observed only through the log line it
    // leaves there.
    EXPECT_TRUE(shelltest::waitUntil([&] {
        return logHas(dataHome, QStringLiteral("弹框「Klemvo 无法处理选中的文件」：「notes.txt」暂不支持 .txt 格式。"));
    }));

    // The automation actions of the running instance.
    const QString mov = folder + QStringLiteral("/trip.mov");
    shelltest::makeClip(mov, 2);
    const QDBusMessage remuxed = callAndWait(client, QStringLiteral("Remux"), {mov, QStringLiteral("mkv")});
    ASSERT_EQ(remuxed.type(), QDBusMessage::ReplyMessage) << remuxed.errorMessage().toStdString();
    const QString remuxOutput = remuxed.arguments().value(0).toString();
    EXPECT_TRUE(remuxOutput.endsWith(QStringLiteral("/trip-tessel.mkv")));
    EXPECT_TRUE(remuxOutput.startsWith(cacheHome + QStringLiteral("/Klemvo/KlemvoShortcutsOutput/")));
    EXPECT_TRUE(shelltest::probeEntry(remuxOutput, QStringLiteral("format"), QStringLiteral("format_name"))
                    .startsWith(QStringLiteral("matroska")));

    // The bit rate is spelled out because the result is judged by size: the source needs enough
    // data for half of it to be a reachable goal.
    const QString big = folder + QStringLiteral("/big.mp4");
    shelltest::makeClip(big, 4, QStringLiteral("640x360"), true,
                        {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                         QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                         QStringLiteral("-b:v"), QStringLiteral("4M")});
    const QDBusMessage compressed = callAndWait(client, QStringLiteral("Compress"), {big, 50});
    ASSERT_EQ(compressed.type(), QDBusMessage::ReplyMessage) << compressed.errorMessage().toStdString();
    // Asking for 50 percent should give about 0.5, and 0.15 either way is allowed: for a source of
    // 2,000,000 bytes, results between 700,000 and 1,300,000 pass. A missing output counts as size
    // 0 and fails the lower bound.
    const double ratio = double(QFileInfo(compressed.arguments().value(0).toString()).size()) / double(QFileInfo(big).size());
    EXPECT_GT(ratio, 0.35);
    EXPECT_LT(ratio, 0.65);

    // Quitting (the session ends it with SIGTERM) writes the last lines
    // and takes the marker away.
    first.terminate();
    ASSERT_TRUE(shelltest::waitUntil([&] { return first.state() == QProcess::NotRunning; }));
    // An unhandled SIGTERM would be reported as CrashExit, so a normal exit with code 0 shows that
    // the program caught the signal and went through its own quitting.
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    const QStringList lines = logLines(dataHome);
    // Has to stop the test when it fails, since the next check reads the line before the last.
    ASSERT_GE(lines.size(), 2);
    // The order is part of the check: the start of quitting is the last line but one, and the
    // normal end with the pid closes the log.
    EXPECT_TRUE(lines.at(lines.size() - 2).contains(QStringLiteral("[session] (main) 开始退出，释放内置转写 / 翻译模型")))
        << lines.at(lines.size() - 2).toStdString();
    EXPECT_TRUE(lines.last().contains(QStringLiteral("[session] (main) 正常退出 pid=") + QString::number(firstPid)))
        << lines.last().toStdString();
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_FALSE(busInterface->isServiceRegistered(KlemvoBus::serviceName).value());
}
