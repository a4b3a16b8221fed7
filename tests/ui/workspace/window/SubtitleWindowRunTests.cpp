/*
 * Drives the real application window through two complete user journeys with simulated mouse, key
 * and drop events, then checks the document, the queue and the files on disk. The first carries
 * one clip from drop to cues, edits, translation and three exports; the second cuts the clip and
 * undoes the cuts. Each step starts from the state the step before it left, so the order matters,
 * and ASSERT stops a journey where going on would make no sense. Work that finishes later is
 * awaited with waitFor, while file dialogs and confirmations get their answers from the prompts
 * object, filled before the click that needs them.
 */
#include "SubtitleWindowRun.h"
#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleTranslationRun.h"

namespace {

using windowrun::SubtitleWindowRun;
using windowrun::named;
using windowrun::waitFor;
using windowrun::ffprobeValue;
using windowrun::subtitleTrackText;

TEST_F(SubtitleWindowRun, AVideoDroppedOnTheSubtitleCardIsSubtitledEditedAndExported)
{
    // The clip dropped on the home screen's subtitle card opens its workspace.
    auto *home = qobject_cast<HomeView *>(window()->rootView()->homeView());
    // The cast gives null if the root view shows something other than the home view, and the next
    // line would dereference it.
    ASSERT_TRUE(home);
    HomeCard *card = home->cards()[1];
    QMimeData data;
    // Both drag events hold only a pointer to this data, so it has to outlive the two sendEvent
    // calls below.
    data.setUrls({QUrl::fromLocalFile(clip)});
    QDragEnterEvent enter(card->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The events go straight to the card, so their positions are in the card's own coordinates.
    // The enter comes first, as in a real drag, where a widget has to accept the enter before it
    // is offered the drop.
    QCoreApplication::sendEvent(card, &enter);
    QDropEvent drop(QPointF(card->rect().center()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(card, &drop);
    // mode() can still be null while the workspace is being built, so it is tested before its area
    // is read.
    ASSERT_TRUE(waitFor([&] { return mode() && mode()->area() == SingleFileWorkspace::Area::workspace; }));
    EXPECT_EQ(model().mode(), AppState::Mode::subtitles);
    EXPECT_EQ(mode()->summaryLabel()->text(), QStringLiteral("1280×720 · 00:08"));
    screenshot(QStringLiteral("1-opened"));

    // "生成字幕" on this computer: three cues.
    auto *generate = mode()->importBar()->findChild<QAbstractButton *>(QStringLiteral("generate"));
    ASSERT_TRUE(generate);
    QTest::mouseClick(generate, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return mode()->importBar()->localSheet() && mode()->importBar()->localSheet()->isVisible(); }));
    LocalTranscribeSheet *sheet = mode()->importBar()->localSheet();
    ASSERT_TRUE(sheet->isChosenModelReady());
    screenshot(QStringLiteral("2-generate-sheet"));
    QPushButton *start = nullptr;
    // Several buttons can bear the name "primary", so only one that is visible is taken. If more
    // than one were visible, the last would win; if none is, the assert below stops the test.
    for (QPushButton *button : sheet->findChildren<QPushButton *>(QStringLiteral("primary")))
        if (button->isVisible())
            start = button;
    ASSERT_TRUE(start);
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return document() && document()->cues().size() == 3; }));
    EXPECT_EQ(document()->cues()[1].text, QStringLiteral("今天天气很好"));
    screenshot(QStringLiteral("3-generated"));
    // The sheet may or may not still exist once the cues arrive. It is rejected only if present,
    // and the wait that follows accepts both a deleted and a hidden sheet.
    if (mode()->importBar()->localSheet())
        mode()->importBar()->localSheet()->reject();
    ASSERT_TRUE(waitFor([&] { return !mode()->importBar()->localSheet() || !mode()->importBar()->localSheet()->isVisible(); }));
    EXPECT_TRUE(mode()->exportVideoButton()->isVisible()) << "压制视频 comes with the cues";

    // A text changed in the cue editor.
    SubtitleState *doc = document();
    // Cues are selected by id, not by row. The doc pointer taken here serves the rest of the test,
    // which therefore must not replace the document further down.
    doc->cueListView().selectCue(doc->cues()[0].id, false, false);
    ASSERT_TRUE(waitFor([&] { return mode()->cueEditor()->showsEditor(); }));
    QPlainTextEdit *original = mode()->cueEditor()->originalEditor();
    original->setFocus();
    // With everything selected, the first typed character replaces the old text; otherwise the new
    // words would be mixed into it.
    original->selectAll();
    QTest::keyClicks(original, QStringLiteral("Hello everyone"));
    // The wait reads the document and not the editor, so it proves that the typing reached the cue
    // itself.
    ASSERT_TRUE(waitFor([&] { return doc->cues()[0].text == QStringLiteral("Hello everyone"); }));
    screenshot(QStringLiteral("4-edited"));

    // A merge of the last two and its Ctrl+Z.
    mode()->subtitlePanel()->setFocus();
    doc->cueListView().selectCue(doc->cues()[1].id, false, false);
    // The true in this second call keeps the cue selected just before, so that the merge has two
    // cues to join and three become two.
    doc->cueListView().selectCue(doc->cues()[2].id, true, false);
    mode()->subtitlePanel()->shortcut(SubtitlePanelView::Shortcut::mergeSelected)->trigger();
    ASSERT_TRUE(waitFor([&] { return doc->cues().size() == 2; }));
    screenshot(QStringLiteral("5-merged"));
    // The keys go to the panel once the cue text is no longer being typed in.
    ASSERT_TRUE(waitFor([&] { return !doc->isEditingText(); }));
    ASSERT_TRUE(mode()->subtitlePanel()->shortcut(SubtitlePanelView::Shortcut::undo)->isEnabled());
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window())) << "the sheet gave the window back";
    // Keys are sent to the widget that has the focus, as a real keyboard would do, and to the
    // window when nothing has it.
    QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : window();
    QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return doc->cues().size() == 3; }));
    EXPECT_EQ(doc->cues()[2].text, QStringLiteral("我们出去走走"));
    // The earlier edit has to survive: one Ctrl+Z takes back the merge alone, not the typing that
    // came before it.
    EXPECT_EQ(doc->cues()[0].text, QStringLiteral("Hello everyone"));
    screenshot(QStringLiteral("6-merge-undone"));

    // "自定义 OpenAI 兼容接口" with the loopback Base URL and a key entered in "API 设置", then
    // "翻译全部": the translations in the table.
    QTest::mouseClick(mode()->subtitlePanel()->commandBar()->tab(SubtitleCommandCategory::translation), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return shown<Dropdown>("subtitleProviderDropdown") != nullptr; }));
    auto *providers = shown<Dropdown>("subtitleProviderDropdown");
    // The menu is never opened on screen. It is filled here and its action triggered directly, so
    // no popup has to be handled.
    providers->rebuildMenu();
    for (QAction *action : providers->menu()->actions())
        if (action->objectName() == QStringLiteral("provider.") + rawValue(TranslationProviderID::customOpenAICompatible))
            action->trigger();
    // The loop above passes silently when no action bears the name, so the choice is checked
    // before anything relies on it. The language menu below gets the same check.
    ASSERT_EQ(doc->translationRun().selectedProvider(), TranslationProviderID::customOpenAICompatible);
    // Into English: into Chinese with 只转字形 these cues would be converted on this computer.
    auto *languages = shown<Dropdown>("subtitleTargetLanguageDropdown");
    languages->rebuildMenu();
    for (QAction *action : languages->menu()->actions())
        if (action->objectName() == QStringLiteral("language.en"))
            action->trigger();
    ASSERT_EQ(doc->translationRun().targetLanguageName(), QStringLiteral("English"));
    QTest::mouseClick(shown<SubtitleCommandButton>("subtitleAPISettings"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return settingsSheet() != nullptr; }));
    QDialog *settings = settingsSheet();
    QTest::keyClicks(named<QLineEdit>(*settings, "credentialBaseURL"), provider.server.baseUrl() + QStringLiteral("/v1"));
    QTest::keyClicks(named<QLineEdit>(*settings, "credentialModelName"), QStringLiteral("qwen"));
    QTest::keyClicks(named<QLineEdit>(*settings, "credentialAPIKey"), QStringLiteral("sk-window-run"));
    screenshot(QStringLiteral("7-api-settings"));
    QTest::mouseClick(named<QPushButton>(*settings, "apiSettingsSave"), Qt::LeftButton);
    // The closed sheet is the sign that saving is over; settings is not used after this.
    ASSERT_TRUE(waitFor([&] { return settingsSheet() == nullptr; }));
    QTest::mouseClick(shown<SubtitleCommandButton>("subtitleTranslateAll"), Qt::LeftButton);
    // Both conditions are needed: cues may receive their translations before the run as a whole
    // has ended, and the steps below need a run that is over.
    ASSERT_TRUE(waitFor([&] {
        for (const SubtitleCue &cue : doc->cues())
            if (!cue.translatedText)
                return false;
        return !doc->translationRun().isTranslating();
    }));
    EXPECT_EQ(doc->cues()[1].translatedText, QStringLiteral("T:今天天气很好"));
    // Guards the next line, since first() must not be called on an empty list.
    ASSERT_FALSE(provider.server.requests().isEmpty());
    // The key typed into the settings sheet has to arrive as the bearer token of the request.
    EXPECT_EQ(provider.server.requests().first().header("authorization"), QByteArray("Bearer sk-window-run"));
    screenshot(QStringLiteral("8-translated"));

    // A translation typed over in the cue editor, then "翻译全部" again: the
    // run asks first, and 取消 keeps the typed text without a request.
    doc->cueListView().selectCue(doc->cues()[1].id, false, false);
    ASSERT_TRUE(waitFor([&] { return mode()->cueEditor()->showsEditor(); }));
    QPlainTextEdit *translation = mode()->cueEditor()->translationEditor();
    translation->setFocus();
    translation->selectAll();
    QTest::keyClicks(translation, QStringLiteral("The weather is lovely today"));
    ASSERT_TRUE(waitFor([&] { return doc->cues()[1].translatedText == QStringLiteral("The weather is lovely today"); }));
    mode()->subtitlePanel()->setFocus();
    ASSERT_TRUE(waitFor([&] { return !doc->isEditingText(); }));
    // The baseline for showing that a cancelled run sends nothing: the count must be the same
    // after the click.
    const qsizetype requestsBefore = provider.server.requests().size();
    // Forgets earlier questions, so that kinds() below lists only what this click asks.
    prompts->asked.clear();
    prompts->confirmAnswers = {false};
    QTest::mouseClick(shown<SubtitleCommandButton>("subtitleTranslateAll"), Qt::LeftButton);
    // Checked without a wait, because the question has to be asked and answered within the click
    // itself.
    ASSERT_EQ(prompts->kinds(), QStringList{QStringLiteral("confirm")}) << "the run did not ask first";
    EXPECT_TRUE(prompts->asked.first().destructive);
    EXPECT_FALSE(doc->translationRun().isTranslating());
    EXPECT_EQ(doc->cues()[1].translatedText, QStringLiteral("The weather is lovely today"));
    EXPECT_EQ(provider.server.requests().size(), requestsBefore);

    // Agreed: the run replaces it, and one Ctrl+Z brings the typed text back.
    prompts->confirmAnswers = {true};
    QTest::mouseClick(shown<SubtitleCommandButton>("subtitleTranslateAll"), Qt::LeftButton);
    // The text is compared as well as the running flag, because that flag is also false before a
    // run has begun and would let the wait end too early.
    ASSERT_TRUE(waitFor([&] {
        return doc->cues()[1].translatedText == QStringLiteral("T:今天天气很好") &&
               !doc->translationRun().isTranslating();
    }));
    screenshot(QStringLiteral("8b-translated-again"));
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    focused = QApplication::focusWidget() ? QApplication::focusWidget() : window();
    QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return doc->cues()[1].translatedText == QStringLiteral("The weather is lovely today"); }));
    // The first run wrote this translation. Had the undo reached back past the second run, it
    // would be missing here.
    EXPECT_EQ(doc->cues()[0].translatedText, QStringLiteral("T:Hello everyone")) << "one step took back one run";
    EXPECT_EQ(doc->cues()[0].text, QStringLiteral("Hello everyone"));
    screenshot(QStringLiteral("8c-run-undone"));

    // "导出字幕" as SRT: the texts on disk.
    const QString srt = folder.filePath(QStringLiteral("talk.srt"));
    // Set before the export starts, because this path stands in for the user's choice in the save
    // dialog.
    prompts->saveAnswers = {QUrl::fromLocalFile(srt)};
    const QList<SubtitleFileExport::Entry> entries = SubtitleFileExport::entries();
    const auto entry = std::find_if(entries.cbegin(), entries.cend(), [](const SubtitleFileExport::Entry &candidate) {
        return candidate.format == SubtitleFileExport::Format::srt;
    });
    // The iterator is dereferenced on the next line, which is not allowed for cend().
    ASSERT_NE(entry, entries.cend());
    mode()->importBar()->exportEntry(*entry);
    ASSERT_TRUE(waitFor([&] { return QFile::exists(srt); }));
    const QString written = QString::fromUtf8(testsupport::readFile(srt));
    // Looks for the texts anywhere in the file, so numbering and time stamps are not covered. The
    // first text is the edited one, which shows that the export uses the current document.
    for (const char *text : {"Hello everyone", "今天天气很好", "我们出去走走"})
        EXPECT_TRUE(written.contains(QString::fromUtf8(text))) << text;
    screenshot(QStringLiteral("9-exported-srt"));

    // "压制视频" with 软字幕: the queued output carries a subtitle track with the texts.
    QTest::mouseClick(mode()->exportVideoButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return exportSheet() != nullptr; }));
    QTest::mouseClick(named<QPushButton>(*exportSheet(), "exportOutputSoft"), Qt::LeftButton);
    const QString soft = folder.filePath(QStringLiteral("talk_soft.mp4"));
    prompts->saveAnswers = {QUrl::fromLocalFile(soft)};
    screenshot(QStringLiteral("10-export-soft"));
    QTest::mouseClick(named<QPushButton>(*exportSheet(), "exportStartButton"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return model().queue().jobs().size() == 1; }));
    QTest::mouseClick(named<QPushButton>(*exportSheet(), "exportDoneButton"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return exportSheet() == nullptr; }));
    ASSERT_TRUE(waitFor([&] { return queueFinished(); }));
    // A finished queue can also hold a failed job, so success is checked separately and the job's
    // log is printed if it is missing.
    ASSERT_TRUE(model().queue().jobs()[0]->status().is<TranscodeJobStatus::Succeeded>())
        << model().queue().jobs()[0]->status().logText().toStdString();
    // The selection is limited to subtitle streams, so exactly one such stream gives exactly this
    // word, and none gives an empty answer.
    EXPECT_EQ(ffprobeValue(soft, {"-select_streams", "s", "-show_entries", "stream=codec_type"}), QStringLiteral("subtitle"));
    const QString track = subtitleTrackText(soft);
    for (const char *text : {"Hello everyone", "今天天气很好", "我们出去走走"})
        EXPECT_TRUE(track.contains(QString::fromUtf8(text))) << text << "\n" << track.toStdString();
    screenshot(QStringLiteral("11-soft-queued"));

    // With 烧录 and 720p: a 720-line video whose bottom band is not the source's.
    QTest::mouseClick(mode()->exportVideoButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return exportSheet() != nullptr; }));
    QTest::mouseClick(named<QPushButton>(*exportSheet(), "exportOutputBurn"), Qt::LeftButton);
    QTest::mouseClick(named<QPushButton>(*exportSheet(), "exportResolution720"), Qt::LeftButton);
    const QString burned = folder.filePath(QStringLiteral("talk_burned.mp4"));
    prompts->saveAnswers = {QUrl::fromLocalFile(burned)};
    screenshot(QStringLiteral("12-export-burn"));
    QTest::mouseClick(named<QPushButton>(*exportSheet(), "exportStartButton"), Qt::LeftButton);
    // The finished soft-subtitle job stays in the list, so the new one makes two and sits at index
    // 1.
    ASSERT_TRUE(waitFor([&] { return model().queue().jobs().size() == 2; }));
    QTest::mouseClick(named<QPushButton>(*exportSheet(), "exportDoneButton"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return exportSheet() == nullptr; }));
    ASSERT_TRUE(waitFor([&] { return queueFinished(); }));
    ASSERT_TRUE(model().queue().jobs()[1]->status().is<TranscodeJobStatus::Succeeded>())
        << model().queue().jobs()[1]->status().logText().toStdString();
    EXPECT_EQ(ffprobeValue(burned, {"-select_streams", "v:0", "-show_entries", "stream=height"}), QStringLiteral("720"));
    // The first cue is on screen at 1 s, at the bottom of the picture.
    const QImage out = testsupport::decodedFrame(burned, 1.0, folder.filePath(QStringLiteral("out.png")), QSize(1280, 720));
    // The source frame is taken at the same second and in the same size as the burned one, so the
    // pixels can be compared one to one.
    const QImage in = testsupport::decodedFrame(clip, 1.0, folder.filePath(QStringLiteral("in.png")), QSize(1280, 720));
    ASSERT_FALSE(out.isNull() || in.isNull());
    // Rows 540 to 720 are the bottom quarter of the picture, 180 × 1280 = 230,400 pixels. More
    // than 300 of them have to differ for the text to count as drawn.
    EXPECT_GT(testsupport::differingPixels(out, in, 540, 720), 300);
    screenshot(QStringLiteral("13-burn-queued"));
}

