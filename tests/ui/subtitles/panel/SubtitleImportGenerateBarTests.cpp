#include "ScriptedPrompts.h"
#include "ShellHarness.h"
#include "SheetTestKit.h"
#include "TestSupport.h"
#include "app/ThemePalette.h"
#include "services/TesselWhisperApp.h"
#include "services/SettingsStore.h"
#include "sibling/bridge/SiblingClock.h"
#include "subtitles/document/CueTimeShift.h"
#include "subtitles/document/SubtitleBurnStyle.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/widgets/ViewStyle.h"
#include "ui/subtitles/commands/SubtitleCommandButton.h"
#include "ui/subtitles/commands/SubtitleCommandMenu.h"
#include "ui/subtitles/panel/SubtitleImportGenerateBar.h"
#include "ui/subtitles/panel/SubtitleStylePopover.h"
#include "subtitles/document/SubtitleTranslationRun.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QTest>
#include <QVBoxLayout>

#include "LegacyEncoding.h"
#include "subtitles/document/CueListViewState.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using Content = TesselWhisperSheet::Content;

namespace {

// Answers the open dialog from a queue, one entry per call, and keeps every request so that a test
// can check what was asked for. An exhausted queue behaves like a cancelled dialog.
class ScriptedOpenPanel final : public OpenPanelPresenting {
public:
    std::optional<OpenPanelResult> runModal(const OpenPanelRequest &request) override
    {
        requests << request;
        if (answers.isEmpty())
            return std::nullopt;
        // An entry that is itself empty stands for a cancel. It is still taken off the queue, so
        // the next call gets the next answer.
        const std::optional<QString> path = answers.takeFirst();
        if (!path)
            return std::nullopt;
        return OpenPanelResult{{QUrl::fromLocalFile(*path)}, std::nullopt};
    }
    // Paths to return, first in, first out; std::nullopt is a cancel.
    QList<std::optional<QString>> answers;
    QList<OpenPanelRequest> requests;
};

using testsupport::encoded;

// Builds SRT text in which cue n starts at second n and lasts 0.9 seconds: the second text becomes
// block 2, from 00:00:02,000 to 00:00:02,900. The seconds have room for one digit, so at most nine
// texts give well-formed times.
QString srt(const QStringList &texts)
{
    QString result;
    for (qsizetype i = 0; i < texts.size(); ++i)
        result += QStringLiteral("%1\n00:00:0%2,000 --> 00:00:0%2,900\n%3\n\n").arg(i + 1).arg(i + 1).arg(texts[i]);
    return result;
}

// A file that can't be opened reads as an empty string, so a missing export shows up as zero
// matches rather than a crash.
QString textOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// One file's bar in a window, every dialog answered by the test.
struct BarFixture {
    // Declared first because the app state is made from it and the bar is given a pointer to its
    // defaults; members are destroyed in reverse order, so it goes last.
    shelltest::ModelHarness harness;
    std::unique_ptr<AppState> app = harness.make();
    QTemporaryDir dir;
    SubtitleState doc;
    ScriptedOpenPanel openPanel;
    std::shared_ptr<testsupport::ScriptedPrompts> prompts = std::make_shared<testsupport::ScriptedPrompts>();
    // One scripted sibling for each client the bar has asked for, in order, so siblings[1] belongs
    // to the second run.
    QList<std::shared_ptr<sheettest::ScriptedSibling>> siblings;
    // Owns the bar as a child. Being declared after the document, the panel and the prompts, it
    // takes the bar down before the things the bar was given.
    QWidget window;
    // Null until make() is called; button() and message() dereference it, so make() must come
    // first.
    SubtitleImportGenerateBar *bar = nullptr;
    MediaItem item;

    // Only the path of the media file is set here; the file itself isn't created. Tests that need
    // real audio write it to item.url themselves.
    explicit BarFixture(const QString &mediaName = QStringLiteral("clip.mp4"))
    {
        item = MediaItem::make(QUrl::fromLocalFile(dir.filePath(mediaName)));
        window.resize(900, 80);
        // The dark window the bar's colours are made for.
        viewstyle::setBackground(&window, ThemePalette::current().windowBackground);
        // The window takes ownership of the layout, and make() later reaches it through
        // window.layout().
        new QVBoxLayout(&window);
        window.show();
    }

    // Builds the bar from the fixture's current settings. It can be called again after a setting
    // was changed: the old bar is deleted and a new one takes its place over the same document.
    SubtitleImportGenerateBar &make()
    {
        SubtitleImportGenerateBar::Services services;
        services.openPanel = &openPanel;
        services.prompts = prompts;
        services.defaults = &harness.defaults;
        // Called by the bar whenever it needs a client. Each call makes a new scripted sibling and
        // keeps a share of it, so a test can still answer for a run the bar has already given up.
        services.makeSiblingClient = [this] {
            auto sibling = std::make_shared<sheettest::ScriptedSibling>();
            siblings << sibling;
            SiblingEnvironment environment;
            environment.launcher = sibling;
            environment.clock = SiblingClock::system();
            // Reported as installed whatever the machine has, so the result doesn't depend on
            // where the tests run.
            environment.installStatus = [] { return TesselWhisperDetector::InstallStatus::installed; };
            return new TesselWhisperClient(environment);
        };
        TesselWhisperSheet::Environment sheet;
        // Requests to open a link are swallowed, so no browser starts during a test.
        sheet.openUrl = [](const QUrl &) {};
        sheet.defaults = &harness.defaults;
        services.siblingSheet = sheet;
        // On the first call this deletes a null pointer, which does nothing. Later it removes the
        // old bar from the window, so named lookups can't find its controls.
        delete bar;
        bar = new SubtitleImportGenerateBar(
            *app, item, doc, {doc.split(), doc.burnStyle(), doc.translationRun()}, services, &window);
        window.layout()->addWidget(bar);
        // The window is already on screen by now, so the bar is shown explicitly instead of along
        // with its parent.
        bar->show();
        return *bar;
    }

    // Writes the bytes into the temporary folder and returns the full path, ready to be queued as
    // an answer of the open panel.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        testsupport::writeFile(path, bytes);
        return path;
    }

    // Looked up anew on each call, and null when the bar has no such button, which is how the
    // tests check that a command is absent. A pointer kept across a change of the document may be
    // stale.
    SubtitleCommandButton *button(const char *name) { return sheettest::named<SubtitleCommandButton>(*bar, name); }
    QString message(const char *name) { return sheettest::labelText(*bar, name); }
};

// Three cues starting at 1, 2 and 3 seconds. The second holds the character 吃, before which some
// tests put a damaged byte.
const QString chinese = srt({QStringLiteral("我们今天去公园散步，天气很好。"), QStringLiteral("你想吃点什么东西吗？"),
                             QStringLiteral("这个问题我们明天再讨论吧。")});

} // namespace

