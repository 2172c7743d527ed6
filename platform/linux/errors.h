// errno as the DOS error it stands for.
#pragma once

#include "platform/dos_vocabulary.h"
#include "platform/host_operation.h"

namespace talvex::linux_host {

DosStatus DosStatusFromErrno(int error, HostOperation operation = HostOperation::kOther);

// A program that could not be started: no process left is no memory.
DosStatus DosStatusFromSpawnError(int error);

}  // namespace talvex::linux_host
