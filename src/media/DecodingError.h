#pragma once

#include <QByteArray>
#include <QException>
#include <QString>

// A JSON report that does not have the expected shape: a missing required
// key, a value of the wrong JSON type, or text that is not JSON at all.
class DecodingError : public QException {
public:
    explicit DecodingError(const QString &reason) : reason_(reason), what_(reason.toUtf8()) {}

    const QString &reason() const { return reason_; }
    const char *what() const noexcept override { return what_.constData(); }
    void raise() const override { throw *this; }
    DecodingError *clone() const override { return new DecodingError(*this); }

private:
    QString reason_;
    QByteArray what_;
};
