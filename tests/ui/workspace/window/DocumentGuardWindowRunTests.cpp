// In the real window: subtitles typed by hand are not thrown away by Ctrl+Q
// or the window's close button without a question whose safe answer is the
// default, and a video imported while the cut or subtitle workspace shows
// another one opens there, whichever way it came in.
#include "SubtitleWindowRun.h"

#include "app/ExternalFileEntryPoint.h"
#include "services/ImportDialogs.h"
#include "subtitles/text/SRTCodec.h"
#include "ui/shell/HandoverNoticeBar.h"
#include "ui/shell/MainMenu.h"
#include "ui/shell/SidebarView.h"
#include "ui/shell/toolbar/AppToolbar.h"
#include "ui/subtitles/emptyeditor/SubtitleEmptyEditorView.h"
#include "ui/widgets/ElidedLabel.h"
#include "subtitles/document/CueListViewState.h"

#include <QMessageBox>
#include <QTimer>
#include <QToolBar>

namespace {

using windowrun::SubtitleWindowRun;
using windowrun::named;
using windowrun::waitFor;

// The open dialog answered with one file.
class ChosenFile final : public OpenPanelPresenting {
public:
    // Answers without showing a window. The call is counted before the answer is looked at, so a
    // cancelled dialog counts as well as an answered one.
    std::optional<OpenPanelResult> runModal(const OpenPanelRequest &) override
    {
        ++shown;
        if (!answer)
            return std::nullopt;
        return OpenPanelResult{{QUrl::fromLocalFile(*answer)}, std::nullopt};
    }
    // The file the next call hands back. Left empty, the dialog behaves as cancelled; a value
    // stays in place for later calls until it is replaced.
    std::optional<QString> answer;
    int shown = 0;
};

// A fixture whose helpers share `box`, the record of the last question. A test arms
// `answerNextBox` first, then does what raises the question, then waits for `box.asked` before it
// reads the texts.
class DocumentGuardWindowRun : public SubtitleWindowRun {
protected:
    // Closing the main window quits, and the quit question is the real box.
    void adjust(KlemvoApp::Options &options) override
    {
        options.mainWindowQuitsApplication = true;
        options.askToQuit = {};
    }

    void SetUp() override
    {
        // A skip or fatal failure in the base set-up returns only from that function, so this one
        // has to look for it before it touches `app`.
        SubtitleWindowRun::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        app->quitSequence().logSynchronously = {};
        app->quitSequence().stopRunningWork = {};
    }

    // A file handed over from outside, shown in `mode`.
    void open(const QString &path, AppState::Mode workspace)
    {
        // Takes effect over several turns of the event loop, so the call ends by polling the name
        // on screen. Tests can rely on the workspace showing `path` once it returns without a
        // failure.
        ExternalFileEntryPoint::shared().deliver({QUrl::fromLocalFile(path)}, AppState::ExternalRequest::open);
        model().enterMode(workspace);
        // Compares the bare file name, not the folder, so files told apart this way need different
        // names. A failed ASSERT leaves only this helper: the failure is recorded, but the calling
        // test runs on.
        ASSERT_TRUE(waitFor([&] { return shownFileName() == QFileInfo(path).fileName(); }));
    }

    // The file the workspace on screen shows, by the name in its file line.
    QString shownFileName() const
    {
        // The cast gives null when the current mode's workspace is of another kind. That case, and
        // a workspace without its file line yet, gives an empty name, so a caller polling for a
        // name just keeps waiting.
        auto *workspace = qobject_cast<SingleFileWorkspace *>(window()->rootView()->modeWorkspace());
        if (!workspace || workspace->area() != SingleFileWorkspace::Area::workspace || !workspace->fileInfoLine())
            return {};
        auto *name = workspace->fileInfoLine()->findChild<ElidedLabel *>(QStringLiteral("fileName"));
        return name ? name->text() : QString();
    }

