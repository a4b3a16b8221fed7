/*
 * Drives LocalModelDownloadPanel against a real LocalModelStore whose download function is
 * scripted, so a run can be held, released, failed or cancelled at will. A test builds a Fixture,
 * gets a panel from it, clicks buttons found by object name and polls with waitFor until the
 * panel's state catches up. The download function runs off the test's thread: it records each
 * model it is given, then waits on a flag the test sets. What the tests check is therefore the
 * order of starts, the count of ready calls and the controls on show.
 */
#include "NoBusSleepInhibitor.h"
#include "SheetTestKit.h"
#include "ModelTestEnvironment.h"
#include "models/LocalModelStore.h"
#include "services/SystemInformation.h"
#include "ui/subtitles/recognition/LocalModelDownloadPanel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <atomic>
#include <mutex>

namespace {

QString fileSizeText(qint64 bytes)
{
    return SystemInformation::byteCountText(bytes, SystemInformation::ByteCountStyle::file);
}

using testsupport::noBusInhibitor;

// A store whose downloads report 999 of 1000 bytes, then wait for the test;
// released, they complete the files or fail with the scripted message.
struct Fixture {
    // Members are built in this order and destroyed in reverse. The store stands after the
    // environment and after all that its download function captures, so those outlive it.
    ScopedModelEnvironment environment;
    // Atomic because the test sets it while a download polls it. Once true it stays true, so later
    // models in the same run do not wait.
    std::atomic_bool release{false};
    std::mutex mutex;
    QList<LocalModelID> started;
    // Filled before the click that starts a run; a model without an entry yields an empty string,
    // which means success.
    QHash<LocalModelID, QString> failures;
    LocalModelStore store{[this](LocalModelID id, LocalDownloadProgress &progress,
                                 const DownloadCancellation &cancellation) -> std::optional<DownloadError> {
                              QString failure;
                              {
                                  // The lock ends with this block, before the wait below. Held
                                  // through the wait, it would block startedModels() while a
                                  // download is in progress.
                                  std::lock_guard lock(mutex);
                                  started << id;
                                  failure = failures.value(id);
                              }
                              // 999 of 1000 is 99.9 percent, which the panel is expected to show
                              // as 99%, not rounded up to 100%.
                              progress.setTotal(1000);
                              progress.setCurrent(999);
                              while (!release && !cancellation.isCancelled())
                                  QThread::msleep(5);
                              // Cancellation is looked at first, so it wins over a scripted
                              // failure and leaves no files behind.
                              if (cancellation.isCancelled())
                                  return DownloadError::cancellation();
                              if (!failure.isEmpty())
                                  return DownloadError::withMessage(failure);
                              for (const LocalModelFile &file : LocalModels::files(id))
                                  makeSparseFile(LocalModels::filePath(id, file), file.size);
                              return std::nullopt;
                          },
                          &noBusInhibitor(), [](KlemvoLogger::Level, const QString &) {}};
    int ready = 0;
    int cancelled = 0;

    // The panel refers to the store and its callbacks capture this fixture, so the panel must be
    // destroyed first; tests declare it after the fixture.
    std::unique_ptr<LocalModelDownloadPanel> make(QList<LocalModelID> models)
    {
        auto panel = std::make_unique<LocalModelDownloadPanel>(
            store, std::move(models), QStringLiteral("生成字幕需要先下载识别模型。"), QStringLiteral("下载并开始"),
            [this] { ++ready; }, [this] { ++cancelled; });
        panel->show();
        return panel;
    }
    QList<LocalModelID> startedModels()
    {
        std::lock_guard lock(mutex);
        return started;
    }
};

// Null when the panel has no such button, which the tests use to tell its states apart.
QPushButton *button(QWidget &panel, const char *name)
{
    return panel.findChild<QPushButton *>(QString::fromLatin1(name));
}

using sheettest::waitFor;

// A failed ASSERT here returns from this helper only; the calling test goes on.
void complete(LocalModelID id)
{
    for (const LocalModelFile &file : LocalModels::files(id))
        ASSERT_TRUE(makeSparseFile(LocalModels::filePath(id, file), file.size));
}

} // namespace

TEST(LocalModelDownloadPanel, PrimaryReadsStartWhenNothingIsMissingAndRunsWithoutTheStore)
{
    Fixture fixture;
    // Two ways of having nothing to fetch: no models at all, and a model whose files are already
    // there in full size.
    for (const QList<LocalModelID> &models : {QList<LocalModelID>{}, QList<LocalModelID>{LocalModelID::senseVoice}}) {
        if (!models.isEmpty())
            complete(LocalModelID::senseVoice);
        // The counter runs on across both rounds: 0 to 1, then 1 to 2.
        const int before = fixture.ready;
        auto panel = fixture.make(models);
        ASSERT_TRUE(button(*panel, "primary"));
        EXPECT_EQ(button(*panel, "primary")->text(), QStringLiteral("开始"));
        button(*panel, "primary")->click();
        ASSERT_TRUE(waitFor([&] { return fixture.ready == before + 1 && !panel->isRunning(); }));
    }
    EXPECT_TRUE(fixture.startedModels().isEmpty());
}

