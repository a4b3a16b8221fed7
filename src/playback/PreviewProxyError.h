#pragma once

#include "services/LocalizedMessage.h"

#include <QByteArray>
#include <QException>
#include <QString>

// Why a preview proxy could not be made. what() is the user-facing text.
class PreviewProxyError : public QException {
public:
    enum class Kind { ffmpegFailed, binaryMissing, notEnoughDiskSpace, cancelled, fileSystem };

    static PreviewProxyError ffmpegFailed(const QString &standardError);
    static PreviewProxyError binaryMissing();
    static PreviewProxyError notEnoughDiskSpace();
    static PreviewProxyError cancelled();
    // A folder or file operation failed; `message` is user-facing.
    static PreviewProxyError fileSystem(const LocalizedMessage &message);

    Kind kind() const { return kind_; }
    // ffmpeg's standard error, or the file-system message.
    QString detail() const { return detail_.text(); }
    // User-facing text, kept to be written when it is shown: for a failed
    // run the cause ffmpeg names in the interface's language, never its
    // own lines (those are in `detail` and the log).
    LocalizedMessage description() const;
    QString errorDescription() const { return description().text(); }

    const char *what() const noexcept override { return what_.constData(); }
    void raise() const override { throw *this; }
    PreviewProxyError *clone() const override { return new PreviewProxyError(*this); }

private:
    PreviewProxyError(Kind kind, LocalizedMessage detail);

    Kind kind_;
    LocalizedMessage detail_;
    QByteArray what_;
};
