/*
 * Builds a time map from the ranges of the item being played and uses it to turn the player's
 * clock into source time.
 */
#include "workspace/PlayingCut.h"

#include "playback/MediaPlayer.h"

CutTimeMap playingCutMap(const MediaPlayer &player)
{
    const std::optional<PlayerItem> &playing = player.item();
    if (!playing || !playing->isComposition())
        return {};
    QList<CutTimeMap::Range> ranges;
    ranges.reserve(playing->keptRanges.size());
    for (const PlayerTimeRange &range : playing->keptRanges)
        ranges.append({range.start, range.end});
    return CutTimeMap(ranges);
}

double playerSourceTime(const MediaPlayer &player)
{
    const CutTimeMap map = playingCutMap(player);
    // Without a map the player's position already counts source seconds.
    return map.isEmpty() ? player.position() : map.sourceTime(player.position());
}
