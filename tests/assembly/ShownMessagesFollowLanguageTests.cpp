// Messages the application made while the interface was Simplified Chinese
// — a queued job's failure, a batch row's failure with its reason, the
// batch list's notice of what it left out, the translation check's keyring
// message — are written anew when the interface turns to English: nothing
// on screen keeps a Chinese word but the user's own file names.
#include "LaunchedApplication.h"
#include "KeyringSandbox.h"
#include "PaintedText.h"
#include "RecordingDesktopServices.h"
#include "TestSupport.h"

#include "app/AppState.h"
#include "app/LaunchRequest.h"
#include "assembly/ApplicationViews.h"
#include "batch/intake/BatchIntake.h"
#include "batch/list/BatchSubtitleManager.h"
#include "batch/run/BatchRunControl.h"
#include "media/MediaItem.h"
#include "services/AppLanguage.h"
#include "subtitles/text/SubtitleSoftPlan.h"
#include "transcode/common/TranscodeOperation.h"
#include "transcode/queue/QueueManager.h"
#include "transcode/queue/TranscodeJob.h"
#include "ui/shell/KlemvoApp.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/RootView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDBusConnection>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using assemblytest::waitFor;

using assemblytest::settle;

using assemblytest::shown;

// Every text a visible widget below `root` shows: label and button texts,
// and what the widgets paint themselves (the batch list's rows).
QStringList textsOnScreen(QWidget &root)
{
    QStringList texts;
    QList<QWidget *> widgets = root.findChildren<QWidget *>();
    widgets.prepend(&root);
    for (QWidget *widget : std::as_const(widgets)) {
        if (!widget->isVisible())
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts << label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts << button->text();
        for (const PaintedText &painted : paintedTexts(*widget))
            texts << painted.text;
    }
    return texts;
}

// The application as main() puts it together, on no session bus of its
// own, while the keyring calls go to a private bus with no keyring on it.
class ShownMessages : public ::testing::Test {
protected:
    // libsecret stays on the first bus it meets: one sandbox per process.
    static void SetUpTestSuite()
    {
        static std::unique_ptr<testsupport::KeyringSandbox> sandbox =
            std::make_unique<testsupport::KeyringSandbox>(false);
        keyring = sandbox.get();
    }

    void SetUp() override
    {
        if (!testsupport::haveFFmpeg())
            GTEST_SKIP() << "ffmpeg is not installed";
        ASSERT_TRUE(keyring && keyring->ready());
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        ASSERT_TRUE(QDir().mkpath(videos()));
        clip = QDir(videos()).filePath(QStringLiteral("讲座.mp4"));
        testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=15", "-f", "lavfi", "-i",
                                       "sine=frequency=440:sample_rate=48000", "-t", "2", "-c:v", "libx264",
                                       "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip});
        // A subtitle beside the video that holds no cue at all.
        testsupport::writeFile(QDir(videos()).filePath(QStringLiteral("讲座.srt")), QByteArray("\n\n"));

        app = assemblytest::launchedApplication();
        ASSERT_TRUE(waitFor([&] { return app->mainWindow() && app->mainWindow()->isVisible(); }));
        state().setAppLanguage(AppLanguage(AppLanguage::zhHans));
        window().resize(MainWindow::defaultWidth, MainWindow::defaultHeight);
        settle();
    }

    void TearDown() override
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
                dialog->reject();
        if (app) {
            state().setAppLanguage(AppLanguage(AppLanguage::zhHans));
            if (BatchSubtitleManager *batch = app->batchSubtitle()) {
                batch->run().stopCurrentRun();
                waitFor([batch] { return !batch->isBusy(); });
            }
            app->quit();
        }
        app.reset();
        settle();
    }

    AppState &state() { return *app->appState(); }
    QWidget &window() { return *app->mainWindow(); }
    BatchSubtitleManager &batch() { return *app->batchSubtitle(); }
    QString videos() const { return folder.filePath(QStringLiteral("videos")); }

    // The open queue popover, wherever the toolbar put it.
    QWidget *queuePopover()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            if (top->objectName() == QStringLiteral("queuePopover"))
                return top;
            if (QWidget *inside = top->findChild<QWidget *>(QStringLiteral("queuePopover")); inside && inside->isVisible())
                return inside;
        }
        return nullptr;
    }

    static testsupport::KeyringSandbox *keyring;
    QTemporaryDir folder;
    QString clip;
    std::unique_ptr<KlemvoApp> app;
};

testsupport::KeyringSandbox *ShownMessages::keyring = nullptr;

} // namespace

