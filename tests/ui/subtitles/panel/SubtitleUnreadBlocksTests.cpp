#include "FakeMediaPlayer.h"
#include "HostileSRTFixtures.h"
#include "ScriptedPrompts.h"
#include "ShellHarness.h"
#include "SheetTestKit.h"
#include "TestSupport.h"

#include "app/AppState.h"
#include "app/ThemePalette.h"
#include "services/ImportDialogs.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/subtitles/panel/SubtitleImportGenerateBar.h"
#include "ui/subtitles/panel/SubtitlePanelView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

// Every reader of SRT text the user hands the subtitle workspace says what
// of it could not be placed: an imported file and a pasted clipboard alike.
namespace {

// Three cues, the second with an end time that does not read.
const QString withUnreadBlock = u"1\n00:00:01,000 --> 00:00:02,000\n甲\n\n"
                                "2\n00:00:03,000 --> soon\n乙\n\n"
                                "3\n00:00:05,000 --> 00:00:06,000\n丙\n"_qs;

class OnePathOpenPanel final : public OpenPanelPresenting {
public:
    std::optional<OpenPanelResult> runModal(const OpenPanelRequest &) override
    {
        return OpenPanelResult{{QUrl::fromLocalFile(path)}, std::nullopt};
    }
    QString path;
};

// The subtitle panel of one file, with its import bar above it, over a
// document that already holds one cue.
struct Workspace {
    shelltest::ModelHarness harness;
    std::unique_ptr<AppState> app = harness.make();
    QTemporaryDir dir;
    SubtitleState document;
    FakeMediaPlayer player;
    OnePathOpenPanel openPanel;
    // Importing over the cue the document holds asks first; the user
    // answers to go on.
    std::shared_ptr<testsupport::ScriptedPrompts> prompts = std::make_shared<testsupport::ScriptedPrompts>();
    QWidget window;
    SubtitleImportGenerateBar *bar = nullptr;
    SubtitlePanelView *panel = nullptr;

    Workspace()
    {
        document.setCues({SubtitleCue::make(0.0, 0.5, u"原有的一句"_qs)});
        document.split().setRawSegments({{0.0, 0.5, u"原有的一句"_qs}});
        const MediaItem item = MediaItem::make(QUrl::fromLocalFile(dir.filePath(QStringLiteral("clip.mp4"))));
        auto *column = new QVBoxLayout(&window);
        SubtitleImportGenerateBar::Services services;
        services.openPanel = &openPanel;
        prompts->confirmAnswers = {true, true};
        services.prompts = prompts;
        services.defaults = &harness.defaults;
        bar = new SubtitleImportGenerateBar(
            *app, item, document, {document.split(), document.burnStyle(), document.translationRun()}, services, &window);
        column->addWidget(bar);
        panel = new SubtitlePanelView(*app, item, document, &player, nullptr, &window);
        column->addWidget(panel, 1);
        window.resize(900, 560);
        window.show();
    }
    ~Workspace() { sheettest::rejectOpenDialogs(); }

    // The visible text of the label of that name; empty when hidden.
    QString shownText(const char *name) const
    {
        for (QLabel *label : window.findChildren<QLabel *>(QString::fromLatin1(name)))
            if (label->isVisibleTo(&window))
                return label->text();
        return {};
    }
};

struct Reader {
    const char *name;
    // Hands the text to the reader; the cues the document has afterwards
    // besides the one it had.
    std::function<void(Workspace &, const QString &)> read;
    const char *noticeLabel;
    QString notice;
    qsizetype cuesAfter;
};

} // namespace

TEST(SubtitleUnreadBlocks, EveryReaderSaysWhatItCouldNotPlace)
{
    const QList<Reader> readers{
        {"import",
         [](Workspace &workspace, const QString &text) {
             workspace.openPanel.path = workspace.dir.filePath(QStringLiteral("loose.srt"));
             testsupport::writeFile(workspace.openPanel.path, text.toUtf8());
             workspace.bar->importSRT();
         },
         "importMessage", u"文件里有 1 段内容读不成字幕，没有导入"_qs, 2},
        {"paste",
         [](Workspace &workspace, const QString &text) {
             QGuiApplication::clipboard()->setText(text);
             workspace.panel->cueCommands().pasteCuesFromPasteboard();
         },
         "subtitlePasteNotice", u"剪贴板里有 1 段内容读不成字幕，没有粘贴"_qs, 3},
    };
    for (const Reader &reader : readers) {
        SCOPED_TRACE(reader.name);
        Workspace workspace;
        reader.read(workspace, withUnreadBlock);
        ASSERT_EQ(workspace.document.cues().size(), reader.cuesAfter);
        EXPECT_EQ(workspace.document.cues().last().text, u"丙"_qs);
        EXPECT_EQ(workspace.shownText(reader.noticeLabel), reader.notice);

        // Text that reads whole says nothing, and clears what was said.
        reader.read(workspace, u"1\n00:00:07,000 --> 00:00:08,000\n丁\n"_qs);
        EXPECT_EQ(workspace.shownText(reader.noticeLabel), QString());
    }
}

