#pragma once

#include "services/LocalizedMessage.h"

#include <QByteArray>
#include <QException>
#include <QString>

// The error of every engine operation (and of the media probe). Derives from
// QException so it crosses QFuture boundaries with its type intact.
class TranscodeError : public QException {
public:
    enum class Kind { ffmpegFailed, exportFailed, unsupported, binaryMissing };

    // A message is kept as what happened, never as finished text: our own
    // texts through localizedMessage(...), ffmpeg's or the system's words
    // through verbatimMessage(...), so it is written in the interface
    // language of the moment it is shown.
    static TranscodeError ffmpegFailed(const LocalizedMessage &message);
    static TranscodeError exportFailed(const LocalizedMessage &message);
    static TranscodeError unsupported(const LocalizedMessage &message);
    static TranscodeError binaryMissing();

    Kind kind() const { return kind_; }
    // The payload message in the interface language now (empty for
    // binaryMissing).
    QString message() const { return message_.text(); }
    // User-facing text: the message, or the case's fixed text when empty.
    LocalizedMessage description() const;
    QString errorDescription() const { return description().text(); }
    // For log lines: the case and its quoted payload, e.g.
    // TranscodeError.ffmpegFailed("Conversion failed!").
    QString debugDescription() const;

    const char *what() const noexcept override { return what_.constData(); }
    void raise() const override { throw *this; }
    TranscodeError *clone() const override { return new TranscodeError(*this); }

protected:
    TranscodeError(Kind kind, LocalizedMessage message);

private:

    Kind kind_;
    LocalizedMessage message_;
    QByteArray what_;
};
