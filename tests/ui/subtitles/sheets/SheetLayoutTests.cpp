/*
 * Opens the dialogs one after another for each combination of theme and language, measures their
 * layout and saves a screenshot. A test calls showWindow for a look, opens a sheet through the
 * panel's state, the application state or directly, and passes it to check. The window, its panel
 * and the download store are rebuilt for each look, while the application state, document and
 * player last for the whole test. Theme and language are process-wide, so they are set before
 * widgets are built and put back in TearDown.
 */
#include "NoBusSleepInhibitor.h"
// Every sheet and alert of the subtitle mode, in both themes and in each
// interface language, laid out in the window's own style: nothing sticks
// out, covers something else or is cut. Each look leaves a picture behind.
#include "FakeMediaPlayer.h"
#include "ModelTestEnvironment.h"
#include "SheetTestKit.h"
#include "ShellHarness.h"

#include "app/AppState.h"
#include "app/ThemeKind.h"
#include "app/ThemePalette.h"
#include "models/LocalModelStore.h"
#include "recognition/LocalTranscriber.h"
#include "services/AppLanguage.h"
#include "services/Localization.h"
#include "services/SettingsStore.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/subtitles/panel/SubtitlePanelView.h"
#include "ui/subtitles/emptyeditor/SubtitleEmptyEditorView.h"
#include "ui/subtitles/recognition/LocalTranscribeSheet.h"
#include "ui/subtitles/state/SubtitlePanelState.h"
#include "ui/subtitles/translation/SubtitleTranslationEnvironment.h"
#include "ui/widgets/DialogPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <mutex>

namespace {

using testsupport::noBusInhibitor;

// The name identifies the look in failure messages and in picture names such as
// "sheet-export-dark-en", so it has to be unique among the looks.
struct Look {
    ThemeKind theme;
    AppLanguage language;
    const char *name;
};

// Two themes times three languages, six looks in all. The tests walk through this table, so a new
// entry is picked up by each of them.
const Look looks[] = {
    {ThemeKind::softGray, AppLanguage::zhHans, "soft-hans"}, {ThemeKind::dark, AppLanguage::zhHans, "dark-hans"},
    {ThemeKind::softGray, AppLanguage::zhHant, "soft-hant"}, {ThemeKind::dark, AppLanguage::zhHant, "dark-hant"},
    {ThemeKind::softGray, AppLanguage::en, "soft-en"},       {ThemeKind::dark, AppLanguage::en, "dark-en"},
};

// Downloads that fail once with a long message, then hang until cancelled:
// the failed sheet, then the one retrying.
struct FlakyDownloads {
    // Guards the attempt counts, because the download function runs away from the interface
    // thread. Both members stand before the store so that they are destroyed after it: its
    // function reaches them through the captured this pointer.
    std::mutex mutex;
    QHash<LocalModelID, int> attempts;
    LocalModelStore store{[this](LocalModelID id, LocalDownloadProgress &progress,
                                 const DownloadCancellation &cancellation) -> std::optional<DownloadError> {
                              // The count is read and raised under the lock, in a block of its own
                              // so that the lock is released before the long wait below. A model
                              // not seen before starts at 0, so its first call gets 0 and the next
                              // one 1; the failure is therefore counted per model.
                              int attempt = 0;
                              {
                                  std::lock_guard lock(mutex);
                                  attempt = attempts[id]++;
                              }
                              // Reported before the outcome is decided, so the failing and the
                              // hanging attempt both stand at 420 of 1000 million bytes, or 42%.
                              progress.setTotal(1'000'000'000);
                              progress.setCurrent(420'000'000);
                              if (attempt == 0)
                                  return DownloadError::withMessage(QStringLiteral(
                                      "下载失败：连接被服务器重置，已经自动重试 3 次仍然不行。请检查网络或代理设置后再试一次。"));
                              // Holds the sheet in its downloading state for as long as the test
                              // needs to measure it. It ends only through cancellation, so a test
                              // that starts a second attempt has to cancel it.
                              while (!cancellation.isCancelled())
                                  QThread::msleep(5);
                              return DownloadError::cancellation();
                          },
                          &noBusInhibitor(), [](KlemvoLogger::Level, const QString &) {}};
};

// Shared setup for the layout tests. It owns what the panel refers to and offers the steps they
// have in common: build a window, find the open dialog, check it.
class SheetLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = harness.make();
        // The first two cues overlap by 0.2 s (1.8 to 2.0) and the second lasts just 0.4 s, which
        // gives the sheets that look for timing problems something to report. Only the first has a
        // translation.
        document.setCues({SubtitleCue::make(0.5, 2.0, u"第一句字幕，比较长的一句话用来看换行"_qs, u"The first line"_qs),
                          SubtitleCue::make(1.8, 2.2, u"重叠而且很短"_qs),
                          SubtitleCue::make(6.0, 8.0, u"第三句"_qs, std::nullopt, true)});
    }

