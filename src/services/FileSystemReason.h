#pragma once

#include "services/LocalizedMessage.h"

// The user-facing reason for an errno met while writing, making or moving
// a file the user asked for: the common ones in plain words ("磁盘空间不足"),
// any other as the system says it. Kept to be written in the interface
// language when it is shown.
LocalizedMessage fileSystemErrorReason(int error);
