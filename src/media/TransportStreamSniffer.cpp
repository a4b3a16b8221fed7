#include "media/TransportStreamSniffer.h"

#include <QFile>

#include <algorithm>

bool looksLikeMPEGTransportStream(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(1024);
    const qsizetype n = head.size();
    if (n < 565)
        return false;
    // The sync byte opens four consecutive 188-byte packets.
    const qsizetype m = std::min<qsizetype>(n, 752);
    const auto sync = [&head](qsizetype at) { return quint8(head[at]) == 0x47; };
    for (qsizetype k = 0; k < m - 564; ++k) {
        if (sync(k) && sync(k + 188) && sync(k + 376) && sync(k + 564))
            return true;
    }
    return false;
}
