#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

// Child output decoded as UTF-8; output that is not valid UTF-8 counts as
// empty text.
inline QString decodeStrictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}
