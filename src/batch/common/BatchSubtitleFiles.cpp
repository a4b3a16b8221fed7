#include "batch/common/BatchSubtitleFiles.h"

#include "services/AtomicTextFile.h"
#include "services/FileSystemReason.h"
#include "services/OutputCommit.h"
#include "services/FreedesktopTrash.h"
#include "subtitles/SubtitleFileReading.h"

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
        return {std::nullopt, error.description()};
    }
}

bool trashIfPresent(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    FreedesktopTrash::moveToTrash(path);
    const QFileInfo after(path);
    return !after.exists() && !after.isSymLink();
}

namespace {

Replacement writeBeside(const QString &path, const QString &text, bool trashEarlier)
{
    // Named apart from the target, whose name may already use all the bytes
    // a file name may have.
    const QString temporary = QFileInfo(path).dir().filePath(
        QStringLiteral(".klemvo-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".tmp"));
    if (const std::optional<LocalizedMessage> error = writeTextFileAtomically(temporary, text))
        return {Replacement::Kind::writeFailed, *error};
    if (trashEarlier && !trashIfPresent(path)) {
        QFile::remove(temporary);
        return {Replacement::Kind::oldFileStuck, {}};
    }
    if (const int error = OutputCommit::moveIntoPlace(temporary, path); error != 0) {
        QFile::remove(temporary);
        if (error == EEXIST)
            return {Replacement::Kind::refused, {}};
        return {Replacement::Kind::renameFailed, fileSystemErrorReason(error)};
    }
    return {};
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
