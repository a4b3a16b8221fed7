/*
 * Tests the gate that lets one local AI job run at a time, and the texts of the errors shown to
 * users. A free gate runs the callback within acquire(); a taken one queues it, and release()
 * hands over through the event loop, which is why the tests wait with qWaitFor.
 */
#include "recognition/LocalAIError.h"
#include "recognition/LocalAIJobGate.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTest>

TEST(LocalAIJobGate, HandsTheGateOnInOrderEvenToACancelledWaiter)
{
    LocalAIJobGate gate;
    QStringList order;
    bool bCancelled = true;
    gate.acquire([&] { order << "A"; });
    EXPECT_TRUE(gate.isBusy());
    gate.acquire([&] {
        order << "B";
        // B was cancelled while it waited: it takes its turn and lets go.
        if (bCancelled)
            gate.release();
    });
    gate.acquire([&] { order << "C"; });
    // B and C are queued, so only A has run so far.
    EXPECT_EQ(order, QStringList{"A"});

    gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 3; }, 10000));
    EXPECT_EQ(order, QStringList({"A", "B", "C"}));
    // C has not released, so the gate stays taken until the next call.
    EXPECT_TRUE(gate.isBusy());
    gate.release();
    EXPECT_FALSE(gate.isBusy());
}

TEST(LocalAIJobGate, ReleasePassesToOneWaiterOnly)
{
    LocalAIJobGate gate;
    int resumed = 0;
    gate.acquire([] {});
    gate.acquire([&] { ++resumed; });
    gate.acquire([&] { ++resumed; });
    gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return resumed == 1; }, 10000));
    // A second hand-over would have been queued beside the first one.
    QCoreApplication::processEvents();
    // Still one: the resumed waiter has not released, so the other keeps waiting.
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(gate.isBusy());
}

// Audio errors get a prefix, engine and unavailable errors show their text as given, and a missing
// model is named by its display name.
TEST(LocalAIError, Messages)
{
    EXPECT_EQ(LocalAIError::audio(verbatimMessage("ffmpeg exit 1")).errorDescription(), "音频抽取失败：ffmpeg exit 1");
    EXPECT_EQ(LocalAIError::engine(verbatimMessage("模型加载失败")).errorDescription(), "模型加载失败");
    EXPECT_EQ(LocalAIError::modelUnavailable(verbatimMessage("不能用")).errorDescription(), "不能用");
    EXPECT_EQ(LocalAIError::modelMissing(LocalModelID::senseVoice).errorDescription(), "「多语增强（中/粤/英/日/韩）」还没下载");
    EXPECT_EQ(LocalAIError::of(LocalAIError::Kind::busy).errorDescription(), "正在转写或翻译，等它结束后再试");
    EXPECT_EQ(LocalAIError::of(LocalAIError::Kind::noAudio).errorDescription(), "这个文件里没有可识别的音轨");
    EXPECT_EQ(LocalAIError::of(LocalAIError::Kind::noSpeech).errorDescription(),
              "没有识别到有效语音，请确认视频里有清晰的人声");
}
