#pragma once

#include "services/LocalizedMessage.h"
#include "subtitles/text/SubtitleFileText.h"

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
        unknownEncoding, // not UTF-8, and no legacy charset reads it as plausible text
    };

    explicit SubtitleFileReadError(Kind kind) : kind_(kind) {}
    Kind kind() const { return kind_; }
    // The user-facing text, kept to be written when it is shown.
    LocalizedMessage description() const;
    // The same in the interface language now.
    QString localizedDescription() const { return description().text(); }
    const char *what() const noexcept override;

private:
    Kind kind_;
};

// The text of a subtitle file in whatever encoding it was saved: UTF-8 (or
// UTF-16 or UTF-32 with its byte order mark) as it is, anything else in the
// legacy charset that fits the bytes. A UTF-8 file with a few broken
// sequences keeps its text, with U+FFFD in their place and a count the
// import reports; in a legacy charset a byte that does not decode rules
// that charset out, since a guessed charset is only as good as the whole
// text it gives.
namespace SubtitleFileReading {

// Subtitle files are small; anything larger is some other kind of file.
inline constexpr qint64 maximumSize = 50LL * 1024 * 1024;

// Regular files only: a pipe or a device is refused without being read.
// Throws SubtitleFileReadError.
SubtitleFileText readSubtitleFile(const QString &path);

// The same decoding for bytes already read.
SubtitleFileText decode(const QByteArray &bytes);

} // namespace SubtitleFileReading