    void TearDown() override
    {
        // Dialogs are closed while the window they belong to still exists. The language and theme
        // are reset afterwards, so that later tests in the same process start from the usual ones.
        sheettest::rejectOpenDialogs();
        window.reset();
        AppLanguage::apply(AppLanguage::zhHans);
        app->setTheme(ThemeKind::softGray);
    }

    // The window as the application styles it, with the panel of one file.
    void showWindow(const Look &look)
    {
        sheettest::rejectOpenDialogs();
        // The old window goes before the store is replaced below, because its panel still holds a
        // pointer to that store.
        window.reset();
        // The theme must be set before the style sheet and palette are made, since both are
        // computed from ThemePalette::current(). The language likewise comes before the panel is
        // built, so that its texts are created in that language.
        app->setTheme(look.theme);
        AppLanguage::apply(look.language);
        // A new store also starts the attempt counts again, so the first download fails in each
        // look and not just in the first one.
        downloads = std::make_unique<FlakyDownloads>();
        window = std::make_unique<QWidget>();
        window->setStyleSheet(themepalette::styleSheet(ThemePalette::current()));
        window->setPalette(themepalette::toQPalette(ThemePalette::current()));
        auto *column = new QVBoxLayout(window.get());
        MediaMetadata metadata;
        metadata.width = 1280;
        metadata.height = 720;
        metadata.duration = 10;
        metadata.isPlayable = true;
        const MediaItem item{QUuid::createUuid(), QUrl::fromLocalFile(QStringLiteral("/m/clip.mp4")), metadata,
                             std::nullopt};
        // Owned by the window once it is in the layout. The plain pointer kept in the fixture is
        // valid until the window is reset.
        panel = new SubtitlePanelView(*app, item, document, &player);
        SubtitleTranslationEnvironment environment;
        environment.models = &downloads->store;
        environment.downloadSheetDelay = std::chrono::milliseconds(0);
        panel->setTranslationEnvironment(environment);
        column->addWidget(panel, 1);
        window->resize(1280, 820);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The dialog now open over the window, once it is laid out.
    QDialog *openSheet()
    {
        // Searches the application's top-level widgets, so it finds a dialog no matter who opened
        // it. The main window is a plain QWidget and does not match. If several dialogs are
        // visible the last one found wins, which is why tests close one before opening the next.
        // Returns null when none appears in time.
        QDialog *found = nullptr;
        sheettest::waitFor([&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
                    found = dialog;
            return found != nullptr;
        });
        // Showing a dialog can post further events, and handling those can post more. A few turns
        // let them settle, and the layout requests still waiting are then delivered to all
        // widgets, so that the sizes measured are final.
        for (int turn = 0; turn < 4; ++turn)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return found;
    }

    void check(QWidget &sheet, const Look &look, const char *name)
    {
        // Tests change a sheet after opening it, by typing or by moving to another page, so
        // pending layout work is flushed again before measuring.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QStringList faults = sheettest::layoutFaults(sheet);
        // Expected, not asserted, so that one faulty sheet still gets its picture and the
        // remaining sheets and looks are still checked.
        EXPECT_TRUE(faults.isEmpty()) << name << " " << look.name << ":\n  " << faults.join(u"\n  "_qs).toStdString();
        EXPECT_TRUE(sheettest::screenshot(sheet, QStringLiteral("sheet-%1-%2").arg(QString::fromLatin1(name),
                                                                                  QString::fromLatin1(look.name))));
    }

    // Gives null while the sheet has no such button. The tests use that to wait for a page change
    // as well as to find what to click.
    QPushButton *button(QWidget &sheet, const char *name)
    {
        return sheettest::named<QPushButton>(sheet, name);
    }

    // The order matters: members are destroyed from the last to the first, so the window and its
    // panel go before the player, document, store and application state they refer to.
    shelltest::ModelHarness harness;
    std::unique_ptr<AppState> app;
    ScopedModelEnvironment models;
    std::unique_ptr<FlakyDownloads> downloads;
    SubtitleState document;
    FakeMediaPlayer player;
    std::unique_ptr<QWidget> window;
    SubtitlePanelView *panel = nullptr;
};

TEST_F(SheetLayout, ThePanelsSheetsAndAlertsFitTheirTextsInEveryLook)
{
    struct Sheet {
        const char *name;
        // Sets the state that makes the panel show the sheet, so the test also covers the panel
        // reacting to it and not just the sheet on its own.
        std::function<void(SubtitlePanelState &)> open;
    };
    const QList<Sheet> sheets = {
        {"quality-check", [](SubtitlePanelState &s) { s.setShowQualityCheckSheet(true); }},
        {"fps-convert", [](SubtitlePanelState &s) { s.setShowFPSConvertSheet(true); }},
        {"shift-time", [](SubtitlePanelState &s) { s.setShowShiftTimeSheet(true); }},
        {"find-replace", [](SubtitlePanelState &s) { s.setShowFindReplaceSheet(true); }},
        {"manual-split", [this](SubtitlePanelState &s) { s.setManualSplitTarget(document.cues().first()); }},
        {"timeline-fix", [](SubtitlePanelState &s) {
             s.setTimelineFixMessage(verbatimMessage(u"已调整 1 行；另有 1 行重叠太多，无法自动调整，请手动修改。"_qs));
         }},
        {"translation-clear", [](SubtitlePanelState &s) { s.setPendingTranslationClearAction([] {}); }},
    };
    for (const Look &look : looks) {
        showWindow(look);
        for (const Sheet &sheet : sheets) {
            SCOPED_TRACE(std::string(sheet.name) + " " + look.name);
            sheet.open(panel->panelState());
            QDialog *open = openSheet();
            ASSERT_NE(open, nullptr);
            // Typed in before the check so that the sheet is measured with a search under way. The
            // first cue contains this word, so there is a match.
            if (std::string(sheet.name) == "find-replace")
                sheettest::named<QLineEdit>(*open, "query")->insert(u"字幕"_qs);
            check(*open, look, sheet.name);
            open->reject();
            // The dialog has to be gone before the next one is opened, or openSheet could return
            // the old one and the wrong sheet would be checked.
            ASSERT_TRUE(sheettest::waitFor([&] { return !open->isVisible() || open->isHidden(); }));
            sheettest::rejectOpenDialogs();
        }
    }
}

TEST_F(SheetLayout, TheOfflineModelSheetStaysInOnePieceWhenItFailsAndRetries)
{
    for (const Look &look : looks) {
        SCOPED_TRACE(look.name);
        // Builds a store with no attempts behind it. The steps below rely on that: the first click
        // must fail and the second must hang.
        showWindow(look);
        panel->panelState().setShowHyMT2DownloadSheet(true);
        QDialog *sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
        check(*sheet, look, "offline-model");

        QTest::mouseClick(button(*sheet, "primary"), Qt::LeftButton);
        // The failure arrives from another thread and the page is changed for it, so the test
        // waits for the message and then for the button before using either.
        ASSERT_TRUE(sheettest::waitFor([&] { return sheettest::named<QLabel>(*sheet, "failureLine") != nullptr; }));
        ASSERT_TRUE(sheettest::waitFor([&] { return button(*sheet, "primary") != nullptr; }));
        check(*sheet, look, "offline-model-failed");

        // The same button now starts the second attempt, which stays at 42% until it is cancelled
        // and so leaves time to measure the progress page.
        QTest::mouseClick(button(*sheet, "primary"), Qt::LeftButton);
        ASSERT_TRUE(sheettest::waitFor([&] { return sheettest::named<QProgressBar>(*sheet, "downloadProgress") != nullptr; }));
        check(*sheet, look, "offline-model-retrying");
        QTest::mouseClick(button(*sheet, "cancelDownloads"), Qt::LeftButton);
        // Waits until the sheet has handled the cancellation and offers its start button again,
        // before the next look replaces the store.
        ASSERT_TRUE(sheettest::waitFor([&] { return button(*sheet, "primary") != nullptr; }));
        sheettest::rejectOpenDialogs();
    }
}

TEST_F(SheetLayout, TheGenerateSheetIsItsOwnPaneAndItsDownloadStaysInOnePiece)
{
    for (const Look &look : looks) {
        SCOPED_TRACE(look.name);
        showWindow(look);
        LocalTranscribeSheet::Dependencies dependencies;
        // The sheet shares the failing store, so its download page goes through the same sequence
        // as the offline model sheet: fail once, then hang until cancelled.
        dependencies.store = &downloads->store;
        dependencies.defaults = &harness.defaults;
        dependencies.makeTranscriber = [] { return std::make_unique<LocalTranscriber>(); };
        auto *sheet = new LocalTranscribeSheet(QStringLiteral("/m/clip.mp4"), [](const auto &) {}, {}, dependencies,
                                               window.get());
        // The sheet deletes itself when closed at the end of the loop, so the pointer must not be
        // used after that.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        check(*sheet, look, "generate");
        // The pane is told apart from the window under it by its own outline.
        const QImage picture = sheet->grab().toImage();
        // Samples the leftmost column halfway down. The height comes from the picture itself, so
        // the position is right on scaled displays too. Without an outline this pixel would have
        // the panel's own colour.
        EXPECT_NE(picture.pixelColor(0, picture.height() / 2), ThemePalette::current().panel);

        // The model is not there yet: the download page first, then its own start.
        QTest::mouseClick(button(*sheet, "primary"), Qt::LeftButton);
        ASSERT_TRUE(sheettest::waitFor([&] { return sheettest::named<QWidget>(*sheet, "download") != nullptr; }));
        ASSERT_TRUE(sheettest::waitFor([&] { return button(*sheet, "primary") != nullptr; }));
        check(*sheet, look, "generate-download");
        // The first click only led to the download page; this one starts attempt 0, which fails,
        // and the click after it starts attempt 1.
        QTest::mouseClick(button(*sheet, "primary"), Qt::LeftButton);
        ASSERT_TRUE(sheettest::waitFor([&] { return sheettest::named<QLabel>(*sheet, "failureLine") != nullptr; }));
        ASSERT_TRUE(sheettest::waitFor([&] { return button(*sheet, "primary") != nullptr; }));
        check(*sheet, look, "generate-download-failed");

        QTest::mouseClick(button(*sheet, "primary"), Qt::LeftButton);
        ASSERT_TRUE(sheettest::waitFor([&] { return sheettest::named<QProgressBar>(*sheet, "downloadProgress") != nullptr; }));
        check(*sheet, look, "generate-download-retrying");
        QTest::mouseClick(button(*sheet, "cancelDownloads"), Qt::LeftButton);
        ASSERT_TRUE(sheettest::waitFor([&] { return button(*sheet, "primary") != nullptr; }));
        sheet->close();
    }
}

TEST_F(SheetLayout, TheReplacePromptAndTheExportSheetFitInEveryLook)
{
    for (const Look &look : looks) {
        SCOPED_TRACE(look.name);
        showWindow(look);
        // This sheet is opened through the application state and not through the panel's state
        // like the others.
        app->setSubtitleExportSheetPresented(true);
        QDialog *exportSheet = openSheet();
        ASSERT_NE(exportSheet, nullptr);
        check(*exportSheet, look, "export");
        exportSheet->reject();
        sheettest::rejectOpenDialogs();

        DialogPrompts prompts([this] { return window.get(); });
        // confirmDestructive does not return until the prompt is answered, so the check has to be
        // queued beforehand and runs in the prompt's own event loop. Capturing by reference works
        // because the call ends within this loop pass.
        QTimer::singleShot(0, [&] {
            QDialog *prompt = openSheet();
            if (!prompt)
                return;
            check(*prompt, look, "replace-prompt");
            prompt->reject();
        });
        // Rejecting the prompt must count as a no. The texts are looked up here, after showWindow
        // has set the language, so the prompt is measured in the language of the look.
        EXPECT_FALSE(prompts.confirmDestructive(localized("替换当前字幕？"), localized("当前字幕里的改动会丢失，且无法撤销。"),
                                                localized("替换"), localized("取消")));
    }
}

TEST_F(SheetLayout, TheEmptyEditorShowsNoCutText)
{
    for (const Look &look : looks) {
        SCOPED_TRACE(look.name);
        showWindow(look);
        // showWindow was needed here for its theme and language. The window itself is dropped, and
        // with it the panel, since the empty editor is shown as a window of its own.
        window.reset();
        auto emptyEditor = std::make_unique<SubtitleEmptyEditorView>(*app);
        emptyEditor->setStyleSheet(themepalette::styleSheet(ThemePalette::current()));
        emptyEditor->setPalette(themepalette::toQPalette(ThemePalette::current()));
        emptyEditor->setAutoFillBackground(true);
        // The main window's default size less its toolbar.
        emptyEditor->resize(1280, 760);
        emptyEditor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(emptyEditor.get()));
        check(*emptyEditor, look, "empty-editor");

        // The rule under the dimmed command tabs is one colour from the
        // last tab to the pinned pills' end: nothing of the strip shows
        // through it.
        auto *bar = emptyEditor->findChild<QWidget *>(QStringLiteral("emptyEditorCommandBar"));
        ASSERT_NE(bar, nullptr);
        // The rule is recognised by its shape, a direct child one pixel high and wider than half
        // the bar. That relies on the layout being finished, which check has seen to above.
        QWidget *rule = nullptr;
        for (QWidget *child : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child->height() == 1 && child->width() > bar->width() / 2)
                rule = child;
        ASSERT_NE(rule, nullptr);
        const QImage shot = emptyEditor->grab().toImage();
        // Widget positions are in logical pixels but the image is in device pixels. At a ratio of
        // 2, x = 640 is read from image column 1280.
        const double ratio = shot.devicePixelRatio();
        // The scan starts half the bar's width along the rule and stops 12 pixels before its right
        // end. For a bar 1280 wide that means starting at 640.
        const QPoint left = rule->mapTo(emptyEditor.get(), QPoint(bar->width() / 2, 0));
        const QPoint right = rule->mapTo(emptyEditor.get(), QPoint(rule->width() - 12, 0));
        // The first pixel serves as the reference, so the test demands one even colour and does
        // not say which.
        const QRgb colour = shot.pixel(int(left.x() * ratio), int(left.y() * ratio));
        QStringList stray;
        // Collects the positions that differ instead of stopping at the first, so that the failure
        // message shows where and how widely the rule is interrupted.
        for (int x = left.x(); x <= right.x(); ++x)
            if (shot.pixel(int(x * ratio), int(left.y() * ratio)) != colour)
                stray << QString::number(x);
        EXPECT_TRUE(stray.isEmpty()) << "the rule is broken at x = " << stray.join(u", "_qs).toStdString();
    }
}

} // namespace
