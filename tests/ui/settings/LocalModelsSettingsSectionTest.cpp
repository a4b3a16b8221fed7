/*
 * Checks the settings section for local models against a real LocalModelStore, with a scoped
 * environment deciding where files live and how much memory is reported. Most tests replace the
 * download by a function that returns a prepared answer; one runs the real downloader against a
 * fake hub, and one hands out progress step by step. Rows, buttons and labels are found by object
 * name or caption, then clicked like a user would. Downloads and deletions finish through the
 * event loop, so the tests wait for a visible result before they go on.
 */
#include "NoBusSleepInhibitor.h"
#include "FakeModelHub.h"
#include "ModelTestEnvironment.h"
#include "RecordingDesktopServices.h"
#include "ScriptedPrompts.h"
#include "models/LocalModelDownloader.h"
#include "models/LocalModelStore.h"
#include "services/SystemInformation.h"
#include "ui/settings/LocalModelsSettingsSection.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <semaphore>

namespace {

QString fileSizeText(qint64 bytes)
{
    // Goes through the application's own formatter, so the expected totals hold whatever units and
    // separators it picks.
    return SystemInformation::byteCountText(bytes, SystemInformation::ByteCountStyle::file);
}

using testsupport::noBusInhibitor;

// The store's download function and the delete callback capture this, so a Fixture has to stay at
// one address and outlive the section it makes. The tests do so by declaring the fixture first.
struct Fixture {
    ScopedModelEnvironment environment;
    std::optional<DownloadError> answer;
    LocalModelStore store{[this](LocalModelID, LocalDownloadProgress &, const DownloadCancellation &) { return answer; },
                          &noBusInhibitor(), [](KlemvoLogger::Level, const QString &) {}};
    testsupport::ScriptedPrompts prompts;
    std::shared_ptr<testsupport::RecordingDesktopServices> desktop = std::make_shared<testsupport::RecordingDesktopServices>();
    // The reply to a delete: empty when it is accepted, otherwise the refusal text the section
    // should show.
    std::optional<QString> deleteAnswer;
    QList<LocalModelID> deleted;

