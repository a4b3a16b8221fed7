/*
 * Maps codec names and four-character codes to the labels shown to the user. Each function tries a
 * fixed table first and falls back to an upper-case form of its input, so an unknown codec still
 * gets a readable label. Both tables must spell a codec the same way, and FFmpegDecoders compiles
 * its set from these labels, with its fallback set spelling some of them out; change a label in
 * all these places together.
 */
#include "media/CodecDisplayName.h"

#include "services/Localization.h"

#include <QHash>

QString codecDisplayName(const QString &ffprobeCodecName)
{
    // Built once, on the first call. Keys must be lower case, since the name is lowered before the
    // lookup.
    static const QHash<QString, QString> labels{
        {QStringLiteral("h264"), QStringLiteral("H.264")},
        {QStringLiteral("hevc"), QStringLiteral("HEVC")},
        {QStringLiteral("av1"), QStringLiteral("AV1")},
        {QStringLiteral("vp9"), QStringLiteral("VP9")},
        {QStringLiteral("vp8"), QStringLiteral("VP8")},
        {QStringLiteral("theora"), QStringLiteral("Theora")},
        {QStringLiteral("mpeg4"), QStringLiteral("MPEG-4")},
        {QStringLiteral("mpeg2video"), QStringLiteral("MPEG-2")},
        {QStringLiteral("prores"), QStringLiteral("ProRes")},
        {QStringLiteral("aac"), QStringLiteral("AAC")},
        {QStringLiteral("ac3"), QStringLiteral("AC-3")},
        {QStringLiteral("eac3"), QStringLiteral("E-AC-3")},
        {QStringLiteral("mp3"), QStringLiteral("MP3")},
        {QStringLiteral("opus"), QStringLiteral("Opus")},
        {QStringLiteral("vorbis"), QStringLiteral("Vorbis")},
        {QStringLiteral("flac"), QStringLiteral("FLAC")},
        {QStringLiteral("dts"), QStringLiteral("DTS")},
        {QStringLiteral("truehd"), QStringLiteral("TrueHD")},
        {QStringLiteral("alac"), QStringLiteral("ALAC")},
        {QStringLiteral("subrip"), QStringLiteral("SRT")},
        {QStringLiteral("srt"), QStringLiteral("SRT")},
        {QStringLiteral("ass"), QStringLiteral("ASS")},
        {QStringLiteral("ssa"), QStringLiteral("ASS")},
        {QStringLiteral("hdmv_pgs_subtitle"), QStringLiteral("PGS")},
    };
    const QString name = ffprobeCodecName.toLower();
    const auto found = labels.constFind(name);
    if (found != labels.constEnd())
        return *found;
    // Kept out of the table because its label is translated: a static table would hold on to the
    // language of the first call.
    if (name == QLatin1String("mov_text"))
        return localized("内嵌文本");
    // One prefix covers the whole family, so "pcm_s16le" and "pcm_f32be" both read "PCM".
    if (name.startsWith(QLatin1String("pcm")))
        return QStringLiteral("PCM");
    // An unlisted "wmav2" becomes "WMAV2"; an empty name stays empty.
    return name.toUpper();
}

QString codecDisplayNameForFourCC(const QString &fourCC)
{
    // Keys match exactly, with case and padding: "mp3 " is found with its trailing space, while
    // "AVC1" misses and comes back unchanged from the fallback.
    static const QHash<QString, QString> labels{
        {QStringLiteral("avc1"), QStringLiteral("H.264")},
        {QStringLiteral("h264"), QStringLiteral("H.264")},
        {QStringLiteral("hvc1"), QStringLiteral("HEVC")},
        {QStringLiteral("hev1"), QStringLiteral("HEVC")},
        {QStringLiteral("av01"), QStringLiteral("AV1")},
        {QStringLiteral("vp09"), QStringLiteral("VP9")},
        {QStringLiteral("mp4v"), QStringLiteral("MPEG-4")},
        {QStringLiteral("apch"), QStringLiteral("ProRes")},
        {QStringLiteral("apcn"), QStringLiteral("ProRes")},
        {QStringLiteral("apcs"), QStringLiteral("ProRes")},
        {QStringLiteral("apco"), QStringLiteral("ProRes")},
        {QStringLiteral("ap4h"), QStringLiteral("ProRes")},
        {QStringLiteral("mp4a"), QStringLiteral("AAC")},
        {QStringLiteral("ac-3"), QStringLiteral("AC-3")},
        {QStringLiteral("ec-3"), QStringLiteral("E-AC-3")},
        {QStringLiteral("lpcm"), QStringLiteral("PCM")},
        {QStringLiteral(".mp3"), QStringLiteral("MP3")},
        {QStringLiteral("mp3 "), QStringLiteral("MP3")},
    };
    const auto found = labels.constFind(fourCC);
    if (found != labels.constEnd())
        return *found;
    // Spaces and tabs only: line breaks stay.
    qsizetype begin = 0;
    qsizetype end = fourCC.size();
    // QString::trimmed would also strip line breaks, hence the hand-written test and loops.
    const auto isBlank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    while (begin < end && isBlank(fourCC[begin]))
        ++begin;
    // Stops at begin, so a code made only of blanks ends as an empty string and not as a negative
    // length.
    while (end > begin && isBlank(fourCC[end - 1]))
        --end;
    return fourCC.mid(begin, end - begin).toUpper();
}
