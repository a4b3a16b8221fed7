/*
 * Reads subtitle text and puts finished files at the batch's output names without overwriting
 * files that are not its own. Text is first written to a temporary file in the target's folder,
 * then placeOutput marks it, clears an earlier output if allowed, and moves it into place. The
 * outcome comes back as a Replacement that says why a step failed.
 */
#include "batch/common/BatchSubtitleFiles.h"

#include "batch/common/BatchOutputMark.h"
#include "services/AtomicTextFile.h"
#include "services/FileSystemReason.h"
#include "services/OutputCommit.h"
#include "services/FreedesktopTrash.h"
#include "subtitles/text/SubtitleFileReading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>

namespace BatchSubtitleFiles {

TextRead readText(const QString &path)
{
    try {
        return {SubtitleFileReading::readSubtitleFile(path).text, {}};
    } catch (const SubtitleFileReadError &error) {
        // Only this error type becomes a description; other exceptions pass on to the caller.
        return {std::nullopt, error.description()};
    }
}

bool trashIfPresent(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so the link test is needed to see
    // that the name is occupied.
    if (!info.exists() && !info.isSymLink())
        return true;
    FreedesktopTrash::moveToTrash(path);
    // Success is judged by whether the name is free now, from a fresh QFileInfo because the first
    // one may hold cached answers.
    const QFileInfo after(path);
    return !after.exists() && !after.isSymLink();
}

std::optional<BatchTakenName> takenByAnother(const QString &path)
{
    if (BatchOutputMark::isOwn(path))
        return std::nullopt;
    return BatchTakenName::at(path);
}

// Takes charge of the finished file: it is moved to the path or, on each failure returned here,
// removed.
Replacement placeOutput(const QString &finished, const QString &path, bool replacesOwn)
{
    // Marked before it takes the name, so it is the batch's own from its
    // first moment there; where attributes are not held, the record takes
    // it once it is in place.
    const bool marked = BatchOutputMark::markFile(finished);
    const auto refused = [&finished, &path] {
        QFile::remove(finished);
        return Replacement{Replacement::Kind::refused, {}, BatchTakenName::at(path)};
    };
    const QFileInfo there(path);
    if (there.exists() || there.isSymLink()) {
        // Ownership is asked again at this point, so even a caller allowed to replace cannot
        // displace a file without the mark.
        if (!replacesOwn || !BatchOutputMark::isOwn(path))
            return refused();
        if (!trashIfPresent(path)) {
            QFile::remove(finished);
            return {Replacement::Kind::oldFileStuck, {}, std::nullopt};
        }
    }
    if (const int error = OutputCommit::moveIntoPlace(finished, path); error != 0) {
        // Something took the name after the check above, so this is answered like a name that was
        // occupied from the start.
        if (error == EEXIST)
            return refused();
        QFile::remove(finished);
        return {Replacement::Kind::renameFailed, fileSystemErrorReason(error), std::nullopt};
    }
    // The record line needs the file at its final name, because recordInFolder reads the identity
    // from there.
    if (!marked)
        BatchOutputMark::recordInFolder(path);
    return {};
}

namespace {

Replacement writeBeside(const QString &path, const QString &text, bool replacesOwn)
{
    // Named apart from the target, whose name may already use all the bytes
    // a file name may have.
    const QString temporary = QFileInfo(path).dir().filePath(
        QStringLiteral(".klemvo-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".tmp"));
    // Lying in the target's folder, the temporary file can be renamed to it without crossing file
    // systems.
    if (const std::optional<LocalizedMessage> error = writeTextFileAtomically(temporary, text))
        return {Replacement::Kind::writeFailed, *error, std::nullopt};
    return placeOutput(temporary, path, replacesOwn);
}

} // namespace

Replacement replaceText(const QString &path, const QString &text)
{
    return writeBeside(path, text, true);
}

Replacement placeText(const QString &path, const QString &text)
{
    return writeBeside(path, text, false);
}

} // namespace BatchSubtitleFiles