    explicit Fixture(quint64 memory = 16ull << 30)
        : environment(memory)
    {
    }
    std::unique_ptr<LocalModelsSettingsSection> make()
    {
        return std::make_unique<LocalModelsSettingsSection>(store, prompts, desktop, [this](LocalModelID id) {
            // Recorded before the reply is given, so refused deletions count as well.
            deleted << id;
            return deleteAnswer;
        });
    }
};

QWidget *row(QWidget &section, LocalModelID id)
{
    // A row's object name is the model's raw value. The result is null when there is no such row.
    return section.findChild<QWidget *>(LocalModels::rawValue(id));
}

QPushButton *button(QWidget *row, const QString &text)
{
    // Takes the first button whose caption matches exactly, or null if none does. The row itself
    // is dereferenced and must exist.
    for (QPushButton *candidate : row->findChildren<QPushButton *>())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

QString total(QWidget &section) { return section.findChild<QLabel *>(QStringLiteral("totalOnDisk"))->text(); }

} // namespace

TEST(LocalModelsSettingsSection, EightRowsWithDownloadDisabledWhereTheModelCannotRun)
{
    // 8 GiB instead of the default 16, so that memory rules some models out.
    Fixture fixture(8ull << 30);
    auto section = fixture.make();
    for (const LocalModelID id : LocalModels::allCases()) {
        SCOPED_TRACE(LocalModels::rawValue(id).toStdString());
        QWidget *modelRow = row(*section, id);
        ASSERT_TRUE(modelRow);
        QPushButton *download = button(modelRow, QStringLiteral("下载"));
        ASSERT_TRUE(download);
        const bool unavailable = LocalModels::unavailableReason(id).has_value();
        EXPECT_EQ(download->isEnabled(), !unavailable);
        // These four are named outright, so the test also fails if unavailableReason and the
        // button wrongly agree that one of them can run.
        if (id == LocalModelID::whisperCppLargeV3 || id == LocalModelID::whisperCppLargeV2
            || id == LocalModelID::coreMLLargeV3 || id == LocalModelID::coreMLLargeV3Turbo) {
            EXPECT_FALSE(download->isEnabled());
        }
    }
    EXPECT_EQ(total(*section), QStringLiteral("共占用 ") + fileSizeText(0));
}

TEST(LocalModelsSettingsSection, TotalCountsSharedFilesOnceAndPartialFilesNot)
{
    Fixture fixture;
    completeModel(LocalModelID::coreMLLargeV3Turbo);
    completeModel(LocalModelID::coreMLLargeV3);
    const LocalModelFile sense = LocalModels::files(LocalModelID::senseVoice).front();
    const QString sensePath = LocalModels::filePath(LocalModelID::senseVoice, sense);
    ASSERT_TRUE(makeSparseFile(sensePath, 1234)); // the wrong size counts as it is
    ASSERT_TRUE(makeSparseFile(sensePath + QStringLiteral(".hf.part"), 99999));

    // Both Core ML models list the tokenizer files under the same folder. Adding their two totals
    // counts those files twice, so their size is taken off once; the 1234 bytes of the short file
    // are added, the 99999 of the partial one are not.
    qint64 shared = 0;
    for (const LocalModelFile &file : LocalModels::files(LocalModelID::coreMLLargeV3))
        if (file.relativePath.startsWith(QStringLiteral("tokenizer-large-v3/")))
            shared += file.size;
    // If no path carried the prefix, the sum would be right without any sharing and the test would
    // show nothing.
    ASSERT_GT(shared, 0);
    const qint64 expected =
        LocalModels::totalBytes(LocalModelID::coreMLLargeV3Turbo) + LocalModels::totalBytes(LocalModelID::coreMLLargeV3) - shared + 1234;
    EXPECT_EQ(LocalModelsSettingsSection::totalBytesOnDisk(), expected);
    auto section = fixture.make();
    EXPECT_EQ(total(*section), QStringLiteral("共占用 ") + fileSizeText(expected));
}

TEST(LocalModelsSettingsSection, OutsideMessagesShowLiterallyAndARetryClearsThem)
{
    Fixture fixture;
    // Markup in the message would turn bold in a label that guesses its format; the checks below
    // want the tags kept as text.
    fixture.answer = DownloadError::withMessage(QStringLiteral("<b>坏了</b>"));
    bool ended = false;
    fixture.store.download(LocalModelID::senseVoice, [&](bool) { ended = true; });
    // The failure has to be in the store before the section is made, as this test reads the row
    // straight after building it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 20000));

    auto section = fixture.make();
    auto *failure = row(*section, LocalModelID::senseVoice)->findChild<QLabel *>(QStringLiteral("failure"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->textFormat(), Qt::PlainText);
    EXPECT_TRUE(failure->text().contains(QStringLiteral("<b>坏了</b>")));

    // The failure's button reads as the failure texts ask ("请点「重试」");
    // it clears the message first, and this run completes the files.
    EXPECT_FALSE(button(row(*section, LocalModelID::senseVoice), QStringLiteral("下载")));
    fixture.answer.reset();
    completeModel(LocalModelID::senseVoice);
    button(row(*section, LocalModelID::senseVoice), QStringLiteral("重试"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Looked up anew at each poll, because the row may be rebuilt when the download ends.
        QWidget *senseRow = row(*section, LocalModelID::senseVoice);
        return senseRow && button(senseRow, QStringLiteral("删除"));
    }, 20000));
    EXPECT_FALSE(row(*section, LocalModelID::senseVoice)->findChild<QLabel *>(QStringLiteral("failure")));
}

// Through the real downloader: hubs that cannot be reached at all say "no
// connection"; hubs whose connections keep breaking say "unstable".
TEST(LocalModelsSettingsSection, AFailedDownloadTellsNoConnectionFromAnUnstableOne)
{
    testsupport::FakeModelHub hub;
    QTcpServer nobody;
    // Listening makes the system hand out a free port; closing it again leaves an address on which
    // nothing answers.
    ASSERT_TRUE(nobody.listen(QHostAddress::LocalHost));
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(nobody.serverPort());
    nobody.close();
    const struct {
        const char *name;
        bool reachable;
        QString failure;
    } cases[] = {
        {"nothing answers", false,
         QStringLiteral("连不上网络：两个下载源都无法连接。请确认这台电脑已联网后点「重试」，已下好的文件不会重下。")},
        {"every connection breaks", true,
         QStringLiteral("网络连接不稳定，多次重试后仍未成功。请检查网络后点「重试」，已下好的文件不会重下。")},
    };
    for (const auto &which : cases) {
        SCOPED_TRACE(which.name);
        ScopedModelEnvironment environment;
        // Both download sources point to the same address, so trying the other one brings no way
        // out in either case.
        environment.setHubs(which.reachable ? hub.baseUrl() : closed, which.reachable ? hub.baseUrl() : closed);
        // Every file there but the smallest, which the hub serves.
        const std::vector<LocalModelFile> files = LocalModels::files(LocalModelID::senseVoice);
        // Leaving the smallest file missing gives the downloader one thing to fetch and keeps the
        // served data small. The list must not be empty, since the result is dereferenced
        // directly.
        const LocalModelFile smallest = *std::min_element(
            files.begin(), files.end(), [](const auto &left, const auto &right) { return left.size < right.size; });
        for (const LocalModelFile &file : files)
            if (!(file == smallest))
                ASSERT_TRUE(makeSparseFile(LocalModels::filePath(LocalModelID::senseVoice, file), file.size));
        // The sources may use different paths for the same file, so it is registered under the
        // path of each.
        for (LocalModelSource from : allSources())
            hub.addFile(smallest.source.downloadURL(smallest.remotePathFor(from), from)->path(QUrl::FullyEncoded).toUtf8(),
                        smallest.size);
        // A long queue of dropped connections, so that the retries keep breaking instead of
        // reaching the file at last.
        hub.script(QList<testsupport::FakeModelHub::Fault>(
            64, testsupport::FakeModelHub::Fault::of(testsupport::FakeModelHub::Fault::Kind::drop, 0)));

        const LocalModelDownloadTuning tuning = quickTuning();
        LocalModelStore store{[tuning](LocalModelID id, LocalDownloadProgress &progress,
                                       const DownloadCancellation &cancellation) {
                                  return LocalModelDownloader::download(id, progress, tuning, cancellation);
                              },
                              &noBusInhibitor(), [](KlemvoLogger::Level, const QString &) {}};
        bool ended = false;
        // The section is made after this run has ended, so the label shows the final failure and
        // not a state in between.
        store.download(LocalModelID::senseVoice, [&](bool) { ended = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 120000));

        testsupport::ScriptedPrompts prompts;
        LocalModelsSettingsSection section(store, prompts, std::make_shared<testsupport::RecordingDesktopServices>(),
                                           [](LocalModelID) { return std::optional<QString>(); });
        auto *failure = row(section, LocalModelID::senseVoice)->findChild<QLabel *>(QStringLiteral("failure"));
        ASSERT_TRUE(failure);
        // The whole sentence is compared, since the two failures differ in their wording and not
        // in the widget used.
        EXPECT_EQ(failure->text(), which.failure);
    }
}

TEST(LocalModelsSettingsSection, DeleteAsksFirstAndShowsARefusalUntilTheNextDelete)
{
    Fixture fixture;
    completeModel(LocalModelID::senseVoice);
    auto section = fixture.make();
    auto *error = section->findChild<QLabel *>(QStringLiteral("deleteError"));

    // One answer for each of the three clicks: the first is declined, the second is confirmed but
    // refused by the callback, the third is confirmed and accepted.
    fixture.prompts.confirmAnswers = {false, true, true};
    button(row(*section, LocalModelID::senseVoice), QStringLiteral("删除"))->click();
    // Declining has to stop before the callback, so nothing may be recorded yet.
    EXPECT_TRUE(fixture.deleted.isEmpty());
    ASSERT_FALSE(fixture.prompts.asked.isEmpty());
    EXPECT_EQ(fixture.prompts.asked.back().title,
              QStringLiteral("删除「%1」？").arg(LocalModels::displayName(LocalModelID::senseVoice)));

    fixture.deleteAnswer = QStringLiteral("<b>正在转写或翻译，等它结束后再试</b>");
    button(row(*section, LocalModelID::senseVoice), QStringLiteral("删除"))->click();
    // The section itself is not shown, so isVisible() would be false throughout. isVisibleTo asks
    // whether the label would appear if the section did.
    ASSERT_TRUE(QTest::qWaitFor([&] { return error->isVisibleTo(section.get()); }, 20000));
    EXPECT_EQ(error->textFormat(), Qt::PlainText);
    EXPECT_EQ(error->text(), *fixture.deleteAnswer);

    fixture.deleteAnswer.reset();
    button(row(*section, LocalModelID::senseVoice), QStringLiteral("删除"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !error->isVisibleTo(section.get()); }, 20000));
    // The two confirmed clicks, the refused one included; the declined click left no entry.
    EXPECT_EQ(fixture.deleted.size(), 2);
}

