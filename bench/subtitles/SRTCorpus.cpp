/*
 * Builds a repeatable subtitle track from fixed sentences and index arithmetic, without
 * randomness, so equal counts give equal cues.
 */
#include "SRTCorpus.h"

#include <array>

TimedTexts makeBilingualCues(int count)
{
    static const std::array<QString, 8> chinese{
        u"今天的天气非常好，我们一起出去走走吧"_qs, u"这个问题其实没有你想的那么复杂"_qs,
        u"请把音量调小一点，孩子们已经睡了"_qs,     u"他说明天早上八点在车站门口等我们"_qs,
        u"这部电影的结局让所有人都很意外"_qs,       u"我们需要在周五之前完成这份报告"_qs,
        u"你还记得我们第一次见面的地方吗"_qs,       u"外面下雨了，记得带伞再出门"_qs};
    static const std::array<QString, 8> english{
        u"The weather is lovely today, let's go for a walk."_qs,
        u"This problem is not as hard as you think."_qs,
        u"Please turn the volume down, the kids are asleep."_qs,
        u"He said he'd wait for us at the station at eight."_qs,
        u"The ending of this film surprised everyone."_qs,
        u"We need to finish this report before Friday."_qs,
        u"Do you still remember where we first met?"_qs,
        u"It's raining outside, take an umbrella."_qs};

    TimedTexts cues;
    cues.reserve(count);
    qint64 startMs = 1'000;
    for (int i = 0; i < count; ++i) {
        const qint64 lengthMs = 1'200 + (i * 37) % 2'800;
        // The English index moves one further every eight cues: cue 0 pairs sentences 0 and 0, cue
        // 8 pairs 0 and 1. Pairs repeat after 64 cues.
        cues.append({startMs / 1000.0, (startMs + lengthMs) / 1000.0,
                     chinese[i % 8] + u'\n' + english[(i / 8 + i) % 8]});
        // Gaps run from 80 to 240 ms, so cues stay ordered and never overlap.
        startMs += lengthMs + 80 + (i % 5) * 40;
    }
    return cues;
}