// The cut of the same clip in the window's 剪辑 mode: split twice at the
// pointer, the middle deleted with Backspace, the remaining split point
// dragged. The deleted footage stays out, and Ctrl+Z takes back the drag,
// then the delete.
TEST_F(SubtitleWindowRun, DraggingASplitPointAfterARippleDeleteKeepsTheDeletedFootageOut)
{
    model().importURLs({QUrl::fromLocalFile(clip)});
    // Edit mode is entered only after the clip's metadata has been read.
    ASSERT_TRUE(waitFor([&] { return model().selectedItem() && model().selectedItem()->metadata; }));
    model().enterMode(AppState::Mode::edit);
    // Looked up anew at each call, since the cast gives null until the edit workspace is in place.
    const auto workspace = [&] { return qobject_cast<SingleFileWorkspace *>(window()->rootView()->modeWorkspace()); };
    ASSERT_TRUE(waitFor([&] { return workspace() && workspace()->editPanel(); }));
    EditPanelView *panel = workspace()->editPanel();
    CutFilmStrip *strip = panel->filmStrip();
    const auto summary = [&] { return panel->findChild<QLabel *>(QStringLiteral("summary"))->text(); };
    // Sends a mouse event to the strip at a horizontal position. The button argument is the one
    // that caused the event, while buttons are those held down afterwards: a drag move has no
    // causing button but the left one held, and a release has it the other way round.
    const auto send = [&](QEvent::Type type, double x, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF at = strip->pointAt(x);
        QMouseEvent event(type, at, strip->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(strip, &event);
    };
    // The layout is asked at each call, so a position still fits after the segments have changed.
    const auto secondsX = [&](double seconds) { return panel->stripLayout().xForTime(seconds); };
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));

    // The pointer at 2 s and at 5 s, Ctrl+B each time.
    for (const double at : {2.0, 5.0}) {
        // The move without a button places the pointer, which is where Ctrl+B then splits. The 8 s
        // clip becomes 0–2 and 2–8, then 0–2, 2–5 and 5–8.
        send(QEvent::MouseMove, secondsX(at), Qt::NoButton, Qt::NoButton);
        const qsizetype before = panel->editState().segments().size();
        QTest::keyClick(window(), Qt::Key_B, Qt::ControlModifier);
        ASSERT_TRUE(waitFor([&] { return panel->editState().segments().size() == before + 1; }));
    }
    // A click on the middle, then Backspace.
    send(QEvent::MouseButtonPress, secondsX(3.5), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, secondsX(3.5), Qt::LeftButton, Qt::NoButton);
    // 3.5 s lies within 2–5, the second of the three parts, so index 1 must be selected before
    // Backspace is pressed.
    ASSERT_EQ(panel->editState().selectedSegmentID(), panel->editState().segments()[1].id);
    QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : window();
    QTest::keyClick(focused, Qt::Key_Backspace);
    // What remains is 0–2 and 5–8, so 2 + 3 = 5 s, the length the summary must give.
    ASSERT_EQ(panel->editState().segments().size(), 2);
    // Gone from the list, and still counted: the summary says what was deleted.
    EXPECT_EQ(summary(), QStringLiteral("剪辑后 00:05 · 已删除 1 段"));
    screenshot(QStringLiteral("cut-1-middle-deleted"));

    // The handle dragged 1 s to the right: the right part loses a second.
    const double handle = panel->stripLayout().handleX(0) + 1;
    // The strip's width is taken to stand for the clip's full 8 s even after the delete. If it
    // stood for only the 5 s left, this distance would be 0.625 s and the summary below would not
    // match.
    const double oneSecond = strip->stripWidth() / 8;
    send(QEvent::MouseButtonPress, handle, Qt::LeftButton, Qt::LeftButton);
    // Five moves of 0.2 s each with the button held, like a drag by hand. They must count as one
    // undo step, because a single Ctrl+Z below takes back the whole second.
    for (int step = 1; step <= 5; ++step)
        send(QEvent::MouseMove, handle + oneSecond * step / 5, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, handle + oneSecond, Qt::LeftButton, Qt::NoButton);
    // The left part keeps its 2 s and the right one shrinks from 3 s to 2 s. The trimmed second
    // does not count as another deleted part.
    EXPECT_EQ(summary(), QStringLiteral("剪辑后 00:04 · 已删除 1 段"));
    // Each part must end by 2 s or begin at 5 s or later; one reaching into the gap would mean
    // deleted footage had returned. The small tolerance absorbs floating-point rounding.
    for (const EditSegment &segment : panel->editState().segments())
        EXPECT_TRUE(segment.end <= 2 + 1e-6 || segment.start >= 5 - 1e-6) << "nothing of 2..5 is back";
    screenshot(QStringLiteral("cut-2-joint-dragged"));

    focused = QApplication::focusWidget() ? QApplication::focusWidget() : window();
    QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
    // The length is what tells the undo has happened, since the number of parts is two both before
    // and after the drag.
    ASSERT_TRUE(waitFor([&] { return summary() == QStringLiteral("剪辑后 00:05 · 已删除 1 段"); }));
    EXPECT_EQ(panel->editState().segments().size(), 2) << "the drag undone, the delete kept";
    QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
    // The second Ctrl+Z brings the middle part back, so the lengths add up to 2 + 3 + 3 = 8 s
    // again and the count of deleted parts returns to zero.
    ASSERT_TRUE(waitFor([&] { return panel->editState().segments().size() == 3; }));
    EXPECT_EQ(summary(), QStringLiteral("剪辑后 00:08 · 已删除 0 段"));
}

} // namespace