    // Answers the next modal message box: records it, then `answer`.
    void answerNextBox(std::function<void(QMessageBox &)> answer)
    {
        // Forgets the previous question. Without this, a wait for `box.asked` in a loop would be
        // satisfied by the round before.
        box = {};
        // Polling has to be armed before the action that opens the box, because that action may
        // not return until the box is answered; the timer fires inside the box's own event loop.
        // If no box comes, the timer polls on until the window, its parent, is destroyed.
        auto *poll = new QTimer(window());
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, answer] {
            auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // Another kind of modal widget casts to null and is left alone. Returning here keeps
            // the timer running, so the next tick looks again.
            if (!shown || !shown->isVisible())
                return;
            // Stopped before anything else, since taking the screenshot or answering may run
            // events and a second tick would answer twice. `deleteLater` is needed because this
            // lambda belongs to the timer: deleting it here would destroy `answer` while it is
            // still in use.
            poll->stop();
            poll->deleteLater();
            // Everything is copied out before `answer` runs, as answering closes the box and its
            // texts may go with it.
            box.asked = true;
            box.title = shown->text();
            box.message = shown->informativeText();
            box.defaultButton = shown->defaultButton() ? shown->defaultButton()->text() : QString();
            screenshot(QStringLiteral("guard-quit-question"));
            answer(*shown);
        });
        poll->start(20);
    }

    // What the last question said, kept as plain strings so that it can be checked after the
    // message box is gone.
    struct Box {
        bool asked = false;
        QString title;
        QString message;
        QString defaultButton;
    } box;
};

