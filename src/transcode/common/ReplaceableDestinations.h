#pragma once

#include "services/OutputCommit.h"

#include <QString>

#include <optional>

// The file a running job's output may replace, by the job's destination
// path. Whoever makes a job knows what the user chose (a save dialog's
// pick, the empty file a watch folder made to hold the name); the commit
// deep inside the engine only knows the path. A destination without a
// grant replaces nothing. Thread-safe.
namespace ReplaceableDestinations {

// Holds the grant for as long as it lives.
class Grant {
public:
    Grant(QString destinationPath, OutputCommit::Replaceable replaceable);
    ~Grant();
    Grant(const Grant &) = delete;
    Grant &operator=(const Grant &) = delete;

private:
    QString path_;
    quint64 token_ = 0;
};

// The latest grant for the path, if any.
std::optional<OutputCommit::Replaceable> find(const QString &destinationPath);

} // namespace ReplaceableDestinations
