// Subtitle documents and cuts live in memory only: quitting, and taking a
// file off the list, throw them away. Both ask first when a document holds
// anything imported, generated or edited that no export holds, whichever
// file it belongs to, and say the same of each file.
#include "ScriptedPrompts.h"
#include "ShellHarness.h"
#include "ShellTestSupport.h"

#include "app/TerminationSignals.h"
#include "subtitles/text/SRTCodec.h"
#include "subtitles/document/SubtitleState.h"
#include "workspace/EditState.h"
#include "ui/shell/KlemvoApp.h"
#include "ui/shell/MainMenu.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/QuitGuard.h"
#include "ui/shell/SidebarView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using shelltest::waitUntil;

// Two cues, from 1 to 2 s and from 3 to 4 s, written by the codec itself. Cases that edit
// cues().first() count on at least one cue being loaded.
const QString srtText = SRTCodec::serialize({{1.0, 2.0, QStringLiteral("第一句。")}, {3.0, 4.0, QStringLiteral("第二句。")}});

// Two listed files, each with its own document; the quit question is
// answered by script and records what it was told.
class SubtitleQuit {
public:
    SubtitleQuit()
    {
        // Gives the model real subtitle documents, since the cases depend on how SubtitleState
        // keeps track of its exports.
        harness.makeSubtitleState = [] { return std::make_shared<SubtitleState>(); };
        KlemvoApp::Options options;
        options.makeModel = harness.factory();
        options.startsDiagnosticSession = false;
        options.mainWindowQuitsApplication = true;
        // The loss is recorded before the answer is looked up, so `losses` holds one entry for
        // each question, answered or not. With no answer left the reply is no.
        options.askToQuit = [this](const QuitGuard::Loss &loss) {
            losses << loss;
            return !answers.isEmpty() && answers.takeFirst();
        };
        klemvo = std::make_unique<KlemvoApp>(options);
        klemvo->quitSequence().logSynchronously = {};
        klemvo->quitSequence().stopRunningWork = {};
        klemvo->launch(LaunchRequest{});
        // Each QFile closes at the end of its pass, so both files are complete on disk before they
        // are added to the list.
        for (const QString &name : {QStringLiteral("shown.mp4"), QStringLiteral("other.mp4")}) {
            QFile file(files.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write("video");
        }
        app().addFiles({QUrl::fromLocalFile(files.filePath(QStringLiteral("shown.mp4"))),
                        QUrl::fromLocalFile(files.filePath(QStringLiteral("other.mp4")))});
        // Selecting the first item makes shown.mp4, at index 0, the file on display, and
        // other.mp4, at index 1, the one in the background. The cases name the files by these
        // indexes.
        app().selectItem(app().items().first().id);
    }

    AppState &app() const { return *klemvo->appState(); }
    // Asking for a document is enough to make one, as the case of an empty document shows. Where
    // that would change what is tested, look with existingSubtitleState() first.
    SubtitleState &document(int index) const { return *app().subtitleState(app().items().at(index).id); }

    // Runs the event loop around `act`: left with 7 right after it when the
    // application is to stay (a quit set off by `act` still ends it with 0).
    int runAround(const std::function<void()> &act, bool expectQuit)
    {
        // Runs `act` from inside the loop, because an exit() made before exec() has started is
        // ignored.
        QTimer::singleShot(0, QCoreApplication::instance(), [act, expectQuit] {
            act();
            if (!expectQuit)
                QCoreApplication::exit(7);
        });
        // If neither a quit nor the 7 ends the loop within a minute, it ends with 9, so a refused
        // quit that was expected to go through fails instead of blocking the run.
        QTimer hang;
        hang.setSingleShot(true);
        QObject::connect(&hang, &QTimer::timeout, [] { QCoreApplication::exit(9); });
        hang.start(60000);
        return QCoreApplication::exec();
    }

    QTemporaryDir files;
    shelltest::ModelHarness harness;
    QList<bool> answers;
    QList<QuitGuard::Loss> losses;
    // Has to stay the last member: it is destroyed first, while the `losses` and `answers` its
    // quit question writes to still exist.
    std::unique_ptr<KlemvoApp> klemvo;
};

using Part = FileDiscardLoss::Part;
using LostFile = QuitGuard::Loss::File;

// The first part of a FileDiscardLoss is for subtitles and the second for the cut. These two
// helpers fill one and leave the other at nothing.
LostFile subtitlesOf(const QString &name, Part part) { return {name, FileDiscardLoss{part, Part::nothing}}; }
LostFile cutOf(const QString &name, Part part) { return {name, FileDiscardLoss{Part::nothing, part}}; }

const QString shown = QStringLiteral("shown.mp4");
const QString other = QStringLiteral("other.mp4");

// One state of the two listed files. Both the quit test and the test of removal from the list run
// through these rows, so a change to a row changes what is expected of both questions.
struct DocumentCase {
    const char *name;
    std::function<void(SubtitleQuit &)> fill;
    QList<LostFile> lost; // the files the question names; none: no question
};

// A cut of the listed file at `index`, ten seconds long.
EditState &cut(SubtitleQuit &q, int index) { return q.app().editState(q.app().items().at(index).id, 10); }

// Splits the ten-second cut at 4 s, into parts of 4 and 6 seconds, and deletes the part that the
// split leaves selected. The delete call takes no mode of its own, so the ripple switch has to be
// set before it.
void splitAndDelete(EditState &edit, bool ripple)
{
    edit.setRippleDeleteEnabled(ripple);
    edit.splitSegment(4);
    edit.deleteSelectedSegment();
}

const QList<DocumentCase> &documentCases()
{
    // Built once and shared by the tests. The functions keep no state and each is applied to a
    // fresh SubtitleQuit, so the rows can't affect one another. The files in `lost` are compared
    // as a list, so they must stand in the order of the sidebar's items.
    static const QList<DocumentCase> cases = {
        {"no document made", [](SubtitleQuit &) {}, {}},
        {"an empty document", [](SubtitleQuit &q) { q.document(0); }, {}},
        {"an imported file", [](SubtitleQuit &q) { q.document(0).loadSRTText(srtText, QStringLiteral("shown.srt")); },
         {subtitlesOf(shown, Part::notExported)}},
        {"generated cues",
         [](SubtitleQuit &q) {
             // Recognised cues have no subtitle file behind them, but they count just as imported
             // ones do: a single segment of one second is enough for the question.
             q.document(0).loadRawSegments({{0, 1, QStringLiteral("识别的")}}, QStringLiteral("shown.mp4"),
                                           RecognitionSegmentation::original);
         },
         {subtitlesOf(shown, Part::notExported)}},
        {"text typed into a cue",
         [](SubtitleQuit &q) {
             SubtitleState &doc = q.document(0);
             doc.loadSRTText(srtText, QStringLiteral("shown.srt"));
             // An edit made before any export leaves the document at notExported.
             // changedSinceExport needs an export to compare with.
             doc.updateCueText(doc.cues().first().id, QStringLiteral("手改的"));
         },
         {subtitlesOf(shown, Part::notExported)}},
        {"the file not shown holds edits, the shown one nothing",
         [](SubtitleQuit &q) {
             // The file on display gets a document with nothing in it, so the loss can be found
             // only by looking beyond the selected file.
             q.document(0);
             SubtitleState &doc = q.document(1);
             doc.loadSRTText(srtText, QStringLiteral("other.srt"));
             doc.updateCueTranslation(doc.cues().first().id, QStringLiteral("Typed"));
         },
         {subtitlesOf(other, Part::notExported)}},
        {"both",
         [](SubtitleQuit &q) {
             q.document(0).loadSRTText(srtText, QStringLiteral("shown.srt"));
             q.document(1).loadSRTText(srtText, QStringLiteral("other.srt"));
         },
         {subtitlesOf(shown, Part::notExported), subtitlesOf(other, Part::notExported)}},
        {"subtitles exported, nothing changed since",
         [](SubtitleQuit &q) {
             SubtitleState &doc = q.document(0);
             doc.loadSRTText(srtText, QStringLiteral("shown.srt"));
             doc.updateCueText(doc.cues().first().id, QStringLiteral("手改的"));
             // Noted after the edit, so the export holds the typed text. Exporting the original
             // text alone is enough here because no cue has a translation.
             doc.noteExported(QUuid::createUuid(), BilingualDisplayMode::originalOnly);
         },
         {}},
        {"subtitles exported, then typed into",
         [](SubtitleQuit &q) {
             SubtitleState &doc = q.document(0);
             doc.loadSRTText(srtText, QStringLiteral("shown.srt"));
             // Noted before the edit this time. The order of these two calls is what turns no loss
             // into changedSinceExport.
             doc.noteExported(QUuid::createUuid(), BilingualDisplayMode::bilingual);
             doc.updateCueText(doc.cues().first().id, QStringLiteral("手改的"));
         },
         {subtitlesOf(shown, Part::changedSinceExport)}},
        {"translated subtitles exported without their translations",
         [](SubtitleQuit &q) {
             SubtitleState &doc = q.document(0);
             doc.loadSRTText(srtText, QStringLiteral("shown.srt"));
             doc.updateCueTranslation(doc.cues().first().id, QStringLiteral("Typed"));
             // One cue has a translation, and an export of the original text alone leaves it out.
             // The document is therefore partly exported although nothing changed afterwards.
             doc.noteExported(QUuid::createUuid(), BilingualDisplayMode::originalOnly);
         },
         {subtitlesOf(shown, Part::partlyExported)}},
        {"subtitles burned into a video whose job failed",
         [](SubtitleQuit &q) {
             SubtitleState &doc = q.document(0);
             doc.loadSRTText(srtText, QStringLiteral("shown.srt"));
             const QUuid job = QUuid::createUuid();
             doc.noteExported(job, BilingualDisplayMode::bilingual);
             // The job's id links the two calls: this takes back what noteExported() recorded for
             // the same job. The document falls back to notExported, as if the export had not been
             // made.
             doc.setExportHeld(job, false);
         },
         {subtitlesOf(shown, Part::notExported)}},
        {"a cut made untouched", [](SubtitleQuit &q) { cut(q, 0); }, {}},
        {"a cut split, a segment left out", [](SubtitleQuit &q) { splitAndDelete(cut(q, 0), false); },
         {cutOf(shown, Part::notExported)}},
        {"a segment ripple-deleted from the file not shown", [](SubtitleQuit &q) { splitAndDelete(cut(q, 1), true); },
         {cutOf(other, Part::notExported)}},
        {"a cut muted", [](SubtitleQuit &q) { cut(q, 0).setMuted(true); }, {cutOf(shown, Part::notExported)}},
        {"a cut's volume turned down", [](SubtitleQuit &q) { cut(q, 0).setVolume(0.5); },
         {cutOf(shown, Part::notExported)}},
        {"a cut split, then undone",
         [](SubtitleQuit &q) {
             EditState &edit = cut(q, 0);
             edit.splitSegment(4);
             // No export is involved. The undo brings the cut back to its untouched state, and it
             // is that state which counts, not the fact that something was once done.
             edit.undoManager()->undo();
         },
         {}},
        {"a cut queued for export, nothing changed since",
         [](SubtitleQuit &q) {
             EditState &edit = cut(q, 0);
             splitAndDelete(edit, true);
             // The plan is made after the delete, so it matches the cut as it now stands. Noting
             // it is enough for the cut to count as kept, without any job having finished.
             edit.noteExported(QUuid::createUuid(), edit.makeExportPlan());
             // Selecting and the switch are no part of what was exported.
             edit.setSelectedSegmentID(edit.segments().first().id);
             edit.setRippleDeleteEnabled(false);
         },
         {}},
        {"a cut exported, then its volume changed",
         [](SubtitleQuit &q) {
             EditState &edit = cut(q, 0);
             splitAndDelete(edit, true);
             edit.noteExported(QUuid::createUuid(), edit.makeExportPlan());
             // The noted plan was made before this change of volume, so it no longer matches the
             // cut.
             edit.setVolume(0.7);
         },
         {cutOf(shown, Part::changedSinceExport)}},
        {"a cut whose export was cancelled",
         [](SubtitleQuit &q) {
             EditState &edit = cut(q, 0);
             edit.setMuted(true);
             // The id is kept in a variable because both calls must name the same job. Withdrawing
             // the export brings the muted cut back to notExported.
             const QUuid job = QUuid::createUuid();
             edit.noteExported(job, edit.makeExportPlan());
             edit.setExportHeld(job, false);
         },
         {cutOf(shown, Part::notExported)}},
        {"subtitles and a cut of one file: one entry with both",
         [](SubtitleQuit &q) {
             q.document(0).loadSRTText(srtText, QStringLiteral("shown.srt"));
             // Both losses belong to shown.mp4, so they are expected in one entry with both parts
             // set, not in two entries of the same name.
             splitAndDelete(cut(q, 0), false);
         },
         {{shown, FileDiscardLoss{Part::notExported, Part::notExported}}}},
        {"subtitles exported, the cut not",
         [](SubtitleQuit &q) {
             SubtitleState &doc = q.document(0);
             doc.loadSRTText(srtText, QStringLiteral("shown.srt"));
             // With its subtitles held by an export, the file is named for its cut alone, and the
             // subtitles part of the entry must be nothing.
             doc.noteExported(QUuid::createUuid(), BilingualDisplayMode::originalOnly);
             cut(q, 0).setMuted(true);
         },
         {cutOf(shown, Part::notExported)}},
    };
    return cases;
}

} // namespace