TEST(LocalModelsSettingsSection, RevealCreatesTheModelsFolderAndShowsIt)
{
    Fixture fixture;
    auto section = fixture.make();
    section->revealModelsFolder();
    EXPECT_TRUE(QFileInfo(fixture.environment.root()).isDir());
    ASSERT_EQ(fixture.desktop->revealed.size(), 1);
    EXPECT_EQ(fixture.desktop->revealed.front(), QList<QUrl>{QUrl::fromLocalFile(fixture.environment.root())});
}

// A click is a press and a release on the same button; progress that
// arrives between them must not take the button away.
TEST(LocalModelsSettingsSection, CancelPressedWhileProgressArrivesStopsTheDownload)
{
    ScopedModelEnvironment environment(16ull << 30);
    // The test hands out each progress step, so the snapshots arrive while
    // the button is held however slow the machine is.
    std::counting_semaphore<> steps{1};
    LocalModelStore store{[&steps](LocalModelID, LocalDownloadProgress &progress,
                                   const DownloadCancellation &cancellation) -> std::optional<DownloadError> {
                              progress.setTotal(1'000'000'000);
                              for (qint64 done = 0; !cancellation.isCancelled();) {
                                  // The wait is short so that the loop returns to its cancellation
                                  // check even when no step is handed out; a blocking acquire
                                  // could leave the download stuck after cancel.
                                  if (!steps.try_acquire_for(std::chrono::milliseconds(20)))
                                      continue;
                                  // One thousandth of the total per step, which leaves plenty of
                                  // room before the download would look complete.
                                  done += 1'000'000;
                                  progress.setCurrent(done);
                              }
                              DownloadError error;
                              error.kind = DownloadError::Kind::cancelled;
                              return error;
                          },
                          &noBusInhibitor(), [](KlemvoLogger::Level, const QString &) {}};
    testsupport::ScriptedPrompts prompts;
    LocalModelsSettingsSection section(store, prompts, std::make_shared<testsupport::RecordingDesktopServices>());
    section.resize(560, 900);
    section.show();

    const LocalModelID id = LocalModelID::whisperCppMedium;
    section.startDownload(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.isDownloading(id) && button(row(section, id), QStringLiteral("取消")); }, 60000));
    // QPointer turns null if the button is deleted, which lets the test notice a rebuilt row
    // instead of using a dead pointer.
    const QPointer<QPushButton> cancel = button(row(section, id), QStringLiteral("取消"));
    QLabel *bytes = row(section, id)->findChild<QLabel *>(QStringLiteral("downloadProgressText"));
    ASSERT_TRUE(bytes);

    QTest::mousePress(cancel.data(), Qt::LeftButton);
    // Several progress snapshots reach the row while the button is held.
    QSignalSpy snapshots(&store, &LocalModelStore::snapshotsChanged);
    const QString before = bytes->text();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // One step is handed out per poll. The count and the text are both needed: snapshots
            // alone would not show that the row had taken them in.
            steps.release();
            return snapshots.count() >= 3 && bytes->text() != before;
        },
        60000));
    ASSERT_TRUE(cancel) << "the row was rebuilt under the pressed button";
    EXPECT_TRUE(cancel->isDown());
    // Completes the click on the button that was pressed; this is what cancels the download.
    QTest::mouseRelease(cancel.data(), Qt::LeftButton);

    EXPECT_TRUE(QTest::qWaitFor([&] { return !store.isDownloading(id); }, 60000));
    EXPECT_NE(store.status(id).kind, LocalModelStore::Status::Kind::downloading);
}
