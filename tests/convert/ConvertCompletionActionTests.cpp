/*
 * Checks what reaches the desktop once a queue of conversions has run out: which outputs are
 * revealed or opened, and when nothing is. The fixture joins a real QueueManager to a fake engine
 * and a recording desktop; runThree drives three jobs through them, and the tests then read the
 * recorded calls. The saved setting picks the action, so a test stores it first, and the queue is
 * also told that a completion action is wanted. The last test calls the action's static functions
 * without a queue.
 */
#include "services/SettingsStore.h"
#include "convert/ConvertCompletionAction.h"
#include "transcode/queue/QueueManager.h"

#include "QueueTestFakes.h"
#include "RecordingDesktopServices.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using queuetest::FakeEngine;
using testsupport::RecordingDesktopServices;

// The real queue over an engine the test ends by hand, with the convert
// workspace's completion action installed as the application installs it.
class ConvertCompletionActionTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse. defaults takes its path from dir,
    // and the queue is given the engine and, through the action, a pointer to defaults, so these
    // have to be declared before it.
    QTemporaryDir dir;
    SettingsStore defaults{dir.filePath("settings.json")};
    std::shared_ptr<RecordingDesktopServices> desktop = std::make_shared<RecordingDesktopServices>();
    FakeEngine engine;
    std::unique_ptr<QueueManager> queue;

    void SetUp() override
    {
        QueueManager::Services services;
        services.completionAction = std::make_shared<ConvertCompletionAction>(&defaults, desktop);
        services.log = [](KlemvoLogger::Level, const QString &) {};
        queue = std::make_unique<QueueManager>(engine, services);
    }

    QUrl output(const QString &name) const { return QUrl::fromLocalFile(dir.filePath(name)); }

    // Three remux jobs; each run writes its output and succeeds, except the
    // ones `deleteAfter` names, whose outputs are gone by the end.
    void runThree(const QSet<int> &deleteAfter, std::function<void(int)> beforeEnd = {})
    {
        for (const char *name : {"a.mkv", "b.mkv", "c.mkv"}) {
            const QString source = dir.filePath(QStringLiteral("src-") + QString::fromLatin1(name));
            testsupport::writeFile(source, "source");
            MediaItem item = MediaItem::make(QUrl::fromLocalFile(source));
            queue->enqueue(std::make_shared<TranscodeJob>(item, output(QString::fromLatin1(name)),
                                                          TranscodeOperation::remux(QStringLiteral("mkv"), {}), false));
        }
        queue->setCompletionActionRequested(true);
        for (int index = 0; index < 3; ++index) {
            // Once the count passes index, run(index) exists. A failed ASSERT leaves only this
            // helper; the calling test still goes on to its own checks.
            ASSERT_TRUE(queuetest::waitUntil([&] { return engine.count() > index; }));
            engine.run(index)->writeOutput("x");
            if (beforeEnd)
                beforeEnd(index);
            engine.run(index)->succeed();
            // Finds the job by position, which relies on jobs running in the order they were
            // queued and staying in the list when finished.
            ASSERT_TRUE(queuetest::waitUntil([&] { return queue->job(queue->jobs().at(index)->id())->status().isFinished(); }));
            // Removing the file only after its job has finished makes this a success whose output
            // vanished later. The run's destination supplies just the file name; the path removed
            // is the one the queue was given.
            if (deleteAfter.contains(index))
                QFile::remove(output(engine.run(index)->destination.fileName()).toLocalFile());
        }
        ASSERT_TRUE(queuetest::waitUntil([&] { return !queue->isRunLoopActive(); }));
    }
};