// Both ways of quitting run against the same document, one after the other, which works only
// because each cancelled question leaves the window and the text as they were. The quit that
// succeeds therefore comes last.
TEST_F(DocumentGuardWindowRun, QuittingWithSubtitlesTypedByHandAsksAndCancelKeepsThem)
{
    open(clip, AppState::Mode::subtitles);
    SubtitleState *doc = document();
    doc->loadSRTText(SRTCodec::serialize({{0.5, 2.5, QStringLiteral("大家好")}, {3.0, 5.0, QStringLiteral("今天天气很好")}}),
                     QStringLiteral("talk.srt"));
    // Exported whole as it stands: quitting now would lose nothing, so only
    // the typing below can make the question come.
    doc->noteExported(QUuid::createUuid(), BilingualDisplayMode::originalOnly);
    // The starting point of the test: with a loss already present here, the question further down
    // would prove nothing about typing.
    ASSERT_EQ(doc->discardLoss(), SubtitleState::DiscardLoss::nothing);
    // A text typed into the cue editor: no undo step, nothing on disk.
    doc->cueListView().selectCue(doc->cues()[0].id, false, false);
    ASSERT_TRUE(waitFor([&] { return mode()->cueEditor()->showsEditor(); }));
    QPlainTextEdit *original = mode()->cueEditor()->originalEditor();
    original->setFocus();
    // Typing replaces the selection. Without it the new words would be added to 大家好 and the exact
    // comparison below would never hold.
    original->selectAll();
    QTest::keyClicks(original, QStringLiteral("Typed by hand"));
    // The text has to arrive in the document, not just in the widget, before quitting is tried.
    ASSERT_TRUE(waitFor([&] { return doc->cues()[0].text == QStringLiteral("Typed by hand"); }));
    screenshot(QStringLiteral("guard-quit-1-typed"));

    const struct {
        const char *name;
        std::function<void()> quit;
    } ways[] = {
        {"Ctrl+Q", [&] {
             // With no widget holding the focus `focusWidget()` is null, and the key goes to the
             // window itself.
             QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : window();
             QTest::keyClick(focused, Qt::Key_Q, Qt::ControlModifier);
         }},
        {"the close button", [&] { window()->close(); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        window()->activateWindow();
        // Qt matches window shortcuts such as Ctrl+Q only in the active window, and the box of the
        // round before may have taken the activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        // Return answers the default.
        answerNextBox([](QMessageBox &shown) { QTest::keyClick(&shown, Qt::Key_Return); });
        way.quit();
        ASSERT_TRUE(waitFor([&] { return box.asked; })) << "quit without a question";
        EXPECT_EQ(box.title, QStringLiteral("有些内容只在 Klemvo 里，确定要退出吗？"));
        // Only the first line is compared, as the message goes on after it. The newline pins the
        // end of that line, so a further kind of loss named there would fail. The wording is
        // "changed since the export" because of `noteExported` above.
        EXPECT_TRUE(box.message.startsWith(QStringLiteral("「talk.mp4」：导出后又改过的字幕\n")))
            << box.message.toStdString();
        EXPECT_EQ(box.defaultButton, QStringLiteral("取消"));
        // `box.asked` turns true before the box is answered, so the window can be judged only once
        // the modal widget is gone.
        ASSERT_TRUE(waitFor([] { return QApplication::activeModalWidget() == nullptr; }));
        EXPECT_TRUE(window() && window()->isVisible()) << "取消 closed the window";
        EXPECT_FALSE(app->quitSequence().hasRun());
        // Fatal on purpose: `doc` is read on the next line and could dangle if the document had
        // been replaced.
        ASSERT_EQ(document(), doc);
        EXPECT_EQ(doc->cues()[0].text, QStringLiteral("Typed by hand"));
    }
    screenshot(QStringLiteral("guard-quit-2-kept"));

    // 退出 quits.
    answerNextBox([](QMessageBox &shown) {
        for (QAbstractButton *button : shown.buttons())
            if (button->text() == QStringLiteral("退出"))
                button->click();
    });
    // Queued rather than called, so that it runs inside `exec()` below. Leaving the event loop has
    // an effect only while one is running; a quit before `exec()` would be lost.
    QTimer::singleShot(0, window(), [this] { window()->menu()->quitAction()->trigger(); });
    // A guard against a quit that never comes: after 120000 ms, two minutes, the loop ends with
    // code 9, and the check for 0 fails instead of the run hanging.
    QTimer hang;
    hang.setSingleShot(true);
    QObject::connect(&hang, &QTimer::timeout, [] { QCoreApplication::exit(9); });
    hang.start(120000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(box.asked);
    EXPECT_TRUE(app->quitSequence().hasRun());
}

// The cut is a document too. In the real window: a cut edited at the film
// strip is in the question of every way out (Ctrl+Q, 文件 → 退出, the close
// button) and of 从列表移除, beside the file's subtitles, one line per file;
// once exported (the SRT, the cut through 开始处理) and unchanged since,
// neither is named, nothing says "not exported", and Ctrl+Q quits at once.
TEST_F(DocumentGuardWindowRun, AnEditedCutIsInEveryQuestionUntilAnExportHoldsIt)
{
    open(clip, AppState::Mode::subtitles);
    SubtitleState *doc = document();
    doc->loadSRTText(SRTCodec::serialize({{0.5, 2.5, QStringLiteral("大家好")}}), QStringLiteral("talk.srt"));
    // The item must exist before its id is read, and its metadata be loaded before the cut
    // workspace is entered.
    ASSERT_TRUE(waitFor([&] { return model().selectedItem() && model().selectedItem()->metadata; }));
    const QUuid id = model().selectedItem()->id;
    model().enterMode(AppState::Mode::edit);
    // Looked up afresh on each call, since the workspace shown changes with the mode and a kept
    // pointer could be out of date.
    const auto workspace = [&] { return qobject_cast<SingleFileWorkspace *>(window()->rootView()->modeWorkspace()); };
    ASSERT_TRUE(waitFor([&] { return workspace() && workspace()->editPanel(); }));
    EditPanelView *panel = workspace()->editPanel();
    CutFilmStrip *strip = panel->filmStrip();
    // Turns a time into a point on the strip through the panel's own layout, so the test names
    // seconds, not pixels. `button` is the one that caused the event, `buttons` those held after
    // it: a press has left in both, a release has left and none, a move none at all.
    const auto send = [&](QEvent::Type type, double seconds, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF at = strip->pointAt(panel->stripLayout().xForTime(seconds));
        QMouseEvent event(type, at, strip->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(strip, &event);
    };
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    // Split at 5 s with Ctrl+B at the pointer, then the right part deleted
    // with Backspace, 删除后自动贴齐 on.
    send(QEvent::MouseMove, 5.0, Qt::NoButton, Qt::NoButton);
    QTest::keyClick(window(), Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return panel->editState().segments().size() == 2; }));
    // 6.5 s lies right of the split at 5 s, so the click picks the second part for the Backspace.
    send(QEvent::MouseButtonPress, 6.5, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 6.5, Qt::LeftButton, Qt::NoButton);
    QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : window();
    QTest::keyClick(focused, Qt::Key_Backspace);
    ASSERT_TRUE(waitFor([&] { return panel->editState().segments().size() == 1; }));
    // Of the two parts only 0 to 5 s is left, hence 00:05, and one part is counted as deleted.
    EXPECT_EQ(panel->findChild<QLabel *>(QStringLiteral("summary"))->text(), QStringLiteral("剪辑后 00:05 · 已删除 1 段"));
    screenshot(QStringLiteral("guard-cut-1-edited"));

    // Makes sure the cut and subtitles changed here are the very objects the model keeps under
    // this file's id.
    ASSERT_EQ(model().existingEditState(id), &panel->editState());
    ASSERT_EQ(model().existingSubtitleState(id), doc);
    // One entry although two things would be lost: losses are gathered per file.
    ASSERT_EQ(app->quitWouldLose().files.size(), 1) << int(doc->discardLoss()) << " " << int(panel->editState().discardLoss());
    const QString both = QStringLiteral("「talk.mp4」：还没有导出的字幕、还没有导出的剪辑");
    const struct {
        const char *name;
        std::function<void()> quit;
    } ways[] = {
        {"Ctrl+Q", [&] {
             QWidget *at = QApplication::focusWidget() ? QApplication::focusWidget() : window();
             QTest::keyClick(at, Qt::Key_Q, Qt::ControlModifier);
         }},
        {"文件 → 退出", [&] { window()->menu()->quitAction()->trigger(); }},
        {"the close button", [&] { window()->close(); }},
    };
    // Expects `line` as the whole first line of the question, whichever way out is taken. Every
    // question is cancelled, so it can be called again after each change, and `box` still holds
    // the last question afterwards. An ASSERT in it leaves only the lambda.
    const auto askedOnEveryWay = [&](const QString &line) {
        for (const auto &way : ways) {
            SCOPED_TRACE(way.name);
            window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
            answerNextBox([](QMessageBox &shown) { QTest::keyClick(&shown, Qt::Key_Return); });
            way.quit();
            ASSERT_TRUE(waitFor([&] { return box.asked; })) << "quit without a question";
            EXPECT_EQ(box.title, QStringLiteral("有些内容只在 Klemvo 里，确定要退出吗？"));
            EXPECT_TRUE(box.message.startsWith(line + QLatin1Char('\n'))) << box.message.toStdString();
            EXPECT_EQ(box.defaultButton, QStringLiteral("取消"));
            ASSERT_TRUE(waitFor([] { return QApplication::activeModalWidget() == nullptr; }));
            EXPECT_TRUE(window() && window()->isVisible()) << "取消 closed the window";
            EXPECT_FALSE(app->quitSequence().hasRun());
        }
    };
    askedOnEveryWay(both);
    ASSERT_EQ(panel->editState().segments().size(), 1) << "取消 kept the cut";

    // 从列表移除 in 转换 names the same.
    model().enterMode(AppState::Mode::convert);
    SidebarView *sidebar = nullptr;
    // The pointer is assigned inside the condition, so each poll searches again until the sidebar
    // exists and is visible.
    ASSERT_TRUE(waitFor([&] { return (sidebar = window()->findChild<SidebarView *>()) && sidebar->isVisible(); }));
    answerNextBox([](QMessageBox &shown) { QTest::keyClick(&shown, Qt::Key_Return); });
    sidebar->removeItem(id);
    ASSERT_TRUE(waitFor([&] { return box.asked; })) << "removed without a question";
    EXPECT_EQ(box.title, QStringLiteral("从列表移除「talk.mp4」？"));
    EXPECT_EQ(box.message, QStringLiteral("这些会随它一起丢失，且无法撤销：还没有导出的字幕、还没有导出的剪辑。"));
    ASSERT_TRUE(waitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    ASSERT_EQ(model().items().size(), 1) << "取消 removed the file";

    // The subtitles exported as an SRT: only the cut is left to lose.
    model().enterMode(AppState::Mode::subtitles);
    ASSERT_TRUE(waitFor([&] { return mode() && mode()->importBar(); }));
    prompts->saveAnswers = {QUrl::fromLocalFile(folder.filePath(QStringLiteral("talk_原文.srt")))};
    mode()->importBar()->exportEntry(SubtitleFileExport::entries().at(0));
    // Checked without waiting: the file has to be on disk by the time `exportEntry` returns.
    ASSERT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("talk_原文.srt"))));
    askedOnEveryWay(QStringLiteral("「talk.mp4」：还没有导出的剪辑"));
    // Covers the rest of the message too, beyond the first line already compared.
    EXPECT_FALSE(box.message.contains(QStringLiteral("字幕"))) << box.message.toStdString();

    // The cut through 开始处理, and a change since: asked, saying so.
    model().enterMode(AppState::Mode::edit);
    ASSERT_TRUE(waitFor([&] { return workspace() && workspace()->editPanel(); }));
    // Fetched again, as the mode has changed several times since the first pointer was taken.
    panel = workspace()->editPanel();
    const QString cutFile = folder.filePath(QStringLiteral("talk_剪辑.mp4"));
    prompts->saveAnswers = {QUrl::fromLocalFile(cutFile)};
    QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("exportButton")), Qt::LeftButton);
    // The job has to be in the queue before its end is waited for, and `jobs()[0]` is read
    // afterwards.
    ASSERT_TRUE(waitFor([&] { return model().queue().jobs().size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return queueFinished(); }));
    ASSERT_TRUE(model().queue().jobs()[0]->status().is<TranscodeJobStatus::Succeeded>())
        << model().queue().jobs()[0]->status().logText().toStdString();
    panel->editState().setMuted(true);
    askedOnEveryWay(QStringLiteral("「talk.mp4」：导出后又改过的剪辑"));
    // Undoes the one change made since the export. The cut equals the exported one again, and the
    // checks below expect that to count as nothing to lose.
    panel->editState().setMuted(false);
    screenshot(QStringLiteral("guard-cut-2-exported"));

    // Right after the export, nothing changed since: no question at all
    // (one asked anyway is told, then answered 退出).
    EXPECT_TRUE(app->quitWouldLose().isEmpty()) << QuitGuard::questionMessage(app->quitWouldLose()).toStdString();
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    // Armed though no box should come. An unexpected one would otherwise keep `exec()` waiting;
    // here it is answered with 退出 and shows up as `box.asked`.
    answerNextBox([](QMessageBox &shown) {
        for (QAbstractButton *button : shown.buttons())
            if (button->text() == QStringLiteral("退出"))
                button->click();
    });
    QTimer::singleShot(0, window(), [this] {
        QWidget *at = QApplication::focusWidget() ? QApplication::focusWidget() : window();
        QTest::keyClick(at, Qt::Key_Q, Qt::ControlModifier);
    });
    QTimer hang;
    hang.setSingleShot(true);
    QObject::connect(&hang, &QTimer::timeout, [] { QCoreApplication::exit(9); });
    hang.start(120000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(box.asked) << box.title.toStdString() << " " << box.message.toStdString();
    EXPECT_TRUE(app->quitSequence().hasRun());
}

