#include "ModelTestEnvironment.h"
#include "RecordingDesktopServices.h"
#include "ScriptedPrompts.h"
#include "models/LocalModelStore.h"
#include "services/SystemInformation.h"
#include "ui/settings/LocalModelsSettingsSection.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

QString fileSizeText(qint64 bytes)
{
    return SystemInformation::byteCountText(bytes, SystemInformation::ByteCountStyle::file);
}

void completeModel(LocalModelID id)
{
    for (const LocalModelFile &file : LocalModels::files(id))
        ASSERT_TRUE(makeSparseFile(LocalModels::filePath(id, file), file.size));
}

SleepInhibitor &noBusInhibitor()
{
    static SleepInhibitor inhibitor([] { return QDBusConnection(QStringLiteral("klemvo-no-bus")); });
    return inhibitor;
}

struct Fixture {
    ScopedModelEnvironment environment;
    std::optional<DownloadError> answer;
    LocalModelStore store{[this](LocalModelID, LocalDownloadProgress &, const DownloadCancellation &) { return answer; },
                          &noBusInhibitor(), [](KlemvoLogger::Level, const QString &) {}};
    testsupport::ScriptedPrompts prompts;
    std::shared_ptr<testsupport::RecordingDesktopServices> desktop = std::make_shared<testsupport::RecordingDesktopServices>();
    std::optional<QString> deleteAnswer;
    QList<LocalModelID> deleted;

    explicit Fixture(quint64 memory = 16ull << 30)
        : environment(memory)
    {
    }
    std::unique_ptr<LocalModelsSettingsSection> make()
    {
        return std::make_unique<LocalModelsSettingsSection>(store, prompts, desktop, [this](LocalModelID id) {
            deleted << id;
            return deleteAnswer;
        });
    }
};

QWidget *row(QWidget &section, LocalModelID id)
{
    return section.findChild<QWidget *>(LocalModels::rawValue(id));
}

QPushButton *button(QWidget *row, const QString &text)
{
    for (QPushButton *candidate : row->findChildren<QPushButton *>())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

QString total(QWidget &section) { return section.findChild<QLabel *>(QStringLiteral("totalOnDisk"))->text(); }

} // namespace

TEST(LocalModelsSettingsSection, EightRowsWithDownloadDisabledWhereTheModelCannotRun)
{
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

    qint64 shared = 0;
    for (const LocalModelFile &file : LocalModels::files(LocalModelID::coreMLLargeV3))
        if (file.relativePath.startsWith(QStringLiteral("tokenizer-large-v3/")))
            shared += file.size;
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
    fixture.answer = DownloadError::withMessage(QStringLiteral("<b>坏了</b>"));
    bool ended = false;
    fixture.store.download(LocalModelID::senseVoice, [&](bool) { ended = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 20000));

    auto section = fixture.make();
    auto *failure = row(*section, LocalModelID::senseVoice)->findChild<QLabel *>(QStringLiteral("failure"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->textFormat(), Qt::PlainText);
    EXPECT_TRUE(failure->text().contains(QStringLiteral("<b>坏了</b>")));

    // "下载" clears the message first; this run completes the files.
    fixture.answer.reset();
    completeModel(LocalModelID::senseVoice);
    button(row(*section, LocalModelID::senseVoice), QStringLiteral("下载"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QWidget *senseRow = row(*section, LocalModelID::senseVoice);
        return senseRow && button(senseRow, QStringLiteral("删除"));
    }, 20000));
    EXPECT_FALSE(row(*section, LocalModelID::senseVoice)->findChild<QLabel *>(QStringLiteral("failure")));
}

TEST(LocalModelsSettingsSection, DeleteAsksFirstAndShowsARefusalUntilTheNextDelete)
{
    Fixture fixture;
    completeModel(LocalModelID::senseVoice);
    auto section = fixture.make();
    auto *error = section->findChild<QLabel *>(QStringLiteral("deleteError"));

    fixture.prompts.confirmAnswers = {false, true, true};
    button(row(*section, LocalModelID::senseVoice), QStringLiteral("删除"))->click();
    EXPECT_TRUE(fixture.deleted.isEmpty());
    ASSERT_FALSE(fixture.prompts.asked.isEmpty());
    EXPECT_EQ(fixture.prompts.asked.back().title,
              QStringLiteral("删除「%1」？").arg(LocalModels::displayName(LocalModelID::senseVoice)));

    fixture.deleteAnswer = QStringLiteral("<b>正在转写或翻译，等它结束后再试</b>");
    button(row(*section, LocalModelID::senseVoice), QStringLiteral("删除"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return error->isVisibleTo(section.get()); }, 20000));
    EXPECT_EQ(error->textFormat(), Qt::PlainText);
    EXPECT_EQ(error->text(), *fixture.deleteAnswer);

    fixture.deleteAnswer.reset();
    button(row(*section, LocalModelID::senseVoice), QStringLiteral("删除"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !error->isVisibleTo(section.get()); }, 20000));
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
