// A folder whose video has a same-name subtitle the user may not read, as
// the batch tab of the application's main window shows it after a scan.
#include "BatchWindowRunSupport.h"
#include "TestSupport.h"
#include "WithoutReadOverride.h"

#include "app/AppState.h"
#include "batch/list/BatchSubtitleManager.h"
#include "services/AppLanguage.h"
#include "ui/batch/list/BatchItemDelegate.h"
#include "ui/batch/tabkit/BatchListRules.h"
#include "ui/batch/list/BatchItemListModel.h"
#include "ui/batch/list/BatchItemListView.h"
#include "ui/batch/tab/BatchSubtitleModeView.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/RootView.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using batchwindow::named;
using batchwindow::waitFor;

class BatchWindowSidecar : public batchwindow::BatchWindowFixture {
protected:
    void SetUp() override
    {
        if (!testsupport::haveFFmpeg())
            GTEST_SKIP() << "ffmpeg is not installed";
        QDir().mkpath(videos());
        for (const char *name : {"a-harbour.mp4", "b-stairs.mp4"})
            testsupport::makeMediaFixture({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                           QStringLiteral("testsrc2=size=320x180:rate=15:duration=2"),
                                           QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                           QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
                                           QStringLiteral("yuv420p"), QDir(videos()).filePath(QLatin1String(name))});
        launch({}, QSize(1440, 940));
    }
    void TearDown() override { closeApplication(); }

    BatchItemListView *list() const { return named<BatchItemListView>(*window(), QStringLiteral("batchItemList")); }
};

TEST_F(BatchWindowSidecar, ASubtitleThatCannotBeReadIsNamedAndItsVideoIsNotOfferedForRecognition)
{
    const QString sidecar = QDir(videos()).filePath(QStringLiteral("a-harbour.srt"));
    const QByteArray users("1\n00:00:00,000 --> 00:00:01,000\nThe user's own line\n");
    testsupport::writeFile(sidecar, users);
    ::chmod(QFile::encodeName(sidecar).constData(), 0);

    const WithoutReadOverride asAUser;
    ASSERT_NO_FATAL_FAILURE(openTheBatchTabFromHome());
    chooseFolder("batchEmptyChooseFolder", videos());
    ASSERT_TRUE(waitFor([&] { return list() && list()->model()->rowCount() == 2 && !manager().isBusy(); }));

    ASSERT_TRUE(waitFor([&] { return named<QLabel>(*window(), QStringLiteral("batchScanNotice")) != nullptr; }));
    const QString notice = named<QLabel>(*window(), QStringLiteral("batchScanNotice"))->text();
    EXPECT_TRUE(notice.contains(QStringLiteral("a-harbour.srt"))) << notice.toStdString();

    BatchItemListModel &rows = list()->listModel();
    ASSERT_TRUE(waitFor([&] {
        for (int row = 0; row < rows.rowCount(); ++row)
            if (rows.row(row).item->relativePath == QStringLiteral("a-harbour.mp4"))
                return rows.row(row).item->stage.isFailed() && !rows.row(row).selected;
        return false;
    }));
    // Only the other video waits for recognition.
    ASSERT_TRUE(waitFor([&] {
        auto *start = named<QPushButton>(*window(), QStringLiteral("batchStart"));
        return start && start->text() == QStringLiteral("开始处理（1 个）");
    }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QDir().mkpath(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots"));
    EXPECT_TRUE(window()->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/batch-window-unreadable-sidecar.png")));

    // In every interface language the row's reason is drawn whole, its
    // explanation below it.
    const struct {
        AppLanguage::Case language;
        const char *name;
    } languages[] = {{AppLanguage::zhHant, "zh-Hant"}, {AppLanguage::en, "en"}, {AppLanguage::zhHans, "zh-Hans"}};
    for (const auto &language : languages) {
        SCOPED_TRACE(language.name);
        app->appState()->setAppLanguage(AppLanguage(language.language));
        BatchItemListView *shownList = list();
        ASSERT_TRUE(waitFor([&] {
            shownList = list();
            if (!shownList)
                return false;
            const int at = shownList->listModel().rowOf(QStringLiteral("a-harbour.mp4"));
            return at >= 0
                   && shownList->listModel().row(at).stageText
                          == manager().item(QStringLiteral("a-harbour.mp4"))->stage.message.text();
        }));
        const BatchItemListModel::Row row =
            shownList->listModel().row(shownList->listModel().rowOf(QStringLiteral("a-harbour.mp4")));
        const QString headline = BatchListRules::stageHeadline(row.stageText);
        EXPECT_EQ(BatchItemDelegate::shownStageHeadline(row), headline);
        EXPECT_FALSE(BatchListRules::failureDetail(row.stageText).value_or(QString()).isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_TRUE(window()->grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/screenshots/batch-window-unreadable-sidecar-")
                                          + QLatin1String(language.name) + QStringLiteral(".png")));
    }
}

} // namespace
