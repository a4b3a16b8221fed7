#pragma once

#include "services/LocalizedMessage.h"

#include <QByteArray>
#include <QException>
#include <QString>

// Why subtitles cannot be burned into a file. Derives from QException so it
// crosses QFuture boundaries with its type intact.
class SubtitleBurnError : public QException {
public:
    enum class Kind { noVideoTrack };

    explicit SubtitleBurnError(Kind kind);
    static SubtitleBurnError noVideoTrack() { return SubtitleBurnError(Kind::noVideoTrack); }

    Kind kind() const { return kind_; }
    LocalizedMessage description() const;
    QString errorDescription() const { return description().text(); }

    const char *what() const noexcept override { return what_.constData(); }
    void raise() const override { throw *this; }
    SubtitleBurnError *clone() const override { return new SubtitleBurnError(*this); }

private:
    Kind kind_;
    QByteArray what_;
};