TEST_F(ConvertCompletionActionTest, RevealsTheOutputsThatStillExistInOrder)
{
    ConvertCompletionAction::setSaved(defaults, ConvertCompletionAction::Kind::revealInFileManager);
    // b.mkv is deleted, so a.mkv and c.mkv are left, and they must arrive in one reveal call, not
    // one each.
    runThree({1});
    ASSERT_EQ(desktop->revealed.size(), 1);
    EXPECT_EQ(desktop->revealed.first(), (QList<QUrl>{output("a.mkv"), output("c.mkv")}));
    EXPECT_TRUE(desktop->openedFiles.isEmpty());
}

TEST_F(ConvertCompletionActionTest, PlayFirstOpensTheFirstOutputThatStillExists)
{
    ConvertCompletionAction::setSaved(defaults, ConvertCompletionAction::Kind::playFirst);
    // With a.mkv gone the choice moves on to b.mkv; c.mkv exists too but is not opened.
    runThree({0});
    EXPECT_EQ(desktop->openedFiles, QList<QUrl>{output("b.mkv")});
    EXPECT_TRUE(desktop->revealed.isEmpty());
}

TEST_F(ConvertCompletionActionTest, AnUnknownStoredActionAndASwitchToNoneDoNothing)
{
    // Written straight to the settings, since setSaved takes a Kind and could not store such a
    // value.
    defaults.setString(ConvertCompletionAction::settingKey, QStringLiteral("bogus"));
    EXPECT_EQ(ConvertCompletionAction::saved(defaults), ConvertCompletionAction::Kind::none);
    runThree({});
    EXPECT_EQ(desktop->callCount(), 0);

    // Chosen while the run is going, switched to none before it ends.
    queue->clearFinished();
    ConvertCompletionAction::setSaved(defaults, ConvertCompletionAction::Kind::revealInFileManager);
    // The engine still counts the three earlier runs, so the new one is recognised by the count
    // rising above this.
    const int before = engine.count();
    queue->enqueue(std::make_shared<TranscodeJob>(MediaItem::make(QUrl::fromLocalFile(dir.filePath("src-a.mkv"))),
                                                  output(QStringLiteral("d.mkv")),
                                                  TranscodeOperation::remux(QStringLiteral("mkv"), {}), false));
    queue->setCompletionActionRequested(true);
    ASSERT_TRUE(queuetest::waitUntil([&] { return engine.count() > before; }));
    engine.last()->writeOutput("x");
    // Saved while the job is still running. That no desktop call follows shows that the setting in
    // force at the end of the run counts, not the one in force when the action was requested.
    ConvertCompletionAction::setSaved(defaults, ConvertCompletionAction::Kind::none);
    engine.last()->succeed();
    ASSERT_TRUE(queuetest::waitUntil([&] { return !queue->isRunLoopActive(); }));
    EXPECT_EQ(desktop->callCount(), 0);
}

TEST(ConvertCompletionActionKinds, StoreByRawValue)
{
    QTemporaryDir dir;
    SettingsStore defaults(dir.filePath("settings.json"));
    EXPECT_EQ(ConvertCompletionAction::saved(defaults), ConvertCompletionAction::Kind::none);
    ConvertCompletionAction::setSaved(defaults, ConvertCompletionAction::Kind::revealInFileManager);
    // Pins the exact text kept in the settings. With another spelling, a choice already stored
    // would read as unknown, and unknown reads as none.
    EXPECT_EQ(defaults.stringValue(ConvertCompletionAction::settingKey), QStringLiteral("revealInFileManager"));
    EXPECT_EQ(ConvertCompletionAction::title(ConvertCompletionAction::Kind::revealInFileManager),
              QStringLiteral("在文件管理器中显示"));
    // An empty list or files that are all gone: nothing.
    RecordingDesktopServices desktop;
    ConvertCompletionAction::perform(ConvertCompletionAction::Kind::playFirst, {}, desktop);
    ConvertCompletionAction::perform(ConvertCompletionAction::Kind::revealInFileManager,
                                     {QUrl::fromLocalFile(dir.filePath("gone.mp4"))}, desktop);
    EXPECT_EQ(desktop.callCount(), 0);
}

} // namespace
