#pragma once

#include <QByteArray>
#include <QException>
#include <QString>

// The error of every engine operation (and of the media probe). Derives from
// QException so it crosses QFuture boundaries with its type intact.
class TranscodeError : public QException {
public:
    enum class Kind { ffmpegFailed, exportFailed, unsupported, binaryMissing };

    static TranscodeError ffmpegFailed(const QString &message);
    static TranscodeError exportFailed(const QString &message);
    static TranscodeError unsupported(const QString &message);
    static TranscodeError binaryMissing();

    Kind kind() const { return kind_; }
    // The payload message as given (empty for binaryMissing).
    const QString &message() const { return message_; }
    // User-facing text: the message, or the case's fixed text when empty.
    QString errorDescription() const;
    // For log lines: the case and its quoted payload, e.g.
    // TranscodeError.ffmpegFailed("Conversion failed!").
    QString debugDescription() const;

    const char *what() const noexcept override { return what_.constData(); }
    void raise() const override { throw *this; }
    TranscodeError *clone() const override { return new TranscodeError(*this); }

protected:
    TranscodeError(Kind kind, QString message);

private:

    Kind kind_;
    QString message_;
    QByteArray what_;
};
