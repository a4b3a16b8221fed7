/*
 * Turns the outcome of reading and replacing subtitle files into return values: a subtitle read
 * error becomes a message, and a replacement reports the step that stopped it.
 */
#include "batch/BatchSubtitleFiles.h"

#include "services/AtomicTextFile.h"
#include "services/FreedesktopTrash.h"
#include "subtitles/SubtitleFileReading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace BatchSubtitleFiles {

TextRead readText(const QString &path)
{
    try {
        return {SubtitleFileReading::readSubtitleFile(path).text, {}};
    } catch (const SubtitleFileReadError &error) {
        // Other exception types pass through to the caller.
        return {std::nullopt, error.description()};
    }
}

bool trashIfPresent(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, which still occupies the name, so
    // links are tested separately.
    if (!info.exists() && !info.isSymLink())
        return true;
    FreedesktopTrash::moveToTrash(path);
    // A new QFileInfo, because the first may hold answers cached before the move.
    const QFileInfo after(path);
    return !after.exists() && !after.isSymLink();
}

Replacement replaceText(const QString &path, const QString &text)
{
    // Named apart from the target, whose name may already use all the bytes
    // a file name may have.
    const QString temporary = QFileInfo(path).dir().filePath(
        QStringLiteral(".klemvo-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".tmp"));
    if (const std::optional<LocalizedMessage> error = writeTextFileAtomically(temporary, text))
        return {Replacement::Kind::writeFailed, *error};
    if (!trashIfPresent(path)) {
        QFile::remove(temporary);
        return {Replacement::Kind::oldFileStuck, {}};
    }
    QFile file(temporary);
    // QFile::rename refuses an existing target, so a file that appeared since the trashing is kept
    // and this fails. The older file is already in the Trash by then.
    if (!file.rename(path)) {
        const LocalizedMessage error = verbatimMessage(file.errorString());
        QFile::remove(temporary);
        return {Replacement::Kind::renameFailed, error};
    }
    return {};
}

} // namespace BatchSubtitleFiles
