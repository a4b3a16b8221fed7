#pragma once

#include <QString>
#include <QUrl>

// Clips for the media tests, made with ffmpeg's lavfi sources the first time
// a test asks for one and kept for the rest of the run in one scratch folder.
// Each maker fails the calling test when ffmpeg does.
namespace mediatest {

QString scratchFolder();
// A fresh empty folder under the scratch folder.
QString makeFolder(const QString &name);
QUrl fileUrl(const QString &path);

// H.264 in MP4, 320×240, stored with a quarter-turn display rotation. The
// stored picture is blue with a red block in its top-left corner.
QString rotatedMP4();
// 640×480 H.264 + AAC in MP4, 3 s, with the same corner marker, no rotation.
QString plainMP4();
// AAC audio in M4A with a JPEG cover picture.
QString coverArtM4A();
// H.264 video, two AAC tracks (eng stereo, und mono) and an SRT track in MKV.
QString h264MKV();
// VP9 video and Opus audio in MKV.
QString vp9MKV();
// 8 s of H.264 at 25 fps with a keyframe exactly every 2 s.
QString gop2MP4();
// H.265 (tagged hvc1) in MP4, with AAC audio.
QString hevcMP4();
// MP3 audio only, with a title tag.
QString audioOnlyMP3();
// H.264 with three audio tracks (AAC eng, AC-3 5.1 jpn marked default,
// FLAC whose language tag holds a control character and a byte that is no
// UTF-8) and two subtitle tracks (SRT chi, ASS marked forced), in MKV.
QString multiTrackMKV();
// MPEG-2 video and MP2 audio in an MPEG transport stream.
QString transportStreamTS();
// Bytes that are no media at all, named .mp4.
QString corruptMP4();

} // namespace mediatest
