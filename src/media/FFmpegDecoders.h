#pragma once

#include <QSet>
#include <QString>

#include <functional>

// Which video codecs this machine's ffmpeg decodes, as the display labels the
// media probe reports ("H.264", "VP9", "AV1" …). Preview, cut and burn-in
// all decode through ffmpeg, so this set decides what they can open. Asked
// of `ffmpeg -decoders` once per run, on first use; any thread.
namespace FFmpegDecoders {

QSet<QString> decodableVideoCodecs();

// The labels of the software video decoders in `ffmpeg -decoders` output.
// Decoders that need a device (…_cuvid, …_qsv, …_v4l2m2m …) do not count:
// most machines cannot run them.
QSet<QString> videoCodecLabels(const QByteArray &decodersOutput);

// What answers when ffmpeg cannot be asked: the codecs every ffmpeg build
// decodes.
QSet<QString> fallbackVideoCodecs();

// Replaces where the set comes from (tests); the next call asks it anew.
// An empty function restores `ffmpeg -decoders`.
using Source = std::function<QSet<QString>()>;
void setSource(Source source);

} // namespace FFmpegDecoders
