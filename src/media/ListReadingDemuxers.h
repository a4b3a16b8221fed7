#pragma once

#include <array>
#include <string_view>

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