TEST_F(ShownMessages, MessagesMadeInChineseAreShownInEnglishAfterTheSwitch)
{
    // 1. A queued soft-subtitle job without cues fails in the queue.
    auto job = std::make_shared<TranscodeJob>(MediaItem::make(QUrl::fromLocalFile(clip)),
                                              QUrl::fromLocalFile(folder.filePath(QStringLiteral("out.mkv"))),
                                              TranscodeOperation::subtitle(SubtitleSoftPlan{}, QStringLiteral("mkv")),
                                              false);
    state().queue().enqueue(job);
    ASSERT_TRUE(waitFor([&] { return job->status().is<TranscodeJobStatus::Failed>(); }));

    // 2. The batch list: a folder with the video, then files that are not
    //    there and folders, which it leaves out and names.
    state().setShowingHome(false);
    state().enterMode(AppState::Mode::batchSubtitles);
    settle();
    batch().intake().scan(QUrl::fromLocalFile(videos()));
    ASSERT_TRUE(waitFor([&] { return batch().items().size() == 1 && !batch().intake().scanProgress(); }));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("a"))) && QDir().mkpath(folder.filePath(QStringLiteral("b"))));
    batch().intake().addFiles({QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone-1.mp4"))),
                               QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone-2.mp4"))),
                               QUrl::fromLocalFile(folder.filePath(QStringLiteral("a"))),
                               QUrl::fromLocalFile(folder.filePath(QStringLiteral("b")))});
    ASSERT_TRUE(waitFor([&] { return batch().intake().scanState().message.text().contains(QStringLiteral("gone-2.mp4")); }));

    // 3. Subtitles only, no translation: the empty subtitle fails its row,
    //    the reason inside the row's failure.
    BatchSubtitleStyle style = batch().style();
    style.subtitleMode = BilingualDisplayMode::originalOnly;
    batch().setStyle(style);
    batch().setSelectedIDs({batch().items().first().relativePath});
    batch().run().generateSubtitles();
    ASSERT_TRUE(waitFor([&] { return !batch().isBusy() && batch().items().first().stage.isFailed(); }));
    const QString rowFailure = batch().items().first().stage.message.text();
    EXPECT_TRUE(rowFailure.contains(QStringLiteral("文件里没有可用的字幕内容"))) << rowFailure.toStdString();

    // 4. Back to translating, the check of the translation service meets no
    //    keyring on the bus.
    style.subtitleMode = BilingualDisplayMode::translatedOnly;
    batch().setStyle(style);
    settle();
    ASSERT_TRUE(waitFor([&] {
        auto *check = shown<QAbstractButton>(window(), "batchCheckTranslation");
        return check && check->isEnabled();
    }));
    QTest::mouseClick(shown<QAbstractButton>(window(), "batchCheckTranslation"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] {
        auto *message = shown<QLabel>(window(), "batchTranslationCheckMessage");
        return message && message->text().contains(QStringLiteral("钥匙环"));
    }));
    state().setQueuePopoverPresented(true);
    ASSERT_TRUE(waitFor([&] { return queuePopover() != nullptr; }));
    auto queueFailure = [&]() -> QLabel * { return queuePopover() ? shown<QLabel>(*queuePopover(), "failure") : nullptr; };
    ASSERT_TRUE(waitFor([&] { return queueFailure() != nullptr; }));
    EXPECT_EQ(queueFailure()->text(), QStringLiteral("没有可封装的字幕内容"));

    // The switch.
    state().setAppLanguage(AppLanguage(AppLanguage::en));
    settle();
    state().setQueuePopoverPresented(false);
    settle();
    state().setQueuePopoverPresented(true);
    ASSERT_TRUE(waitFor([&] { return queueFailure() != nullptr && shown<QLabel>(window(), "batchScanNotice"); }));
    settle();

    const auto ownWordsOnly = [](QString text) {
        // The user's files, and the output folder the run made on disk.
        for (const char *name : {"讲座.mp4", "讲座.srt", "讲座", "批量字幕输出"})
            text.remove(QString::fromUtf8(name));
        return text;
    };
    EXPECT_FALSE(assemblytest::hasChinese(queueFailure()->text())) << queueFailure()->text().toStdString();
    const QString notice = shown<QLabel>(window(), "batchScanNotice")->text();
    EXPECT_FALSE(assemblytest::hasChinese(notice)) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("gone-1.mp4, gone-2.mp4"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("a, b"))) << notice.toStdString();
    const QString rowShown = batch().items().first().stage.message.text();
    EXPECT_FALSE(assemblytest::hasChinese(ownWordsOnly(rowShown))) << rowShown.toStdString();
    auto *checkMessage = shown<QLabel>(window(), "batchTranslationCheckMessage");
    ASSERT_TRUE(checkMessage);
    EXPECT_FALSE(assemblytest::hasChinese(checkMessage->text())) << checkMessage->text().toStdString();

    // For a look at the English rows: the batch list and the queue.
    QDir().mkpath(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots"));
    window().grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/messages-en-batch.png"));
    queuePopover()->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/messages-en-queue.png"));

    // Nothing on screen, painted rows included, keeps a Chinese word.
    QStringList left;
    for (QWidget *root : {&window(), queuePopover()}) {
        for (const QString &text : textsOnScreen(*root))
            if (assemblytest::hasChinese(ownWordsOnly(text)))
                left << text;
    }
    EXPECT_TRUE(left.isEmpty()) << left.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(textsOnScreen(window()).join(QChar(0x1f)).contains(rowShown.left(20)))
        << "the row's failure is on screen";
}
