#pragma once

#include <QString>

// The user-facing reason for an errno met while writing, making or moving
// a file the user asked for: the common ones in plain words ("磁盘空间不足"),
// any other as the system says it.
QString fileSystemErrorReason(int error);