// Imports one file after another into the same bar and compares the cues, the recorded file name
// and the notice for each. Once the list is done, the last file's notice is checked for its colour
// and for going away with the document.
TEST(SubtitleImportGenerateBar, ImportsSRTFilesInAnyCommonEncoding)
{
    BarFixture fixture;
    fixture.make();
    const QString traditional = srt({QStringLiteral("我們今天去公園散步，天氣很好。"), QStringLiteral("你想吃點什麼東西嗎？"),
                                     QStringLiteral("這個問題我們明天再討論吧。")});
    const QString japanese = srt({QStringLiteral("今日はとても良い天気ですね。"), QStringLiteral("明日の会議は何時からですか？"),
                                  QStringLiteral("駅までの道を教えてください。")});
    struct Case {
        const char *name;
        QByteArray bytes;
        QString firstText;
        int cues;
        // Files marked with a byte order mark expect none, since their encoding is declared and
        // not guessed.
        std::optional<QString> notice; // how it was read, when the user should know
    };
    // The byte 0xFF can't occur in valid UTF-8. Put in front of 吃, it damages the second cue
    // alone, and the file must still be read as UTF-8 with that one byte replaced.
    QByteArray broken = chinese.toUtf8();
    broken.insert(broken.indexOf(QStringLiteral("吃").toUtf8()), '\xFF');
    const QString readAs = QStringLiteral("这个文件不是 UTF-8，已按 %1 编码读取");
    // A title before the first cue, a block whose end time does not read and
    // the line that went on after it: counted, never dropped in silence.
    const QString loose = u"Title\n\n"_qs + chinese + u"9\n00:00:09,000 --> soon\nX\n\nmore of X\n"_qs;
    // The 3 counts the title, the block numbered 9 and the stray line after it. That the good cues
    // are also three is a coincidence.
    const QString skipped = QStringLiteral("文件里有 3 段内容读不成字幕，没有导入");
    // The GBK file is reported as GB18030, which contains GBK. The file with both problems expects
    // both notices joined by a full-width semicolon, the encoding first. broken.srt has to stay
    // last, because the checks after the loop look at its cues and its notice.
    const QList<Case> cases{
        {"clip.zh.srt", encoded(chinese, "GB18030"), QStringLiteral("我们今天去公园散步，天气很好。"), 3,
         readAs.arg("GB18030")},
        {"big5.srt", encoded(traditional, "BIG5"), QStringLiteral("我們今天去公園散步，天氣很好。"), 3, readAs.arg("Big5")},
        {"sjis.srt", encoded(japanese, "SHIFT_JIS"), QStringLiteral("今日はとても良い天気ですね。"), 3,
         readAs.arg("Shift_JIS")},
        {"one.srt", encoded(srt({QStringLiteral("今天天气很好我们出去")}), "GB18030"), QStringLiteral("今天天气很好我们出去"), 1,
         readAs.arg("GB18030")},
        {"short.srt", encoded(srt({QStringLiteral("你好世界")}), "GBK"), QStringLiteral("你好世界"), 1, readAs.arg("GB18030")},
        {"bom8.srt", QByteArray("\xEF\xBB\xBF") + chinese.toUtf8(), QStringLiteral("我们今天去公园散步，天气很好。"), 3,
         std::nullopt},
        {"bom16.srt", encoded(chinese, "UTF-16LE").prepend("\xFF\xFE"), QStringLiteral("我们今天去公园散步，天气很好。"), 3,
         std::nullopt},
        {"loose.srt", loose.toUtf8(), QStringLiteral("我们今天去公园散步，天气很好。"), 3, skipped},
        {"loose.gb.srt", encoded(loose, "GB18030"), QStringLiteral("我们今天去公园散步，天气很好。"), 3,
         readAs.arg("GB18030") + QStringLiteral("；") + skipped},
        {"broken.srt", broken, QStringLiteral("我们今天去公园散步，天气很好。"), 3,
         QStringLiteral("第 2 条字幕里有无法识别的字节，已换成 �")},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        fixture.openPanel.answers << fixture.file(QString::fromLatin1(test.name), test.bytes);
        // Each file replaces the one before: yes.
        fixture.prompts->confirmAnswers = {true};
        fixture.bar->importSRT();
        // Stops the test on a wrong count, since the next line takes the first cue and would fail
        // on an empty list.
        ASSERT_EQ(fixture.doc.cues().size(), test.cues);
        EXPECT_EQ(fixture.doc.cues().first().text, test.firstText);
        EXPECT_EQ(fixture.doc.sourceFileName(), QString::fromLatin1(test.name));
        EXPECT_FALSE(fixture.bar->importErrorMessage());
        // Compares two optionals, so a case without a notice demands that there is none, not
        // merely an empty text.
        EXPECT_EQ(fixture.bar->importNotice(), test.notice);
        EXPECT_EQ(fixture.message("importMessage"), test.notice.value_or(QString()));
    }
    // Still the document of broken.srt: the replacement character stands exactly where the byte
    // was put in, and the text around it is intact.
    EXPECT_EQ(fixture.doc.cues().at(1).text, QStringLiteral("你想\uFFFD吃点什么东西吗？"));
    // A notice, not a failure: drawn in the warning colour.
    const QLabel *label = sheettest::named<QLabel>(*fixture.bar, "importMessage");
    // The label is used only up to here; after clear() below, the lookup by name must give null.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(sheettest::textColor(label), ThemePalette::current().warning);
    EXPECT_TRUE(sheettest::screenshot(fixture.window, QStringLiteral("import-bar-notice")));
    // The notice belongs to the imported file: it goes with the document.
    fixture.prompts->confirmAnswers = {true};
    fixture.bar->clear();
    EXPECT_FALSE(fixture.bar->importNotice());
    EXPECT_EQ(sheettest::named<QLabel>(*fixture.bar, "importMessage"), nullptr);
    // The first request is taken as the sample for how the dialog is set up: one file, no folders,
    // only the srt extension.
    const OpenPanelRequest &request = fixture.openPanel.requests.first();
    EXPECT_FALSE(request.allowsMultipleSelection || request.canChooseDirectories);
    EXPECT_EQ(request.allowedExtensions, QSet<QString>{QStringLiteral("srt")});
    EXPECT_EQ(request.prompt, QStringLiteral("导入"));
    EXPECT_EQ(request.message, QStringLiteral("选择 SRT 字幕文件"));
    // Subtitles, looked for beside the video.
    EXPECT_EQ(request.fileKind, QStringLiteral("字幕文件"));
    EXPECT_EQ(request.startFolder, QUrl::fromLocalFile(QFileInfo(fixture.item.url.toLocalFile()).absolutePath()));
}