// Ctrl+Q (the menu's quit) and the main window's close button, over each
// kind of document, subtitles and cuts: asked exactly when one would be
// lost, naming its files and what each would lose; 取消 keeps the
// application, its windows and every cue.
TEST(QuitWithSubtitles, AsksWhenADocumentWouldBeLostAndACancelKeepsIt)
{
    for (const bool byClosing : {false, true}) {
        for (const DocumentCase &sample : documentCases()) {
            SCOPED_TRACE(std::string(byClosing ? "closing the main window, " : "quit command, ") + sample.name);
            SubtitleQuit quit;
            sample.fill(quit);
            // A copy of the cues of each file from before the question, to compare with after a
            // no. existingSubtitleState() is asked first because document() would make a document
            // and so spoil the case that has none. A file without one gets an empty list, which
            // keeps the positions equal to the item indexes.
            QList<QList<SubtitleCue>> before;
            for (int i = 0; i < 2; ++i)
                before << (quit.app().existingSubtitleState(quit.app().items().at(i).id)
                               ? quit.document(i).cues()
                               : QList<SubtitleCue>{});
            QPointer<MainWindow> main = quit.klemvo->mainWindow();
            ASSERT_TRUE(main);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
            const bool asks = !sample.lost.isEmpty();
            // The no is set for rows that should not ask as well. A question asked there by
            // mistake would keep the application running, and the exit code would be 9 instead of
            // 0.
            quit.answers = {false};

            const int code = quit.runAround(
                [&] {
                    if (byClosing)
                        main->close();
                    else
                        main->menu()->quitAction()->trigger();
                },
                !asks);

            // In these rows the application has quit, so there is no window or document left to
            // compare.
            if (!asks) {
                EXPECT_EQ(code, 0);
                EXPECT_TRUE(quit.losses.isEmpty());
                continue;
            }
            EXPECT_EQ(code, 7);
            // For the row "both", for example, the loop ends with 7 and there is one question,
            // whose list holds shown.mp4 and then other.mp4.
            ASSERT_EQ(quit.losses.size(), 1);
            // No conversion was started, so the documents alone must be the reason for the
            // question.
            EXPECT_FALSE(quit.losses.first().workRunning);
            EXPECT_EQ(quit.losses.first().files, sample.lost);
            EXPECT_TRUE(main && main->isVisible()) << "取消 keeps the main window";
            for (int i = 0; i < 2; ++i) {
                if (quit.app().existingSubtitleState(quit.app().items().at(i).id)) {
                    EXPECT_EQ(quit.document(i).cues(), before.at(i));
                }
            }

            // Asked again, 退出 quits.
            quit.answers = {true};
            // The first question used up its answer, so a new one was needed. The documents are
            // still unexported, which is why the second quit asks again and brings the total to
            // two.
            EXPECT_EQ(quit.runAround([&] { quit.klemvo->mainWindow()->menu()->quitAction()->trigger(); }, true), 0);
            EXPECT_EQ(quit.losses.size(), 2);
        }
    }
}

