// errno as the DOS error it stands for.
#pragma once

#include "platform/dos.h"

namespace talvex {

enum class HostOperation { kOther, kCreate };

DosStatus DosStatusFromErrno(int error, HostOperation operation = HostOperation::kOther);

}  // namespace talvex