TEST(SubtitleUnreadBlocks, ThePasteNoticeLastsUntilTheCuesChangeAndSaysWhenNothingCameOfIt)
{
    Workspace workspace;
    QGuiApplication::clipboard()->setText(withUnreadBlock);
    workspace.panel->cueCommands().pasteCuesFromPasteboard();
    const QLabel *notice = workspace.panel->pasteNotice();
    ASSERT_TRUE(notice->isVisibleTo(&workspace.window));
    // A notice, not a failure.
    EXPECT_EQ(sheettest::textColor(notice), ThemePalette::current().warning);
    EXPECT_TRUE(sheettest::screenshot(workspace.window, QStringLiteral("subtitle-paste-notice")));
    workspace.document.undoManager()->undo();
    EXPECT_EQ(workspace.document.cues().size(), 1);
    EXPECT_FALSE(notice->isVisibleTo(&workspace.window));

    // SRT none of whose blocks reads: nothing is pasted, and the panel says
    // so; text with no time line at all is no subtitle and passes in silence.
    QGuiApplication::clipboard()->setText(u"1\n00:01,000 --> 00:02,000\n甲\n\n2\n00:00:03,000 --> soon\n乙\n"_qs);
    workspace.panel->cueCommands().pasteCuesFromPasteboard();
    EXPECT_EQ(workspace.document.cues().size(), 1);
    EXPECT_EQ(workspace.shownText("subtitlePasteNotice"), u"剪贴板里的字幕一段也读不成（时间行读不出来），没有粘贴"_qs);
    QGuiApplication::clipboard()->setText(u"只是一句话"_qs);
    workspace.panel->cueCommands().pasteCuesFromPasteboard();
    EXPECT_EQ(workspace.document.cues().size(), 1);
    EXPECT_EQ(workspace.shownText("subtitlePasteNotice"), QString());
}

// Files with small faults read alike through the import and the paste:
// the cues the table gives, and a notice that counts what was not read and
// the cues that end before they start.
TEST(SubtitleUnreadBlocks, HostileFilesReadAsTheTableSaysOnImportAndPaste)
{
    struct Path {
        const char *name;
        std::function<void(Workspace &, const QByteArray &)> read;
        const char *noticeLabel;
        QString skippedNotice;
        // The cue the document held before stays.
        bool keepsTheCueBefore;
    };
    const QList<Path> paths{
        {"import",
         [](Workspace &workspace, const QByteArray &bytes) {
             workspace.openPanel.path = workspace.dir.filePath(QStringLiteral("hostile.srt"));
             testsupport::writeFile(workspace.openPanel.path, bytes);
             workspace.bar->importSRT();
         },
         "importMessage", u"文件里有 %1 段内容读不成字幕，没有导入"_qs, false},
        {"paste",
         [](Workspace &workspace, const QByteArray &bytes) {
             QGuiApplication::clipboard()->setText(QString::fromUtf8(bytes));
             workspace.panel->cueCommands().pasteCuesFromPasteboard();
         },
         "subtitlePasteNotice", u"剪贴板里有 %1 段内容读不成字幕，没有粘贴"_qs, true},
    };
    for (const Path &path : paths) {
        for (const hostilesrt::Fixture &fixture : hostilesrt::fixtures()) {
            SCOPED_TRACE(std::string(path.name) + ": " + fixture.name);
            Workspace workspace;
            path.read(workspace, fixture.bytes);
            TimedTexts cues;
            for (const SubtitleCue &cue : workspace.document.cues())
                if (!path.keepsTheCueBefore || cue.text != u"原有的一句"_qs)
                    cues.append({cue.start, cue.end, cue.text});
            // A paste places the cues after the one there, as a block: the
            // times the file gave stand relative to each other.
            if (path.keepsTheCueBefore && !cues.isEmpty() && !fixture.cues.isEmpty()) {
                const double shift = fixture.cues.first().start - cues.first().start;
                for (TimedText &cue : cues) {
                    cue.start += shift;
                    cue.end += shift;
                }
            }
            EXPECT_EQ(hostilesrt::shown(cues), hostilesrt::shown(fixture.cues));
            QStringList notices;
            if (fixture.skipped > 0)
                notices << path.skippedNotice.arg(fixture.skipped);
            if (fixture.endsBeforeStart > 0)
                notices << u"有 %1 条字幕的结束时间早于开始时间，导出和生成视频时会略去，改好时间即可"_qs.arg(
                    fixture.endsBeforeStart);
            EXPECT_EQ(workspace.shownText(path.noticeLabel), notices.join(u"；"_qs));
            if (fixture.endsBeforeStart > 0)
                EXPECT_TRUE(sheettest::screenshot(workspace.window,
                                                  u"subtitle-%1-reversed-cue-notice"_qs.arg(QString::fromLatin1(path.name))));
        }
    }
}