TEST(LocalModelDownloadPanel, DownloadsInOrderShowsProgressAndCallsOnReadyOnce)
{
    Fixture fixture;
    // A partial file counts with its full size in the title.
    const LocalModelFile first = LocalModels::files(LocalModelID::senseVoice).front();
    ASSERT_TRUE(makeSparseFile(LocalModels::filePath(LocalModelID::senseVoice, first), 10));
    auto panel = fixture.make({LocalModelID::senseVoice, LocalModelID::whisperCppMedium});
    // The 10 bytes already on disk are not subtracted.
    const qint64 missing = LocalModels::totalBytes(LocalModelID::senseVoice) + LocalModels::totalBytes(LocalModelID::whisperCppMedium);
    EXPECT_EQ(button(*panel, "primary")->text(), QStringLiteral("下载并开始（%1）").arg(fileSizeText(missing)));

    button(*panel, "primary")->click();
    ASSERT_TRUE(waitFor([&] {
        auto *percent = panel->findChild<QLabel *>(QStringLiteral("percent"));
        return percent && percent->text() == QStringLiteral("99%");
    }));
    EXPECT_TRUE(button(*panel, "cancelDownloads"));
    EXPECT_FALSE(button(*panel, "primary"));
    // The second model must not start while the first is still held.
    EXPECT_EQ(fixture.startedModels(), QList<LocalModelID>{LocalModelID::senseVoice});

    fixture.release = true;
    ASSERT_TRUE(waitFor([&] { return fixture.ready == 1 && !panel->isRunning(); }));
    EXPECT_EQ(fixture.startedModels(), (QList<LocalModelID>{LocalModelID::senseVoice, LocalModelID::whisperCppMedium}));
    // Keeps the event loop turning a little longer, so a second ready call would show up.
    QTest::qWait(50);
    EXPECT_EQ(fixture.ready, 1);
}

TEST(LocalModelDownloadPanel, FirstFailureStopsTheRunAndOffersRetry)
{
    Fixture fixture;
    fixture.failures.insert(LocalModelID::senseVoice, QStringLiteral("<b>服务器拒绝了</b>"));
    fixture.release = true;
    auto panel = fixture.make({LocalModelID::senseVoice, LocalModelID::whisperCppMedium});
    button(*panel, "primary")->click();
    ASSERT_TRUE(waitFor([&] { return !panel->isRunning() && panel->findChild<QLabel *>(QStringLiteral("failureLine")); }));
    auto *failure = panel->findChild<QLabel *>(QStringLiteral("failureLine"));
    // As rich text the tags in the message would be swallowed instead of shown.
    EXPECT_EQ(failure->textFormat(), Qt::PlainText);
    EXPECT_TRUE(failure->text().contains(QStringLiteral("<b>服务器拒绝了</b>")));
    ASSERT_TRUE(waitFor([&] { return button(*panel, "primary") && button(*panel, "primary")->text() == QStringLiteral("重试"); }));
    EXPECT_EQ(fixture.startedModels(), QList<LocalModelID>{LocalModelID::senseVoice});
    EXPECT_EQ(fixture.ready, 0);
}

TEST(LocalModelDownloadPanel, CancelReturnsToReadyWithoutAMessage)
{
    Fixture fixture;
    auto panel = fixture.make({LocalModelID::senseVoice});
    button(*panel, "primary")->click();
    // The release flag stays false here, so only the cancel click can end the download.
    ASSERT_TRUE(waitFor([&] { return button(*panel, "cancelDownloads") && fixture.store.isDownloading(LocalModelID::senseVoice); }));
    button(*panel, "cancelDownloads")->click();
    ASSERT_TRUE(waitFor([&] { return !panel->isRunning() && button(*panel, "primary"); }));
    EXPECT_TRUE(button(*panel, "primary")->text().startsWith(QStringLiteral("下载并开始（")));
    EXPECT_FALSE(panel->findChild<QLabel *>(QStringLiteral("failureLine")));
    EXPECT_EQ(fixture.ready, 0);
}

TEST(LocalModelDownloadPanel, OpenedDuringAStoreDownloadJoinsItWithoutAClick)
{
    Fixture fixture;
    fixture.store.download(LocalModelID::senseVoice);
    ASSERT_TRUE(fixture.store.isDownloading(LocalModelID::senseVoice));
    auto panel = fixture.make({LocalModelID::senseVoice});
    ASSERT_TRUE(waitFor([&] { return panel->isRunning(); }));
    fixture.release = true;
    ASSERT_TRUE(waitFor([&] { return fixture.ready == 1; }));
    // One start in total: the panel waited for the running download and did not begin its own.
    EXPECT_EQ(fixture.startedModels().size(), 1);
}
