#include "services/FileSystemReason.h"

#include "services/Localization.h"

#include <cerrno>
#include <cstring>

QString fileSystemErrorReason(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return localized("磁盘空间不足");
    case EACCES:
    case EPERM:
    case EROFS:
        return localized("没有写入目标文件夹的权限");
    case ENAMETOOLONG:
        return localized("文件名太长");
    case ENOENT:
    case ENOTDIR:
        return localized("目标文件夹不存在");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}
