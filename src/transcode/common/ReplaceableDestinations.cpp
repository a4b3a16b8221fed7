/*
 * Keeps, for each cleaned destination path, a list of the grants now alive. A Grant adds its entry
 * when made and takes out that same entry when destroyed, while find() answers with the newest;
 * one mutex guards both the table and the token counter.
 */
#include "transcode/common/ReplaceableDestinations.h"

#include <QDir>
#include <QList>
#include <QHash>

#include <mutex>
#include <utility>

namespace ReplaceableDestinations {

namespace {

struct Entry {
    quint64 token = 0;
    OutputCommit::Replaceable replaceable;
};

std::mutex mutex;
quint64 lastToken = 0;

QHash<QString, QList<Entry>> &grants()
{
    static QHash<QString, QList<Entry>> table;
    return table;
}

} // namespace

Grant::Grant(QString destinationPath, OutputCommit::Replaceable replaceable)
    : path_(QDir::cleanPath(std::move(destinationPath)))
{
    std::lock_guard lock(mutex);
    token_ = ++lastToken;
    grants()[path_].append(Entry{token_, replaceable});
}

Grant::~Grant()
{
    std::lock_guard lock(mutex);
    const auto found = grants().find(path_);
    if (found == grants().end())
        return;
    // Removal goes by token, not position: if grants 1 and 2 share a path and 1 ends first, 2
    // stays in force.
    found->removeIf([this](const Entry &entry) { return entry.token == token_; });
    if (found->isEmpty())
        grants().erase(found);
}

std::optional<OutputCommit::Replaceable> find(const QString &destinationPath)
{
    std::lock_guard lock(mutex);
    const auto found = grants().constFind(QDir::cleanPath(destinationPath));
    if (found == grants().cend() || found->isEmpty())
        return std::nullopt;
    return found->last().replaceable;
}

} // namespace ReplaceableDestinations
