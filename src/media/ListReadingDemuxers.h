#pragma once

#include <array>
#include <string>
#include <string_view>

extern "C" {
#include <libavformat/avformat.h>
}

// Demuxers that open further inputs named inside the file: playlists,
// manifests, concat lists, scripts, session descriptions, and the image
// sequence reader (a name holding "%d" reads numbered siblings). Plain C++
// so the probe helper program, which links no Qt, refuses the same ones.
inline constexpr std::array<std::string_view, 13> listReadingDemuxerNames{
    "hls",         "applehttp", "concat", "dash",   "imf",  "sdp",   "rtsp",
    "rtp",         "avisynth",  "vapoursynth", "webm_dash_manifest", "image2", "lavfi",
};

inline bool isListReadingDemuxer(std::string_view name)
{
    for (std::string_view listed : listReadingDemuxerNames) {
        if (listed == name)
            return true;
    }
    return false;
}

// Every demuxer of the linked libraries except those, comma-separated, for
// the "format_whitelist" option of an open.
inline std::string joinedAllowedDemuxers()
{
    std::string joined;
    void *state = nullptr;
    while (const AVInputFormat *format = av_demuxer_iterate(&state)) {
        if (isListReadingDemuxer(format->name))
            continue;
        if (!joined.empty())
            joined += ',';
        joined += format->name;
    }
    return joined;
}
