// The operation a native error came from, for the hosts whose errors mean
// another DOS error at a create (a full disk is a full directory there).
#pragma once

namespace talvex {

enum class HostOperation { kOther, kCreate };

}  // namespace talvex
