#pragma once

#include "services/LocalizedMessage.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

// Which files handed over from outside the windows (the desktop file's
// actions, a later launch with files, the session bus) can be used, and the
// one message the user sees about the others. Pure; any thread.
namespace ExternalFileIntake {

// Why one outside item cannot be used.
struct Rejection {
    enum class Kind { unsupportedExtension, notFileURL, missing, directory };

    Kind kind = Kind::missing;
    QString extension; // lower case, empty when the name has none; only for unsupportedExtension

    static Rejection unsupportedExtension(const QString &extension) { return {Kind::unsupportedExtension, extension}; }
    static Rejection notFileURL() { return {Kind::notFileURL, {}}; }
    static Rejection missing() { return {Kind::missing, {}}; }
    static Rejection directory() { return {Kind::directory, {}}; }

    bool operator==(const Rejection &other) const
    {
        return kind == other.kind && (kind != Kind::unsupportedExtension || extension == other.extension);
    }
};

struct RejectedFile {
    QUrl url; // the standardized form of what was handed in
    Rejection reason;

    bool operator==(const RejectedFile &) const = default;
};

struct Partition {
    QList<QUrl> accepted;
    QList<RejectedFile> rejected;
};

// Standardizes each URL ("." and ".." resolved), skips repeats of a path
// already met, and sorts the rest into usable items (an existing regular
// file whose lower-cased extension is readable, or a folder, which the
// import scans) and rejected items, both in the order handed in.
Partition partitionExternalFiles(const QList<QUrl> &urls, const QSet<QString> &readableExtensions);

// The reason as the user reads it, localized.
QString rejectionReasonText(const Rejection &rejection);

// The alert text when nothing at all was accepted; nothing when something
// was accepted or nothing was rejected. At most five items are named.
std::optional<QString> rejectionSummary(const QList<QUrl> &accepted, const QList<RejectedFile> &rejected);

// A file that was accepted but whose media information could not be read,
// with the reason in the user's words.
struct UnreadableFile {
    QUrl url;
    LocalizedMessage reason;
    bool operator==(const UnreadableFile &) const = default;
};

// The alert text for files that left the list because they could not be
// read; nothing for none. At most five items are named.
std::optional<QString> unreadableSummary(const QList<UnreadableFile> &files);

} // namespace ExternalFileIntake
