/*
 * Fixed lookups without state: from a codec label to a file extension, and from a format to its
 * log text.
 */
#include "transcode/common/AudioExportFormat.h"

std::optional<QString> AudioExportFormat::passthroughFileExtension(const QString &codec)
{
    if (codec == u"AAC" || codec == u"ALAC")
        return QStringLiteral("m4a");
    if (codec == u"MP3")
        return QStringLiteral("mp3");
    if (codec == u"FLAC")
        return QStringLiteral("flac");
    // Any other label, such as "aac" in lower case, yields no extension.
    return std::nullopt;
}

QString AudioExportFormat::logText() const
{
    switch (kind) {
    case Kind::aac:
        return QStringLiteral("aac(bitrateKbps: %1)").arg(bitrateKbps);
    case Kind::mp3:
        return QStringLiteral("mp3(bitrateKbps: %1)").arg(bitrateKbps);
    case Kind::passthrough:
        return QStringLiteral("passthrough");
    case Kind::wav:
        return QStringLiteral("wav");
    case Kind::flac:
        return QStringLiteral("flac");
    case Kind::alac:
        return QStringLiteral("alac");
    }
    // Reached only when `kind` holds a value outside the enumerators; the result is a null string.
    return {};
}