// Covers a file large enough for its cues to be cut in the background, where importSRT() returns
// before the document has them.
TEST(SubtitleImportGenerateBar, TheNoticeOfAFileCutInTheBackgroundWaitsForItsCues)
{
    // The notice names cues by their numbers: those of the cues made, not
    // of the empty list while they are being made.
    BarFixture fixture;
    fixture.make();
    // Lowered so that the 2,000 characters of the first cue are enough to send the work to the
    // background.
    fixture.doc.split().setBackgroundSplitThreshold(1'000);
    QByteArray bytes = srt({QString(2'000, QChar(0x5B57)), QStringLiteral("你想吃点什么东西吗？")}).toUtf8();
    // The damage sits in the second block, after the long one, so the notice must name cue 2.
    bytes.insert(bytes.indexOf(QStringLiteral("吃").toUtf8()), '\xFF');
    fixture.openPanel.answers << fixture.file(QStringLiteral("large.srt"), bytes);
    fixture.bar->importSRT();
    // Proves that the import really took the background path; otherwise the missing notice on the
    // next line would mean nothing.
    EXPECT_TRUE(fixture.doc.split().isSplitting());
    EXPECT_FALSE(fixture.bar->importNotice());
    // Lets the event loop run until the cutting is over; the notice must be there as soon as it
    // is.
    ASSERT_TRUE(sheettest::waitFor([&] { return !fixture.doc.split().isSplitting(); }));
    const QString notice = QStringLiteral("第 2 条字幕里有无法识别的字节，已换成 �");
    EXPECT_EQ(fixture.bar->importNotice(), notice);
    EXPECT_EQ(fixture.message("importMessage"), notice);
}

// Four files that can't be imported, one after another over the same document. Each must give its
// own reason in both the accessor and the label, and leave the cues as they were.
TEST(SubtitleImportGenerateBar, AFailedImportSaysWhyAndKeepsTheCues)
{
    BarFixture fixture;
    fixture.make();
    fixture.doc.setCues({SubtitleCue::make(0, 1, QStringLiteral("原来的"))});
    const QList<SubtitleCue> before = fixture.doc.cues();

    // Opening a pipe for reading normally blocks until someone writes to it, and nobody does here.
    // The import has to turn it down instead of hanging.
    const QString fifo = fixture.dir.filePath(QStringLiteral("pipe.srt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString large = fixture.dir.filePath(QStringLiteral("large.srt"));
    {
        // The file is given its length without writing any content, which is quick; 51 times 1024
        // times 1024 bytes is just above the limit named in the message. It is closed at the end
        // of the block, before the import looks at it.
        QFile big(large);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(51LL * 1024 * 1024));
    }
    // Good GB18030 text with stray bytes at its end. The file must fit none of the encodings
    // tried, or it would be imported with a notice instead of refused.
    QByteArray undecodable = encoded(chinese, "GB18030");
    undecodable.append("\x81\x7F\xFF\x80\x80\xFF", 6);
    struct Case {
        QString path;
        const char *reason;
    };
    const QList<Case> cases{
        {fixture.file(QStringLiteral("bad.srt"), undecodable), "无法识别文件的文字编码"},
        {fixture.file(QStringLiteral("empty.srt"), QByteArray("just some words\nno timing at all\n")),
         "文件里没有可用的字幕内容"},
        {fifo, "无法读取这个文件"},
        {large, "文件超过 50 MB，不像字幕文件"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.reason);
        // No confirm answer is queued in this loop; the check after it shows that none was needed.
        fixture.openPanel.answers << test.path;
        fixture.bar->importSRT();
        const QString expected = QStringLiteral("导入失败：") + QString::fromUtf8(test.reason);
        EXPECT_EQ(fixture.bar->importErrorMessage(), expected);
        EXPECT_EQ(fixture.message("importMessage"), expected);
        // Whole cues are compared, not just their number, so a partial replacement would be
        // noticed too.
        EXPECT_EQ(fixture.doc.cues(), before);
    }
    // Cancelling the dialog keeps the last message; a good import clears it.
    fixture.openPanel.answers << std::nullopt;
    // The queued answer is a cancel, so the message of the last case, the oversized file, must
    // still stand.
    fixture.bar->importSRT();
    EXPECT_TRUE(fixture.bar->importErrorMessage());
    EXPECT_TRUE(sheettest::screenshot(fixture.window, QStringLiteral("import-bar-error")));
    // A file that cannot be imported asks nothing; a good one over these cues does.
    EXPECT_TRUE(fixture.prompts->asked.isEmpty());
    // This time the file is good and the document holds a cue, so the bar will ask and needs a yes
    // to go on.
    fixture.prompts->confirmAnswers = {true};
    fixture.openPanel.answers << fixture.file(QStringLiteral("clip.zh.srt"), chinese.toUtf8());
    fixture.bar->importSRT();
    EXPECT_FALSE(fixture.bar->importErrorMessage());
    EXPECT_EQ(sheettest::named<QLabel>(*fixture.bar, "importMessage"), nullptr);
    EXPECT_EQ(fixture.doc.cues().size(), 3);
}

// Covers the work a user would lose, translations and marks, with both answers to the question,
// and then the empty document, where nothing is asked.
TEST(SubtitleImportGenerateBar, ReplacingTranslatedOrMarkedCuesAsksFirst)
{
    BarFixture fixture;
    fixture.make();
    // One cue with a translation and one without: a single translated cue is enough to bring the
    // question.
    const auto translated = [&] {
        fixture.doc.setCues({SubtitleCue::make(0, 1, QStringLiteral("译过的"), QStringLiteral("Translated")),
                             SubtitleCue::make(1, 2, QStringLiteral("第二条"))});
    };
    translated();
    fixture.prompts->confirmAnswers = {false};
    fixture.bar->clear();
    // Exactly one question must have been recorded before its wording is read with first().
    ASSERT_EQ(fixture.prompts->asked.size(), 1);
    EXPECT_EQ(fixture.prompts->asked.first().title, QStringLiteral("清空当前字幕？"));
    EXPECT_EQ(fixture.prompts->asked.first().message, QStringLiteral("当前字幕里的译文和标记会丢失，且无法撤销。"));
    EXPECT_TRUE(fixture.prompts->asked.first().destructive);
    // The answer was no, so both cues are still there for the second attempt.
    EXPECT_EQ(fixture.doc.cues().size(), 2);
    fixture.prompts->confirmAnswers = {true};
    fixture.bar->clear();
    EXPECT_TRUE(fixture.doc.cues().isEmpty());

    // A marked cue counts as work too; a declined import changes nothing.
    fixture.doc.setCues({SubtitleCue::make(0, 1, QStringLiteral("标记的"), std::nullopt, true)});
    // A valid file, so nothing but the declined question can be what stops the import.
    fixture.openPanel.answers << fixture.file(QStringLiteral("clip.zh.srt"), chinese.toUtf8());
    fixture.prompts->confirmAnswers = {false};
    fixture.bar->importSRT();
    // Earlier questions stay in the list, so the newest is the last one.
    EXPECT_EQ(fixture.prompts->asked.last().title, QStringLiteral("替换当前字幕？"));
    EXPECT_EQ(fixture.doc.cues().first().text, QStringLiteral("标记的"));
    // Declining is a choice of the user, not a failed import, so no error appears.
    EXPECT_FALSE(fixture.bar->importErrorMessage());

    // An empty document goes without a question.
    fixture.doc.setCues({});
    // The number of questions so far; the import into the empty document must not add to it.
    const qsizetype asked = fixture.prompts->asked.size();
    fixture.openPanel.answers << fixture.file(QStringLiteral("clip.zh.srt"), chinese.toUtf8());
    fixture.bar->importSRT();
    EXPECT_EQ(fixture.doc.cues().size(), 3);
    EXPECT_EQ(fixture.prompts->asked.size(), asked);
}

// Shifts the times of a loaded file and then tries to replace it in three ways, each declined. A
// second part undoes the shift and expects a differently worded question.
TEST(SubtitleImportGenerateBar, ReplacingAnEditedDocumentAsksFirst)
{
    // Each way a document is replaced, over a loaded file whose times were shifted.
    struct Case {
        const char *name;
        QString title;
        // Takes the fixture as an argument because every case runs on a new one.
        std::function<void(BarFixture &)> replace;
    };
    const QList<Case> cases = {
        {"clear", QStringLiteral("清空当前字幕？"), [](BarFixture &f) { f.bar->clear(); }},
        {"importSRT", QStringLiteral("替换当前字幕？"),
         [](BarFixture &f) {
             f.openPanel.answers << f.file(QStringLiteral("other.srt"), srt({QStringLiteral("别的")}).toUtf8());
             f.bar->importSRT();
         }},
        {"generate", QStringLiteral("替换当前字幕？"), [](BarFixture &f) { f.bar->generate(); }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        BarFixture fixture;
        fixture.make();
        fixture.doc.loadSRTText(chinese, QStringLiteral("clip.zh.srt"));
        // The call returns how many cues it moved, here all three. The first goes from 1.0 to 3.0
        // seconds, which is the start checked after the declined replacement.
        ASSERT_EQ(fixture.doc.timeShift().shiftTimes(TimeShiftTarget::all, {}, 2.0), 3);
        fixture.prompts->confirmAnswers = {false};
        test.replace(fixture);
        // Compares the whole list of prompts, so a second question or one of another kind fails as
        // well.
        ASSERT_EQ(fixture.prompts->kinds(), QStringList{QStringLiteral("confirm")});
        // Return must not throw the edits away.
        EXPECT_TRUE(fixture.prompts->asked.first().destructive);
        EXPECT_EQ(fixture.prompts->asked.first().title, test.title);
        EXPECT_EQ(fixture.prompts->asked.first().message, QStringLiteral("当前字幕里的改动会丢失，且无法撤销。"));
        ASSERT_EQ(fixture.doc.cues().size(), 3);
        EXPECT_DOUBLE_EQ(fixture.doc.cues().first().start, 3.0);
        // Searched in the whole window rather than through the bar, so a local sheet opened
        // anywhere under it would be found.
        EXPECT_FALSE(sheettest::named<QWidget>(fixture.window, "localTranscribeSheet"));
    }

    // Undone back to the file as loaded, the edits are gone but the file's
    // cues are not: still asked, about the cues themselves.
    BarFixture fixture;
    fixture.make();
    fixture.doc.loadSRTText(chinese, QStringLiteral("clip.zh.srt"));
    fixture.doc.timeShift().shiftTimes(TimeShiftTarget::all, {}, 2.0);
    // Takes the one shift back, so the cues equal the file again, yet the document isn't empty.
    fixture.doc.undoManager()->undo();
    fixture.prompts->confirmAnswers = {true};
    fixture.bar->clear();
    ASSERT_EQ(fixture.prompts->kinds(), QStringList{QStringLiteral("confirm")});
    // The wording changes from lost edits to discarded cues, and adds that the file on disk isn't
    // touched.
    EXPECT_EQ(fixture.prompts->asked.first().message,
              QStringLiteral("当前字幕会被丢弃，且无法撤销；磁盘上的字幕文件不受影响。"));
    EXPECT_TRUE(fixture.doc.cues().isEmpty());
}

// Every command of the bar that throws the document away, over every kind of
// document the user brought in or changed: asked first, 取消 the safe
// default, and a 取消 leaves the document exactly as it was. Only an empty
// document goes without a question.
TEST(SubtitleImportGenerateBar, EveryCommandThatThrowsADocumentAwayAsksFirst)
{
    // One way to throw the document away. Four of these are crossed with five kinds of document,
    // each pair on a new fixture, so no answer or setting carries over.
    struct Action {
        const char *name;
        QString title;
        std::function<void(BarFixture &)> run;
    };
    const QList<Action> actions = {
        {"清空", QStringLiteral("清空当前字幕？"), [](BarFixture &f) { f.bar->clear(); }},
        {"导入 SRT", QStringLiteral("替换当前字幕？"),
         [](BarFixture &f) {
             f.openPanel.answers << f.file(QStringLiteral("other.srt"), srt({QStringLiteral("别的")}).toUtf8());
             f.bar->importSRT();
         }},
        {"生成字幕 on this computer", QStringLiteral("替换当前字幕？"), [](BarFixture &f) { f.bar->generate(); }},
        {"生成字幕 through the sibling", QStringLiteral("替换当前字幕？"),
         [](BarFixture &f) {
             // Chooses the sibling on a bar that has already been built, immediately before
             // generate() is called.
             f.harness.defaults.setBool(TesselWhisperApp::backendSettingKey, true);
             f.bar->generate();
         }},
    };
    struct Document {
        const char *name;
        // Puts the document into the state to be tested, after the bar was built over it while
        // empty.
        std::function<void(SubtitleState &)> fill;
        std::optional<QString> message; // none: nothing to lose, no question
    };
    const QString edits = QStringLiteral("当前字幕里的改动会丢失，且无法撤销。");
    // Each kind of content has its own wording. A typed translation is also an edit, but the
    // message about translations and marks is the one expected, while typed cue text gets the
    // general one about edits.
    const QList<Document> documents = {
        {"empty", [](SubtitleState &) {}, std::nullopt},
        {"imported, untouched",
         [](SubtitleState &doc) { doc.loadSRTText(chinese, QStringLiteral("clip.zh.srt")); },
         QStringLiteral("当前字幕会被丢弃，且无法撤销；磁盘上的字幕文件不受影响。")},
        {"generated, untouched",
         [](SubtitleState &doc) {
             doc.loadRawSegments({{0, 1, QStringLiteral("识别的")}}, QStringLiteral("clip.mp4"),
                                 RecognitionSegmentation::original);
         },
         QStringLiteral("识别生成的字幕还没有导出，会丢失，且无法撤销。")},
        {"text typed into a cue",
         [](SubtitleState &doc) {
             doc.loadSRTText(chinese, QStringLiteral("clip.zh.srt"));
             doc.updateCueText(doc.cues().first().id, QStringLiteral("手改的"));
         },
         edits},
        {"a translation typed",
         [](SubtitleState &doc) {
             doc.loadSRTText(chinese, QStringLiteral("clip.zh.srt"));
             doc.updateCueTranslation(doc.cues().first().id, QStringLiteral("Typed"));
         },
         QStringLiteral("当前字幕里的译文和标记会丢失，且无法撤销。")},
    };
    for (const Action &action : actions) {
        for (const Document &document : documents) {
            SCOPED_TRACE(std::string(action.name) + " over " + document.name);
            BarFixture fixture;
            fixture.make();
            document.fill(fixture.doc);
            // Taken after the document was filled, so it includes the typed changes and not just
            // the loaded file.
            const QList<SubtitleCue> before = fixture.doc.cues();
            // A no is queued for the empty document too, but nothing may use it there.
            fixture.prompts->confirmAnswers = {false};
            action.run(fixture);
            // For the empty document the command simply goes ahead, so only the absence of a
            // question is checked.
            if (!document.message) {
                EXPECT_TRUE(fixture.prompts->asked.isEmpty());
                continue;
            }
            ASSERT_EQ(fixture.prompts->kinds(), QStringList{QStringLiteral("confirm")});
            EXPECT_TRUE(fixture.prompts->asked.first().destructive) << "Return would throw the document away";
            EXPECT_EQ(fixture.prompts->asked.first().title, action.title);
            EXPECT_EQ(fixture.prompts->asked.first().message, *document.message);
            // After a no, the cues are the same and neither of the two sheets has been opened: the
            // question comes before any work starts.
            EXPECT_EQ(fixture.doc.cues(), before);
            EXPECT_FALSE(fixture.bar->localSheet());
            EXPECT_FALSE(fixture.bar->siblingSheet());
        }
    }
}

// Runs through both densities and checks that the commands for an existing document come and go
// with its cues, while import and generate are there from the start.
TEST(SubtitleImportGenerateBar, ShowsItsDocumentCommandsOnlyWithCues)
{
    for (SubtitleLayoutDensity density : {SubtitleLayoutDensity::compact, SubtitleLayoutDensity::roomy}) {
        BarFixture fixture;
        // Set before make(), so the bar is built in this density from the beginning.
        fixture.app->setSubtitleLayoutDensity(density);
        fixture.make();
        const QString suffix = density == SubtitleLayoutDensity::compact ? QStringLiteral("compact") : QStringLiteral("roomy");
        for (const char *name : {"importVideo", "importSRT", "generate"})
            EXPECT_TRUE(fixture.button(name)) << name;
        // With no cues there is nothing to clear or export, so these two are missing altogether
        // and not merely disabled.
        EXPECT_FALSE(fixture.button("clear"));
        EXPECT_FALSE(sheettest::named<SubtitleCommandMenu>(*fixture.bar, "exportMenu"));
        EXPECT_EQ(fixture.button("generate")->toolTip(), QStringLiteral("在本机识别视频里的语音，生成字幕（离线，不上传）"));
        EXPECT_TRUE(sheettest::screenshot(fixture.window, QStringLiteral("import-bar-empty-") + suffix));

        // The bar isn't rebuilt by the test here; it has to react to the document's change by
        // itself.
        fixture.doc.setCues({SubtitleCue::make(0, 1, QStringLiteral("一"))});
        // Asserted because the tooltip of the style button is read next through the returned
        // pointer.
        ASSERT_TRUE(fixture.button("clear") && fixture.button("style"));
        EXPECT_TRUE(sheettest::named<SubtitleCommandMenu>(*fixture.bar, "exportMenu"));
        EXPECT_EQ(fixture.button("style")->toolTip(),
                  QStringLiteral("当前：") + title(fixture.doc.burnStyle().fontChoice()) + QStringLiteral(" · ")
                      + title(fixture.doc.burnStyle().emphasis()) + QStringLiteral("。点击修改字体和描边"));
        EXPECT_TRUE(sheettest::screenshot(fixture.window, QStringLiteral("import-bar-full-") + suffix));

        // The density switched while shown: the commands follow at once.
        const int height = fixture.button("importSRT")->sizeHint().height();
        // Switches to the other density on the living bar. A different preferred height shows that
        // the buttons took it over, and the clear button must survive the switch.
        fixture.app->setSubtitleLayoutDensity(density == SubtitleLayoutDensity::compact ? SubtitleLayoutDensity::roomy
                                                                                        : SubtitleLayoutDensity::compact);
        EXPECT_NE(fixture.button("importSRT")->sizeHint().height(), height);
        EXPECT_TRUE(fixture.button("clear"));

        fixture.prompts->confirmAnswers = {true};
        fixture.bar->clear();
        // Once the document is empty again, the command that emptied it is gone too.
        EXPECT_FALSE(fixture.button("clear"));
    }
}

// A choice in the popover has to reach the document's burn style at once, with no button to
// confirm it, and the tooltip on the bar has to follow.
TEST(SubtitleImportGenerateBar, StylePopoverWritesTheDocumentAtOnce)
{
    BarFixture fixture;
    fixture.make();
    fixture.doc.setCues({SubtitleCue::make(0, 1, QStringLiteral("一"))});
    fixture.bar->showStyle();
    SubtitleStylePopover *popover = fixture.bar->stylePopover();
    ASSERT_TRUE(popover);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
    // One entry per font, in the order of allSubtitleFontChoices, so a position in the picker is
    // also an index into that list.
    EXPECT_EQ(popover->fontPicker()->count(), int(allSubtitleFontChoices.size()));
    // No style has been set by the test, so this also fixes which emphasis a new document starts
    // with.
    EXPECT_EQ(popover->emphasisDetail()->text(), detail(SubtitleEmphasisStyle::whiteShadow));
    EXPECT_TRUE(sheettest::screenshot(*popover, QStringLiteral("import-bar-style-popover")));

    // Emits the picker's own signal with index 2, as a user's choice would, so no list has to be
    // opened.
    popover->emphasisPicker()->activated(2);
    EXPECT_EQ(fixture.doc.burnStyle().emphasis(), SubtitleEmphasisStyle::whiteTranslucent);
    popover->fontPicker()->activated(3);
    EXPECT_EQ(fixture.doc.burnStyle().fontChoice(), allSubtitleFontChoices[3]);
    EXPECT_EQ(popover->fontDetail()->text(), detail(allSubtitleFontChoices[3]));
    // The button is looked up again after the changes, and its tooltip must name both the new font
    // and the new emphasis.
    EXPECT_TRUE(fixture.button("style")->toolTip().contains(title(allSubtitleFontChoices[3])));
    EXPECT_TRUE(fixture.button("style")->toolTip().contains(title(SubtitleEmphasisStyle::whiteTranslucent)));
    popover->close();
}

// Without the setting, generate() opens the local sheet and no sibling sheet. With it, the tooltip
// of a newly built bar names the sibling application.
TEST(SubtitleImportGenerateBar, GeneratesOnThisComputerUnlessTheSiblingIsChosen)
{
    BarFixture fixture;
    fixture.make();
    // The document is empty, so no answer has to be queued for a question.
    fixture.bar->generate();
    ASSERT_TRUE(fixture.bar->localSheet());
    EXPECT_TRUE(fixture.bar->localSheet()->isVisible());
    EXPECT_FALSE(fixture.bar->siblingSheet());

    // The recognised segments replace the document, under the file's name.
    fixture.bar->applySegments({{0, 1.5, QStringLiteral(" 你好 ")}, {1.5, 3, QStringLiteral("世界。")}});
    // The name is that of the media file, which is what the fixture uses unless told otherwise.
    EXPECT_EQ(fixture.doc.sourceFileName(), QStringLiteral("clip.mp4"));
    EXPECT_FALSE(fixture.doc.cues().isEmpty());

    fixture.harness.defaults.setBool(TesselWhisperApp::backendSettingKey, true);
    // The bar is built anew with the setting on; the tooltip is read from this new one.
    fixture.make();
    EXPECT_EQ(fixture.button("generate")->toolTip(), QStringLiteral("用 TesselWhisper 听写这个视频，生成字幕"));
}

// Only the exact stored word original switches merging off. A missing value and the same word with
// a capital letter both count as merging, so the comparison is case-sensitive and merging is the
// default.
TEST(SubtitleImportGenerateBar, SegmentationFollowsTheStoredChoice)
{
    struct Case {
        std::optional<QString> stored;
        bool merges;
    };
    const QList<Case> cases{{QStringLiteral("original"), false},
                            {QStringLiteral("mergeSentences"), true},
                            {std::nullopt, true},
                            {QStringLiteral("Original"), true}};
    for (const Case &test : cases) {
        SCOPED_TRACE(test.stored.value_or(QStringLiteral("(absent)")).toStdString());
        BarFixture fixture;
        // With no stored value the key is left out entirely, which isn't the same as storing an
        // empty string.
        if (test.stored)
            fixture.harness.defaults.setString(QStringLiteral("recognitionSegmentation.v1"), *test.stored);
        fixture.make();
        // The first segment has no closing punctuation and the second has, as when a recogniser
        // cuts a sentence in two. Only the flags kept with the raw segments are checked, not the
        // resulting cues.
        fixture.bar->applySegments({{0, 1, QStringLiteral("我们今天")}, {1, 2, QStringLiteral("去公园。")}});
        EXPECT_EQ(fixture.doc.split().rawSegmentsMergeAllowed(), test.merges);
        EXPECT_TRUE(fixture.doc.split().rawSegmentsAreTranscribed());
    }
}

// Follows several sibling runs in one bar: one closed while checking, one that succeeds, then one
// that fails and one that is cancelled. Late answers and unsuccessful runs must leave the sheet
// and the cues alone.
TEST(SubtitleImportGenerateBar, OnlyTheCurrentSiblingRunChangesTheSheetOrTheDocument)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    BarFixture fixture;
    // Writes one second of a plain tone to the path of the fixture's item, so there is real audio
    // for the job.
    testsupport::makeMediaFixture({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", fixture.item.url.toLocalFile()});
    fixture.harness.defaults.setBool(TesselWhisperApp::backendSettingKey, true);
    fixture.make();
    // Tells which page the sheet shows by the type of the value passed in; the value itself isn't
    // used. It is false when there is no sheet.
    const auto contentIs = [&](auto kind) {
        return fixture.bar->siblingSheet() && std::holds_alternative<decltype(kind)>(fixture.bar->siblingSheet()->content());
    };

    fixture.bar->generate();
    ASSERT_TRUE(contentIs(TesselWhisperSheet::Checking{}));
    ASSERT_TRUE(sheettest::waitFor([&] { return fixture.siblings.size() == 1 && fixture.siblings[0]->launched(); }));
    // A QPointer turns null when its object is destroyed, so the test can later see that the first
    // client is gone without touching freed memory.
    QPointer<TesselWhisperClient> first = fixture.bar->siblingClient();
    // Closed while checking, then asked again.
    fixture.bar->siblingSheet()->reject();
    // The sheet must be gone as soon as it is rejected, before any event loop runs.
    EXPECT_FALSE(fixture.bar->siblingSheet());
    fixture.bar->generate();
    ASSERT_TRUE(sheettest::waitFor([&] { return fixture.siblings.size() == 2 && fixture.siblings[1]->launched(); }));
    // The first client's late answer is dropped with it.
    fixture.siblings[0]->result({{"status", "succeeded"}});
    // Waits for the first client to be destroyed. The sheet that is open now belongs to the second
    // run and must still be checking.
    ASSERT_TRUE(sheettest::waitFor([&] { return first.isNull(); }));
    EXPECT_TRUE(contentIs(TesselWhisperSheet::Checking{}));

    // An answer without options starts the transcription straight away.
    std::shared_ptr<sheettest::ScriptedSibling> sibling = fixture.siblings[1];
    // The same sibling is launched twice, first to check and then to transcribe. Each job has its
    // own folder, so the old one is kept to tell them apart.
    const QString checkDir = sibling->jobDir();
    sibling->result({{"status", "succeeded"}});
    ASSERT_TRUE(sheettest::waitFor([&] { return contentIs(TesselWhisperSheet::Progress{}); }));
    // launched() alone could still refer to the check; the changed folder shows that the
    // transcription has begun and that the next result goes to it.
    ASSERT_TRUE(sheettest::waitFor([&] { return sibling->launched() && sibling->jobDir() != checkDir; }));
    sibling->result({{"status", "succeeded"},
                     {"segments", nlohmann::json::array({{{"start", 0.0}, {"end", 0.8}, {"text", "第一句"}},
                                                         {{"start", 0.8}, {"end", 1.0}, {"text", "第二句"}}})}});
    // Two segments give two cues here. They arrive through the event loop, so the test has to
    // wait.
    ASSERT_TRUE(sheettest::waitFor([&] { return fixture.doc.cues().size() == 2; }));
    EXPECT_EQ(fixture.doc.sourceFileName(), QStringLiteral("clip.mp4"));
    // Success doesn't close the sheet; it stays on the progress page, which is why the loop below
    // begins by rejecting it.
    EXPECT_TRUE(contentIs(TesselWhisperSheet::Progress{}));
    EXPECT_TRUE(sheettest::screenshot(*fixture.bar->siblingSheet(), QStringLiteral("import-bar-sibling-succeeded")));

    // Runs that end failed or cancelled load nothing.
    for (const char *status : {"failed", "cancelled"}) {
        SCOPED_TRACE(status);
        fixture.bar->siblingSheet()->reject();
        // The generated cues, kept to show that a run ending badly neither replaces nor empties
        // them.
        const QList<SubtitleCue> before = fixture.doc.cues();
        // Over the generated cues: asked, and yes.
        fixture.prompts->confirmAnswers = {true};
        fixture.bar->generate();
        ASSERT_TRUE(sheettest::waitFor([&] { return fixture.siblings.last()->launched(); }));
        std::shared_ptr<sheettest::ScriptedSibling> run = fixture.siblings.last();
        // As above, the folder of the check is remembered so that the failing result is given to
        // the transcription and not to the check.
        const QString check = run->jobDir();
        run->result({{"status", "succeeded"}});
        ASSERT_TRUE(sheettest::waitFor([&] { return run->launched() && run->jobDir() != check; }));
        run->result({{"status", status}, {"errorMessage", "模型加载失败"}});
        // Waits for the client to reach an end state first. Comparing the cues earlier would prove
        // nothing, as the result might not have been handled yet.
        ASSERT_TRUE(sheettest::waitFor([&] {
            const TesselWhisperClient *client = fixture.bar->siblingClient();
            return client && (client->phase().kind == TesselWhisperPhase::Kind::failed
                              || client->phase().kind == TesselWhisperPhase::Kind::cancelled);
        }));
        EXPECT_EQ(fixture.doc.cues(), before);
    }
}

// The document's life ends (its file removed from the list) while the
// sibling application transcribes for it: the job is told to stop, its
// sheet goes, and what it still reports loads nothing.
TEST(SubtitleImportGenerateBar, TheSiblingsJobEndsWithTheDocument)
{
    // The test needs a real audio file made by ffmpeg, so without the tool it is skipped and not
    // failed.
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    BarFixture fixture;
    testsupport::makeMediaFixture({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", fixture.item.url.toLocalFile()});
    fixture.harness.defaults.setBool(TesselWhisperApp::backendSettingKey, true);
    fixture.make();
    fixture.bar->generate();
    ASSERT_TRUE(sheettest::waitFor([&] { return fixture.siblings.size() == 1 && fixture.siblings[0]->launched(); }));
    std::shared_ptr<sheettest::ScriptedSibling> sibling = fixture.siblings[0];
    const QString checkDir = sibling->jobDir();
    sibling->result({{"status", "succeeded"}});
    // Past the check and into the transcription, so there is a running job to stop when the
    // document closes.
    ASSERT_TRUE(sheettest::waitFor([&] { return sibling->launched() && sibling->jobDir() != checkDir; }));
    QPointer<TesselWhisperClient> client = fixture.bar->siblingClient();
    ASSERT_TRUE(client);

    // The effects are checked directly after the call, with no waiting: the cancel request, the
    // closed sheet and the released client must all come from close() itself.
    fixture.doc.close();
    EXPECT_TRUE(sibling->cancelAsked()) << "the sibling's job goes on for a document that is gone";
    EXPECT_FALSE(fixture.bar->siblingSheet());
    EXPECT_FALSE(fixture.bar->siblingClient());
    // The sibling reports success although it was told to stop, as a job may that was nearly
    // finished.
    sibling->result({{"status", "succeeded"},
                     {"segments", nlohmann::json::array({{{"start", 0.0}, {"end", 0.8}, {"text", "第一句"}}})}});
    // Once the client is destroyed nothing is left to deliver the segments, so the empty document
    // can be checked for good.
    ASSERT_TRUE(sheettest::waitFor([&] { return client.isNull(); }));
    EXPECT_TRUE(fixture.doc.cues().isEmpty());
}

namespace {

// Three cues: the first translated, the second without a translation, the
// third translated and marked.
QList<SubtitleCue> exportCues()
{
    // The times exercise the formatting: 61.25 passes a minute and is 00:01:01,250 in SRT, while
    // 3725.004 passes an hour and is 01:02:05,004, with leading zeros in the milliseconds.
    return {SubtitleCue::make(1, 2.5, QStringLiteral("你好，世界"), QStringLiteral("Hello, world")),
            SubtitleCue::make(3, 4, QStringLiteral("没有译文")),
            SubtitleCue::make(61.25, 3725.004, QStringLiteral("第三条"), QStringLiteral("The third"), true)};
}

} // namespace

// Exports every entry of the menu and compares the written bytes with stored reference files,
// along with the proposed name, the start folder and the order of the menu.
TEST(SubtitleImportGenerateBar, ExportsEveryEntryUnderItsProposedName)
{
    BarFixture fixture(QStringLiteral("movie.part1.mkv"));
    fixture.make();
    fixture.doc.setCues(exportCues());
    // Translated into English, as the cues are: the statistics count what a
    // service would be sent.
    fixture.doc.translationRun().setTargetLanguageName(QStringLiteral("English"));
    // The reference names and the proposed names below are lists in this same order and are read
    // by the same index, so a new or moved entry needs all three to change together.
    const QList<SubtitleFileExport::Entry> entries = SubtitleFileExport::entries();
    const QStringList golden{QStringLiteral("original.srt"), QStringLiteral("translated.srt"),
                             QStringLiteral("bilingual.srt"), QStringLiteral("bilingual-translated-first.srt"),
                             QStringLiteral("original.txt"), QStringLiteral("translated.txt"),
                             QStringLiteral("bilingual.txt"), QStringLiteral("bilingual-translated-first.txt"),
                             QStringLiteral("statistics.csv")};
    // The media file is movie.part1.mkv: only its last suffix is dropped, and the dot inside the
    // name stays.
    const QStringList proposed{"movie.part1_原文.srt", "movie.part1_译文.srt", "movie.part1_双语.srt",
                               "movie.part1_双语译上.srt", "movie.part1_原文.txt", "movie.part1_译文.txt",
                               "movie.part1_双语.txt", "movie.part1_双语译上.txt", "movie.part1_字幕统计.csv"};
    // The menu lists them in this order, with dividers after the fourth and the eighth.
    fixture.bar->exportMenu()->rebuildMenu();
    // Dividers are written as a dash, so one comparison covers the texts, their order and where
    // the groups end.
    QStringList titles;
    for (QAction *action : fixture.bar->exportMenu()->menu()->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(titles, (QStringList{"原文 SRT", "译文 SRT", "双语 SRT（原上译下）", "双语 SRT（译上原下）", "-", "原文 TXT",
                                   "译文 TXT", "双语 TXT（原上译下）", "双语 TXT（译上原下）", "-", "字幕统计 CSV"}));

    for (qsizetype index = 0; index < entries.size(); ++index) {
        SCOPED_TRACE(golden[index].toStdString());
        const QString path = fixture.dir.filePath(golden[index]);
        // Saved under the reference name and not the proposed one; the proposal is checked
        // separately from the recorded prompt.
        fixture.prompts->saveAnswers = {QUrl::fromLocalFile(path)};
        fixture.bar->exportEntry(entries[index]);
        EXPECT_EQ(fixture.prompts->asked.last().proposedName, proposed[index]);
        // Written beside the video unless the user goes elsewhere.
        EXPECT_EQ(fixture.prompts->asked.last().startFolder, QUrl::fromLocalFile(fixture.dir.path()));
        const QByteArray written = testsupport::readFile(path);
        const QByteArray expected = testsupport::readFile(QStringLiteral(KLEMVO_EXPORT_GOLDEN "/") + golden[index]);
        // Keeps an empty reference from agreeing with an export that wrote nothing.
        EXPECT_FALSE(expected.isEmpty());
        // Compared as bytes, so line ends and any byte order mark have to match too.
        EXPECT_EQ(written, expected);
        EXPECT_FALSE(fixture.bar->exportErrorMessage());
    }
    EXPECT_EQ(fixture.prompts->asked.first().message, QStringLiteral("选择字幕文件的保存位置"));
    // Exports never touch the document's own display mode.
    EXPECT_EQ(fixture.doc.bilingualDisplayMode(), BilingualDisplayMode::bilingual);
}

// A file named for a translation the document does not have is not written;
// one that had to fall back or leave cues out says how many, where the bar
// reports its exports.
TEST(SubtitleImportGenerateBar, AnExportSaysWhatItCouldNotFillAndATranslationFileWithoutOneIsRefused)
{
    // The first part has three cues and no translation, where every subtitle export that includes
    // one is refused. The second part has gaps on both sides, where files are written with a
    // notice.
    BarFixture fixture;
    fixture.make();
    fixture.doc.setCues({SubtitleCue::make(0, 1, u"甲"_qs), SubtitleCue::make(1, 2, u"乙"_qs),
                         SubtitleCue::make(2, 3, u"丙"_qs)});
    const QList<SubtitleFileExport::Entry> entries = SubtitleFileExport::entries();
    const QString refusal = u"这份字幕还没有译文，无法导出译文。请先翻译，或改为导出原文。"_qs;
    for (const SubtitleFileExport::Entry &entry : entries) {
        // Statistics and the plain originals don't depend on a translation, so they aren't among
        // the refused ones.
        if (entry.format == SubtitleFileExport::Format::statistics || entry.mode == BilingualDisplayMode::originalOnly)
            continue;
        SCOPED_TRACE(entry.title.toStdString());
        const QString path = fixture.dir.filePath(QStringLiteral("out.") + entry.extension);
        fixture.prompts->asked.clear();
        // A location is offered but must stay unused, since the refusal comes before the save
        // dialog.
        fixture.prompts->saveAnswers = {QUrl::fromLocalFile(path)};
        fixture.bar->exportEntry(entry);
        EXPECT_TRUE(fixture.prompts->asked.isEmpty()) << "nothing to save, so no location is asked";
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(fixture.message("exportMessage"), refusal);
    }
    EXPECT_TRUE(sheettest::screenshot(fixture.window, QStringLiteral("import-bar-export-refused")));

    // Partly translated, one original empty: both files are written and say
    // what they could not fill.
    fixture.doc.setCues({SubtitleCue::make(0, 1, u"甲"_qs), SubtitleCue::make(1, 2, QString(), u"B"_qs),
                         SubtitleCue::make(2, 3, u"丙"_qs)});
    // An entry by its index in the list, the number of cue blocks its file should hold and the
    // notice expected beside it.
    struct Written {
        qsizetype entry;
        qsizetype blocks;
        QString notice;
    };
    // The cues are 甲, an empty original translated as B, and 丙. The original file leaves out the
    // empty one: two blocks, one skipped. The translated file uses B and falls back to 甲 and 丙:
    // three blocks, two without a translation.
    for (const Written &expected : {Written{0, 2, u"1 条字幕没有文字，已略过"_qs},
                                    Written{1, 3, u"2 条字幕没有译文，按原文导出"_qs}}) {
        const QString path = fixture.dir.filePath(QStringLiteral("written%1.srt").arg(expected.entry));
        fixture.prompts->saveAnswers = {QUrl::fromLocalFile(path)};
        fixture.bar->exportEntry(entries[expected.entry]);
        // Each SRT block has one line with an arrow, so counting arrows counts the blocks.
        EXPECT_EQ(textOf(path).count(u" --> "_qs), expected.blocks);
        // A shortfall is only a notice: the export succeeded, so the error stays empty although
        // the label has text.
        EXPECT_FALSE(fixture.bar->exportErrorMessage());
        EXPECT_EQ(fixture.message("exportMessage"), expected.notice);
    }
    EXPECT_TRUE(sheettest::screenshot(fixture.window, QStringLiteral("import-bar-export-shortfall")));
}

// Shows how long an export error stays, which differs by format: cancelling the next save keeps it
// for SRT and clears it for the statistics.
TEST(SubtitleImportGenerateBar, AFailedExportSaysWhyUntilTheNextSuccess)
{
    BarFixture fixture;
    fixture.make();
    fixture.doc.setCues(exportCues());
    // Picked by position: 0 is the SRT of the originals and 8, the last, is the statistics file.
    const SubtitleFileExport::Entry srtEntry = SubtitleFileExport::entries().at(0);
    const SubtitleFileExport::Entry csvEntry = SubtitleFileExport::entries().at(8);
    // A folder nobody can write into: a regular file stands where it should be.
    const QString notAFolder = fixture.file(QStringLiteral("plain-file"), "x");
    // The path leads through a regular file, so creating it fails whatever rights the user running
    // the tests has.
    const QUrl unwritable = QUrl::fromLocalFile(notAFolder + QStringLiteral("/out.srt"));

    fixture.prompts->saveAnswers = {unwritable};
    fixture.bar->exportEntry(srtEntry);
    ASSERT_TRUE(fixture.bar->exportErrorMessage());
    // Only the opening words are compared; the reason that follows isn't fixed by this test.
    EXPECT_TRUE(fixture.bar->exportErrorMessage()->startsWith(QStringLiteral("导出失败：")));
    EXPECT_EQ(fixture.message("exportMessage"), *fixture.bar->exportErrorMessage());
    EXPECT_TRUE(sheettest::screenshot(fixture.window, QStringLiteral("import-bar-export-error")));
    // A cancelled SRT save keeps the message.
    fixture.prompts->saveAnswers = {};
    // With no save answer queued, the dialog counts as cancelled.
    fixture.bar->exportEntry(srtEntry);
    EXPECT_TRUE(fixture.bar->exportErrorMessage());
    fixture.prompts->saveAnswers = {QUrl::fromLocalFile(fixture.dir.filePath(QStringLiteral("ok.srt")))};
    fixture.bar->exportEntry(srtEntry);
    // A successful export clears the error and, as the next line checks, takes the label off the
    // bar.
    EXPECT_FALSE(fixture.bar->exportErrorMessage());
    EXPECT_FALSE(sheettest::named<QLabel>(*fixture.bar, "exportMessage"));

    // The statistics: a failure, then a cancel, which clears it.
    fixture.prompts->saveAnswers = {QUrl::fromLocalFile(notAFolder + QStringLiteral("/out.csv"))};
    fixture.bar->exportEntry(csvEntry);
    ASSERT_TRUE(fixture.bar->exportErrorMessage());
    EXPECT_TRUE(fixture.bar->exportErrorMessage()->startsWith(QStringLiteral("导出失败：")));
    fixture.prompts->saveAnswers = {};
    // The same cancel as with the SRT above, but for this entry the earlier error must be gone
    // afterwards.
    fixture.bar->exportEntry(csvEntry);
    EXPECT_FALSE(fixture.bar->exportErrorMessage());
}
