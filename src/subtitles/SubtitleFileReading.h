#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <variant>

// Why a subtitle file's text could not be had.
class SubtitleFileReadError : public std::exception {
public:
    enum class Kind {
        unreadable,      // missing, not a regular file, no permission, a read error
        tooLarge,        // above SubtitleFileReading::maximumSize
        unknownEncoding, // neither UTF-8 nor a detected encoding decodes it whole
    };

    explicit SubtitleFileReadError(Kind kind) : kind_(kind) {}
    Kind kind() const { return kind_; }
    // The user-facing text in the interface language.
    QString localizedDescription() const;
    const char *what() const noexcept override;

private:
    Kind kind_;
};

// The text of a subtitle file in whatever encoding it was saved: UTF-8 (or
// UTF-16 with its byte order mark) as it is, anything else decoded in the
// encoding a detector names. A byte the encoding cannot decode fails the
// whole read: a text with replacement characters would be saved back
// damaged.
namespace SubtitleFileReading {

// Subtitle files are small; anything larger is some other kind of file.
inline constexpr qint64 maximumSize = 50LL * 1024 * 1024;

// Regular files only: a pipe or a device is refused without being read.
// Throws SubtitleFileReadError.
QString readSubtitleFile(const QString &path);

// The same decoding for bytes already read.
QString decode(const QByteArray &bytes);

} // namespace SubtitleFileReading