// The desktop session ending (SIGTERM) asks nothing about documents
// either: nobody is there to answer, and the quit sequence runs.
TEST(QuitWithSubtitles, TheSessionEndingQuitsAtOnceWhateverTheDocumentsHold)
{
    TerminationSignals::installQuitHandlers();
    // A quit an earlier case's closed window left queued would close this
    // one's windows, which is a question of its own.
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    SubtitleQuit quit;
    quit.document(0).loadSRTText(srtText, QStringLiteral("shown.srt"));
    splitAndDelete(cut(quit, 1), true);
    // Subtitles in one file and a cut in the other. Checking first that both would be lost shows
    // that the silence below comes from the signal, not from having nothing to ask about.
    ASSERT_EQ(quit.klemvo->quitWouldLose().files.size(), 2);
    // Were the question asked, this no would keep the application and the run would end with 9.
    quit.answers = {false};
    EXPECT_EQ(quit.runAround([] { ::raise(SIGTERM); }, true), 0);
    EXPECT_TRUE(quit.losses.isEmpty()) << "asked while the session ends";
    EXPECT_TRUE(quit.klemvo->quitSequence().hasRun());
}

// The question itself: what is lost and where, 取消 the default.
TEST(QuitWithSubtitles, TheQuestionNamesTheFilesAndKeepsThemOnReturn)
{
    // The message puts running work first, then one line for each file, then advice only for the
    // kinds of content that are lost. At most three files are named: of five, a, b and c appear
    // and the remaining 5 - 3 = 2 are given as a number. Running work also changes the title.
    const struct {
        const char *name;
        QuitGuard::Loss loss;
        QString title;
        QString message;
    } cases[] = {
        {"one file's subtitles",
         {false, {subtitlesOf(QStringLiteral("a.mp4"), Part::notExported)}},
         QStringLiteral("有些内容只在 Klemvo 里，确定要退出吗？"),
         QStringLiteral("「a.mp4」：还没有导出的字幕\n\n"
                        "退出后这些都不会保留。要留下字幕，请先用「导出字幕」存成文件。")},
        {"a cut changed after its export, and a file with both",
         {false,
          {cutOf(QStringLiteral("a.mp4"), Part::changedSinceExport),
           {QStringLiteral("b.mp4"), FileDiscardLoss{Part::partlyExported, Part::notExported}}}},
         QStringLiteral("有些内容只在 Klemvo 里，确定要退出吗？"),
         QStringLiteral("「a.mp4」：导出后又改过的剪辑\n「b.mp4」：只导出了一部分的字幕、还没有导出的剪辑\n\n"
                        "退出后这些都不会保留。要留下字幕，请先用「导出字幕」存成文件。"
                        "要留下剪辑，请先在「剪辑」里用「开始处理」导出。")},
        {"five files",
         {false,
          {cutOf(QStringLiteral("a.mp4"), Part::notExported), cutOf(QStringLiteral("b.mp4"), Part::notExported),
           cutOf(QStringLiteral("c.mp4"), Part::notExported), cutOf(QStringLiteral("d.mp4"), Part::notExported),
           cutOf(QStringLiteral("e.mp4"), Part::notExported)}},
         QStringLiteral("有些内容只在 Klemvo 里，确定要退出吗？"),
         QStringLiteral("「a.mp4」：还没有导出的剪辑\n「b.mp4」：还没有导出的剪辑\n「c.mp4」：还没有导出的剪辑\n"
                        "另外还有 2 个文件。\n\n"
                        "退出后这些都不会保留。要留下剪辑，请先在「剪辑」里用「开始处理」导出。")},
        {"work and a file",
         {true, {subtitlesOf(QStringLiteral("a.mp4"), Part::changedSinceExport)}},
         QStringLiteral("仍有任务在进行，确定要退出吗？"),
         QStringLiteral("转换或批量字幕还没有完成。退出会停止这些任务，并删除未完成的输出文件。\n\n"
                        "「a.mp4」：导出后又改过的字幕\n\n"
                        "退出后这些都不会保留。要留下字幕，请先用「导出字幕」存成文件。")},
    };
    for (const auto &sample : cases) {
        SCOPED_TRACE(sample.name);
        QString title;
        QString message;
        bool answered = false;
        QTimer poll;
        // The box blocks its caller in a modal loop, so this timer reads and answers it from
        // within. `answered` limits that to a single tick.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || answered || !box->isVisible())
                return;
            answered = true;
            title = box->text();
            message = box->informativeText();
            EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("取消"));
            // The position of the row in the table, 0 to 3, goes into the picture's name so that
            // each case keeps its own. This works only while the loop takes `sample` by reference,
            // as a copy would not lie inside the array.
            box->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/quit-with-subtitles-") + QString::number(int(&sample - cases))
                             + QStringLiteral(".png"));
            // Return presses the default button, which was just checked to be 取消, so the call
            // below must give false.
            QTest::keyClick(box, Qt::Key_Return);
        });
        poll.start(20);
        EXPECT_FALSE(QuitGuard::askWithMessageBox(nullptr, sample.loss)) << "Return quit";
        poll.stop();
        EXPECT_TRUE(answered);
        EXPECT_EQ(title, sample.title);
        EXPECT_EQ(message, sample.message);
    }
}

