// Subtitle documents live in memory only: quitting, and taking a file off
// the list, throw them away. Both ask first when a document holds anything
// imported, generated or edited, whichever file it belongs to.
#include "ScriptedPrompts.h"
#include "ShellHarness.h"
#include "ShellTestSupport.h"

#include "subtitles/SRTCodec.h"
#include "subtitles/SubtitleState.h"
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

#include <gtest/gtest.h>

namespace {

using shelltest::waitUntil;

const QString srtText = SRTCodec::serialize({{1.0, 2.0, QStringLiteral("第一句。")}, {3.0, 4.0, QStringLiteral("第二句。")}});

// Two listed files, each with its own document; the quit question is
// answered by script and records what it was told.
class SubtitleQuit {
public:
    SubtitleQuit()
    {
        harness.makeSubtitleState = [] { return std::make_shared<SubtitleState>(); };
        KlemvoApp::Options options;
        options.makeModel = harness.factory();
        options.startsDiagnosticSession = false;
        options.mainWindowQuitsApplication = true;
        options.askToQuit = [this](const QuitGuard::Loss &loss) {
            losses << loss;
            return !answers.isEmpty() && answers.takeFirst();
        };
        klemvo = std::make_unique<KlemvoApp>(options);
        klemvo->quitSequence().logSynchronously = {};
        klemvo->quitSequence().stopRunningWork = {};
        klemvo->launch(LaunchRequest{});
        for (const QString &name : {QStringLiteral("shown.mp4"), QStringLiteral("other.mp4")}) {
            QFile file(files.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write("video");
        }
        app().addFiles({QUrl::fromLocalFile(files.filePath(QStringLiteral("shown.mp4"))),
                        QUrl::fromLocalFile(files.filePath(QStringLiteral("other.mp4")))});
        app().selectItem(app().items().first().id);
    }

    AppState &app() const { return *klemvo->appState(); }
    SubtitleState &document(int index) const { return *app().subtitleState(app().items().at(index).id); }

    // Runs the event loop around `act`: left with 7 right after it when the
    // application is to stay (a quit set off by `act` still ends it with 0).
    int runAround(const std::function<void()> &act, bool expectQuit)
    {
        QTimer::singleShot(0, QCoreApplication::instance(), [act, expectQuit] {
            act();
            if (!expectQuit)
                QCoreApplication::exit(7);
        });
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
    std::unique_ptr<KlemvoApp> klemvo;
};

struct DocumentCase {
    const char *name;
    std::function<void(SubtitleQuit &)> fill;
    QStringList named; // the files the question names; none: no question
};

const QList<DocumentCase> &documentCases()
{
    static const QList<DocumentCase> cases = {
        {"no document made", [](SubtitleQuit &) {}, {}},
        {"an empty document", [](SubtitleQuit &q) { q.document(0); }, {}},
        {"an imported file", [](SubtitleQuit &q) { q.document(0).loadSRTText(srtText, QStringLiteral("shown.srt")); },
         {QStringLiteral("shown.mp4")}},
        {"generated cues",
         [](SubtitleQuit &q) {
             q.document(0).loadRawSegments({{0, 1, QStringLiteral("识别的")}}, QStringLiteral("shown.mp4"),
                                           RecognitionSegmentation::original);
         },
         {QStringLiteral("shown.mp4")}},
        {"text typed into a cue",
         [](SubtitleQuit &q) {
             SubtitleState &doc = q.document(0);
             doc.loadSRTText(srtText, QStringLiteral("shown.srt"));
             doc.updateCueText(doc.cues().first().id, QStringLiteral("手改的"));
         },
         {QStringLiteral("shown.mp4")}},
        {"the file not shown holds edits, the shown one nothing",
         [](SubtitleQuit &q) {
             q.document(0);
             SubtitleState &doc = q.document(1);
             doc.loadSRTText(srtText, QStringLiteral("other.srt"));
             doc.updateCueTranslation(doc.cues().first().id, QStringLiteral("Typed"));
         },
         {QStringLiteral("other.mp4")}},
        {"both",
         [](SubtitleQuit &q) {
             q.document(0).loadSRTText(srtText, QStringLiteral("shown.srt"));
             q.document(1).loadSRTText(srtText, QStringLiteral("other.srt"));
         },
         {QStringLiteral("shown.mp4"), QStringLiteral("other.mp4")}},
    };
    return cases;
}

} // namespace

// Ctrl+Q (the menu's quit) and the main window's close button, over each
// kind of document: asked exactly when one would be lost, naming its files;
// 取消 keeps the application, its windows and every cue.
TEST(QuitWithSubtitles, AsksWhenADocumentWouldBeLostAndACancelKeepsIt)
{
    for (const bool byClosing : {false, true}) {
        for (const DocumentCase &sample : documentCases()) {
            SCOPED_TRACE(std::string(byClosing ? "closing the main window, " : "quit command, ") + sample.name);
            SubtitleQuit quit;
            sample.fill(quit);
            QList<QList<SubtitleCue>> before;
            for (int i = 0; i < 2; ++i)
                before << (quit.app().existingSubtitleState(quit.app().items().at(i).id)
                               ? quit.document(i).cues()
                               : QList<SubtitleCue>{});
            QPointer<MainWindow> main = quit.klemvo->mainWindow();
            ASSERT_TRUE(main);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
            const bool asks = !sample.named.isEmpty();
            quit.answers = {false};

            const int code = quit.runAround(
                [&] {
                    if (byClosing)
                        main->close();
                    else
                        main->menu()->quitAction()->trigger();
                },
                !asks);

            if (!asks) {
                EXPECT_EQ(code, 0);
                EXPECT_TRUE(quit.losses.isEmpty());
                continue;
            }
            EXPECT_EQ(code, 7);
            ASSERT_EQ(quit.losses.size(), 1);
            EXPECT_FALSE(quit.losses.first().workRunning);
            EXPECT_EQ(quit.losses.first().subtitleFiles, sample.named);
            EXPECT_TRUE(main && main->isVisible()) << "取消 keeps the main window";
            for (int i = 0; i < 2; ++i) {
                if (quit.app().existingSubtitleState(quit.app().items().at(i).id)) {
                    EXPECT_EQ(quit.document(i).cues(), before.at(i));
                }
            }

            // Asked again, 退出 quits.
            quit.answers = {true};
            EXPECT_EQ(quit.runAround([&] { quit.klemvo->mainWindow()->menu()->quitAction()->trigger(); }, true), 0);
            EXPECT_EQ(quit.losses.size(), 2);
        }
    }
}

// The question itself: what is lost and where, 取消 the default.
TEST(QuitWithSubtitles, TheQuestionNamesTheFilesAndKeepsThemOnReturn)
{
    const struct {
        const char *name;
        QuitGuard::Loss loss;
        QString title;
        QString message;
    } cases[] = {
        {"one file",
         {false, {QStringLiteral("a.mp4")}},
         QStringLiteral("字幕还没有导出，确定要退出吗？"),
         QStringLiteral("「a.mp4」的字幕只在 Klemvo 里，退出后不会保留。要留下它们，请先用「导出字幕」存成文件。")},
        {"five files",
         {false, {QStringLiteral("a.mp4"), QStringLiteral("b.mp4"), QStringLiteral("c.mp4"), QStringLiteral("d.mp4"),
                  QStringLiteral("e.mp4")}},
         QStringLiteral("字幕还没有导出，确定要退出吗？"),
         QStringLiteral("「a.mp4」、「b.mp4」、「c.mp4」等 5 个文件的字幕只在 Klemvo 里，退出后不会保留。"
                        "要留下它们，请先用「导出字幕」存成文件。")},
        {"work and a file",
         {true, {QStringLiteral("a.mp4")}},
         QStringLiteral("仍有任务在进行，确定要退出吗？"),
         QStringLiteral("转换或批量字幕还没有完成。退出会停止这些任务，并删除未完成的输出文件。\n\n"
                        "「a.mp4」的字幕只在 Klemvo 里，退出后不会保留。要留下它们，请先用「导出字幕」存成文件。")},
    };
    for (const auto &sample : cases) {
        SCOPED_TRACE(sample.name);
        QString title;
        QString message;
        bool answered = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || answered || !box->isVisible())
                return;
            answered = true;
            title = box->text();
            message = box->informativeText();
            EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("取消"));
            box->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/quit-with-subtitles-") + QString::number(int(&sample - cases))
                             + QStringLiteral(".png"));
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

// 从列表移除 makes a file's document unreachable (the file added again gets a
// new one): asked first exactly when the document holds something.
TEST(QuitWithSubtitles, RemovingAFileFromTheListAsksWhenItsSubtitlesWouldBeLost)
{
    for (const DocumentCase &sample : documentCases()) {
        SCOPED_TRACE(sample.name);
        SubtitleQuit quit;
        sample.fill(quit);
        SidebarView sidebar(quit.app(), {});
        auto prompts = std::make_shared<testsupport::ScriptedPrompts>();
        sidebar.setPrompts(prompts);
        for (int index : {1, 0}) {
            const QUuid id = quit.app().items().at(index).id;
            const QString name = quit.app().items().at(index).url.fileName();
            const bool asks = sample.named.contains(name);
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
            EXPECT_EQ(quit.app().items().size(), index + 1) << "取消 removed the file";
            prompts->confirmAnswers = {true};
            sidebar.removeItem(id);
            EXPECT_EQ(quit.app().items().size(), index);
        }
        EXPECT_TRUE(quit.app().items().isEmpty());
        // Nothing listed, nothing to lose: quitting asks nothing.
        EXPECT_TRUE(quit.klemvo->quitWouldLose().isEmpty());
    }
}
