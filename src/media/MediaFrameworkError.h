#pragma once

#include "services/LocalizedMessage.h"

#include <QByteArray>
#include <QException>
#include <QString>

// A failure of the in-process decoding libraries (fallback probe, platform
// thumbnail): the file does not open, holds no stream that can be read, or
// no frame can be decoded. `detail` is the library's own reason, for logs.
class MediaFrameworkError : public QException {
public:
    explicit MediaFrameworkError(const QString &detail);
    // A file refused before the libraries opened it; `reason` is user-facing.
    static MediaFrameworkError refused(const LocalizedMessage &reason);

    // User-facing text, kept to be written when shown.
    LocalizedMessage description() const;
    QString errorDescription() const { return description().text(); }
    const QString &detail() const { return detail_; }

    const char *what() const noexcept override { return what_.constData(); }
    void raise() const override { throw *this; }
    MediaFrameworkError *clone() const override { return new MediaFrameworkError(*this); }

private:
    QString detail_;
    LocalizedMessage reason_;
    QByteArray what_;
};
