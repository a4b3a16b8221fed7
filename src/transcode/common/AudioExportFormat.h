#pragma once

#include <QString>

#include <optional>

// The target of an audio extraction. `bitrateKbps` belongs to aac and mp3
// only; two formats are equal when the case and, for those two, the
// bitrate agree.
struct AudioExportFormat {
    enum class Kind { aac, mp3, passthrough, wav, flac, alac };

    Kind kind = Kind::aac;
    int bitrateKbps = 0;

    static AudioExportFormat aac(int bitrateKbps) { return {Kind::aac, bitrateKbps}; }
    static AudioExportFormat mp3(int bitrateKbps) { return {Kind::mp3, bitrateKbps}; }
    static AudioExportFormat passthrough() { return {Kind::passthrough, 0}; }
    static AudioExportFormat wav() { return {Kind::wav, 0}; }
    static AudioExportFormat flac() { return {Kind::flac, 0}; }
    static AudioExportFormat alac() { return {Kind::alac, 0}; }

    bool hasBitrate() const { return kind == Kind::aac || kind == Kind::mp3; }

    bool operator==(const AudioExportFormat &other) const
    {
        return kind == other.kind && (!hasBitrate() || bitrateKbps == other.bitrateKbps);
    }

    // The extension under which an audio codec (display label, exact case)
    // can be copied as it is: AAC and ALAC → m4a, MP3 → mp3, FLAC → flac.
    static std::optional<QString> passthroughFileExtension(const QString &codec);

    // "aac(bitrateKbps: 192)", "passthrough", … for log lines.
    QString logText() const;
};
