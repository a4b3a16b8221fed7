#include "subtitles/text/SubtitleCue.h"

#include <QSet>
#include <QUuid>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(SubtitleCue, EqualityComparesEveryField)
{
    const SubtitleCue a = SubtitleCue::make(1, 2, u"hi"_qs);
    const SubtitleCue b = SubtitleCue::make(1, 2, u"hi"_qs);
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a, b);

    SubtitleCue translated = a;
    translated.translatedText = QString();
    EXPECT_NE(translated, a);
    SubtitleCue marked = a;
    marked.isMarked = true;
    EXPECT_NE(marked, a);
    EXPECT_EQ(SubtitleCue(a), a);
}

TEST(SubtitleCue, HashAgreesWithEquality)
{
    SubtitleCue positive = SubtitleCue::make(0.0, 1, u"x"_qs);
    SubtitleCue negative = positive;
    negative.start = -0.0;
    ASSERT_EQ(positive, negative);
    EXPECT_EQ(qHash(positive), qHash(negative));

    SubtitleCue empty = positive;
    empty.translatedText = QString();
    const QSet<SubtitleCue> set{positive, negative, empty};
    EXPECT_EQ(set.size(), 2);
}

// Cues are made on the main thread and on the workers that split large
// material at once: every one gets an identifier no other cue of the run
// has, never the null one, and never one a random identifier made
// elsewhere could equal.
TEST(SubtitleCue, IdentifiersAreUniqueAcrossThreadsAndApartFromRandomOnes)
{
    constexpr int threads = 4;
    constexpr int each = 20000;
    std::vector<std::vector<QUuid>> made(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&made, t] {
            made[size_t(t)].reserve(each);
            for (int i = 0; i < each; ++i)
                made[size_t(t)].push_back(SubtitleCue::make(i, i + 1, u"x"_qs).id);
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    QSet<QUuid> seen;
    for (const std::vector<QUuid> &ids : made) {
        for (const QUuid &id : ids) {
            EXPECT_FALSE(id.isNull());
            EXPECT_NE(id.version(), QUuid::Random);
            seen.insert(id);
        }
    }
    EXPECT_EQ(seen.size(), threads * each);
}

} // namespace
