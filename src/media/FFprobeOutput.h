#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// ffprobe's "-show_format -show_streams" JSON report. Decoding is strict:
// a missing required key or a value of the wrong JSON type fails the whole
// report (DecodingError), except inside side data, which is read leniently.
// Unknown keys are ignored and a JSON null counts as absent.
struct FFprobeOutput {
    struct SideData {
        std::optional<QString> side_data_type;
        std::optional<double> rotation; // degrees; a number or a numeric string
    };

    struct Stream {
        qint64 index = 0;
        std::optional<QString> codec_name;
        std::optional<QString> codec_type;
        std::optional<qint64> width;
        std::optional<qint64> height;
        std::optional<QString> channel_layout;
        std::optional<qint64> channels;
        std::optional<QString> sample_rate;
        std::optional<QString> bit_rate;
        std::optional<QString> r_frame_rate;
        std::optional<QString> avg_frame_rate;
        std::optional<QMap<QString, QString>> tags;
        std::optional<QMap<QString, qint64>> disposition;
        std::optional<QList<SideData>> side_data_list;

        // Degrees the picture is turned for display: the first display
        // matrix's rotation, else the legacy "rotate" tag, else 0.
        double rotation() const;
        // A still picture stored with the file (cover art), not its video.
        bool isCoverArt() const;
        // Bits per second as the stream states them.
        std::optional<qint64> statedBitRate() const;
        // Bits per second as a Matroska muxer left them in the stream's
        // "BPS" tags.
        std::optional<qint64> taggedBitRate() const;
    };

    struct Format {
        std::optional<QString> format_name;
        std::optional<QString> duration;
        std::optional<QString> size;
        std::optional<QString> bit_rate;

        // Seconds, and the file's size in bytes, as stated.
        std::optional<double> seconds() const;
        std::optional<qint64> bytes() const;
    };

    QList<Stream> streams;
    Format format;

    // Throws DecodingError.
    static FFprobeOutput decode(const QByteArray &json);
};
