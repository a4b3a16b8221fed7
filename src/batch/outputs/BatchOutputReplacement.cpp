// The outputs' answer to a file the batch did not write at an output name:
// replaced only when the user says so, and only the very file that was
// found, by way of the Trash.

#include "batch/outputs/BatchOutputs.h"

#include "services/FileSystemReason.h"
#include "services/FreedesktopTrash.h"
#include "services/Localization.h"

#include <QFileInfo>

#include <variant>

bool BatchOutputs::replaceTakenName(const BatchTakenName &taken)
{
    if (list_.isBusy() || !alerts_)
        return false;
    const QString name = QFileInfo(taken.path).fileName();
    if (!alerts_->askWarning(localizedFormat("用新成品替换「%1$@」？", {name}),
                             localized("这个文件不是批量字幕生成的。替换前它会先移到回收站，需要时可以从回收站找回。"),
                             localized("移到回收站并替换"), localized("取消")))
        return false;
    const std::optional<BatchTakenName> now = BatchTakenName::at(taken.path);
    // Gone meanwhile: the name is free.
    if (!now)
        return true;
    if (*now != taken) {
        alerts_->showWarning(localizedFormat("「%1$@」已经换成了另一个文件", {name}),
                             localized("现在在这个名字下的文件不是刚才问的那一个，没有动它。再点一次「重试」，"
                                       "会重新核对。"),
                             localized("好"));
        return false;
    }
    const std::variant<QString, int> trashed = FreedesktopTrash::moveToTrash(taken.path);
    if (const int *error = std::get_if<int>(&trashed)) {
        alerts_->showWarning(localizedFormat("「%1$@」没能移到回收站", {name}), fileSystemErrorReason(*error).text(),
                             localized("好"));
        return false;
    }
    log(KlemvoLogger::Level::note, QStringLiteral("用户同意替换，原文件已移到回收站：") + taken.path);
    return true;
}
