#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

// Every test process of this area points the XDG data and config folders at
// a private scratch folder, so the shared logger and settings store never
// touch the real home folder.
namespace servicestest {

// The scratch folder standing in for $XDG_DATA_HOME / $XDG_CONFIG_HOME's parent.
QString sandboxRoot();

// Everything the shared log has written so far (flushed first).
QByteArray sharedLogText();

} // namespace servicestest

// Readable QString values in test failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