// Every way a video comes in while the cut or subtitle workspace shows
// another: the new one is opened there.
TEST_F(DocumentGuardWindowRun, AVideoImportedFromAOneFileWorkspaceOpensThere)
{
    auto chosen = std::make_shared<ChosenFile>();
    model().setOpenPanelPresenter(chosen);
    // Plays a whole drag: the enter event first, then the drop at the same point. Both events only
    // point to `data`, which is fine on the stack because `sendEvent` returns after they are
    // handled.
    const auto drop = [this](const QString &path) {
        QWidget *area = window()->rootView()->findChild<QWidget *>(QStringLiteral("workspaceArea"));
        ASSERT_TRUE(area);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(area->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &enter);
        QDropEvent dropped(QPointF(area->rect().center()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &dropped);
    };
    const auto click = [](QAbstractButton *button) {
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    };
    // Entries that go through the dialog ignore the path they are given and get it from
    // `chosen->answer`; the drops use the path directly.
    const struct {
        const char *name;
        AppState::Mode workspace;
        std::function<void(const QString &)> import;
        bool throughDialog;
    } entries[] = {
        {"导入视频 in the subtitle workspace", AppState::Mode::subtitles,
         [&](const QString &) { click(mode()->importBar()->findChild<QAbstractButton *>(QStringLiteral("importVideo"))); },
         true},
        {"导入文件… in the menu, subtitle workspace", AppState::Mode::subtitles,
         [&](const QString &) { window()->menu()->importAction()->trigger(); }, true},
        {"the toolbar's import, subtitle workspace", AppState::Mode::subtitles,
         [&](const QString &) { click(window()->toolbar()->findChild<AppToolbar *>()->importButton()); }, true},
        {"a drop on the subtitle workspace", AppState::Mode::subtitles, drop, false},
        {"导入文件… in the menu, cut workspace", AppState::Mode::edit,
         [&](const QString &) { window()->menu()->importAction()->trigger(); }, true},
        {"the toolbar's import, cut workspace", AppState::Mode::edit,
         [&](const QString &) { click(window()->toolbar()->findChild<AppToolbar *>()->importButton()); }, true},
        {"a drop on the cut workspace", AppState::Mode::edit, drop, false},
    };
    int index = 0;
    for (const auto &entry : entries) {
        SCOPED_TRACE(entry.name);
        // Goes back to the first clip each time, so the name waited for below can only come from
        // this entry's import.
        open(clip, entry.workspace);
        // A new name per entry, new-0.mp4, new-1.mp4 and so on, because `QFile::copy` refuses to
        // overwrite an existing file.
        const QString name = QStringLiteral("new-%1.mp4").arg(index);
        const QString path = folder.filePath(name);
        ASSERT_TRUE(QFile::copy(clip, path));
        chosen->answer = path;
        // The presenter counts over the whole test, so each entry compares with the count just
        // before it: exactly one more dialog.
        const int dialogs = chosen->shown;

        entry.import(path);
        if (entry.throughDialog) {
            EXPECT_EQ(chosen->shown, dialogs + 1);
        }
        EXPECT_TRUE(waitFor([&] { return shownFileName() == name; }))
            << "the workspace still shows " << shownFileName().toStdString();
        EXPECT_EQ(model().mode(), entry.workspace);
        EXPECT_EQ(model().selectedItems().size(), 1);
        screenshot(QStringLiteral("guard-import-%1").arg(index));
        ++index;
    }

    // Two at once: the first opens, a notice says where the other went.
    open(clip, AppState::Mode::subtitles);
    const QString first = folder.filePath(QStringLiteral("pair-1.mp4"));
    const QString second = folder.filePath(QStringLiteral("pair-2.mp4"));
    ASSERT_TRUE(QFile::copy(clip, first));
    ASSERT_TRUE(QFile::copy(clip, second));
    {
        QWidget *area = window()->rootView()->findChild<QWidget *>(QStringLiteral("workspaceArea"));
        QMimeData data;
        // Both files travel in a single drop, and their order matters: the first in the list is
        // the one expected to open.
        data.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
        QDragEnterEvent enter(area->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &enter);
        QDropEvent dropped(QPointF(area->rect().center()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &dropped);
    }
    EXPECT_TRUE(waitFor([&] { return shownFileName() == QStringLiteral("pair-1.mp4"); }));
    auto *notice = window()->rootView()->handoverNotice();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(waitFor([&] { return notice->isVisible(); }));
    auto *text = notice->findChild<QLabel *>(QStringLiteral("handoverNoticeText"));
    ASSERT_TRUE(text);
    // Two files dropped and one opened leaves the 1 that the notice counts as added to the 转换
    // list.
    EXPECT_EQ(text->text(), QStringLiteral("已打开「pair-1.mp4」，另外 1 个文件已加入「转换」的文件列表。"));
    screenshot(QStringLiteral("guard-import-notice"));
}

} // namespace
