#pragma once

#include <QString>

// Which files the batch wrote itself. A file at one of the batch's output
// names is the user's until it carries the batch's mark: only a marked file
// is replaced by a later run, and a marked video is never taken as a source.
// The mark is the extended attribute "user.klemvo.output" on the file; where
// the file system holds no extended attributes, a line in the hidden record
// ".klemvo-batch-outputs" of the file's folder, by the file's name and its
// identity (device, inode, size, modification time), so a file put under the
// same name later is not taken for the one the batch wrote.
// Blocking file calls; any thread.
namespace BatchOutputMark {

// The name of the folder's record.
QString recordName();

// Puts the attribute on the file at `path` (never through a link); false
// when the file system does not take it.
bool markFile(const QString &path);
// Marks the output now at `path`: the attribute, or where it is not taken a
// line in the folder's record. False when neither could be written.
bool markPlaced(const QString &path);
// The line in the folder's record alone (file systems without attributes).
bool recordInFolder(const QString &path);

// A regular file (a link is never the batch's own) that carries the mark.
bool isOwn(const QString &path);

} // namespace BatchOutputMark
