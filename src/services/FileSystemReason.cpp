/*
 * Sorts errno values into four localized reasons; any other value keeps the system's own text.
 */
#include "services/FileSystemReason.h"

#include <cerrno>
#include <cstring>

LocalizedMessage fileSystemErrorReason(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return localizedMessage("磁盘空间不足");
    case EACCES:
    case EPERM:
    case EROFS:
        return localizedMessage("没有写入目标文件夹的权限");
    case ENAMETOOLONG:
        return localizedMessage("文件名太长");
    case ENOENT:
    case ENOTDIR:
        return localizedMessage("目标文件夹不存在");
    default:
        // strerror() gives bytes in the locale's encoding, hence fromLocal8Bit().
        return verbatimMessage(QString::fromLocal8Bit(std::strerror(error)));
    }
}