// 从列表移除 makes a file's documents unreachable (the file added again gets
// new ones): asked first exactly when its subtitles or its cut would lose
// something, saying what.
TEST(QuitWithSubtitles, RemovingAFileFromTheListAsksWhenItsSubtitlesWouldBeLost)
{
    for (const DocumentCase &sample : documentCases()) {
        SCOPED_TRACE(sample.name);
        SubtitleQuit quit;
        sample.fill(quit);
        // The sidebar works on the same AppState as the launched application, so what it removes
        // also disappears from what a quit would lose.
        SidebarView sidebar(quit.app(), {});
        auto prompts = std::make_shared<testsupport::ScriptedPrompts>();
        sidebar.setPrompts(prompts);
        // The last item goes first, so index 0 stays valid after the removal. It also makes the
        // sizes simple: index + 1 items before a removal and index items after it, so 2 to 1 and
        // then 1 to 0.
        for (int index : {1, 0}) {
            const QUuid id = quit.app().items().at(index).id;
            const QString name = quit.app().items().at(index).url.fileName();
            std::optional<FileDiscardLoss> lost;
            // The expected loss is looked up by file name. A file that the row doesn't list has
            // none, and its removal must go through without a prompt.
            for (const LostFile &file : sample.lost) {
                if (file.name == name)
                    lost = file.loss;
            }
            const bool asks = lost.has_value();
            // The prompts object serves both files, so what was asked about the first is cleared
            // before the second is removed.
            prompts->asked.clear();
            prompts->confirmAnswers = {false};
            sidebar.removeItem(id);
            if (!asks) {
                EXPECT_TRUE(prompts->asked.isEmpty()) << name.toStdString();
                continue;
            }
            ASSERT_EQ(prompts->kinds(), QStringList{QStringLiteral("confirm")});
            EXPECT_TRUE(prompts->asked.first().destructive);
            EXPECT_EQ(prompts->asked.first().title, QStringLiteral("从列表移除「%1」？").arg(name));
            // The same description as the quit question's.
            EXPECT_EQ(prompts->asked.first().message,
                      QStringLiteral("这些会随它一起丢失，且无法撤销：%1。").arg(lost->description()));
            // After the no, the file must still be listed. The same removal is then repeated with
            // a yes, which shows that the refusal left it removable.
            EXPECT_EQ(quit.app().items().size(), index + 1) << "取消 removed the file";
            prompts->confirmAnswers = {true};
            sidebar.removeItem(id);
            EXPECT_EQ(quit.app().items().size(), index);
        }
        // Also covers the files removed without a question, whose removal the loop doesn't check
        // by itself.
        EXPECT_TRUE(quit.app().items().isEmpty());
        // Nothing listed, nothing to lose: quitting asks nothing.
        EXPECT_TRUE(quit.klemvo->quitWouldLose().isEmpty());
    }
}
