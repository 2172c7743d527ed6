// One entry of the Linux host's system-call table replaced for a scope,
// so a test can make a call fail where the kernel seldom does; the real
// call is put back when the scope ends.
#pragma once

#include <utility>

#include "platform/linux/system_calls.h"

namespace talvex::testing {

template <class Call>
class SystemCallOverride {
 public:
  SystemCallOverride(Call linux_host::sys::SystemCalls::*entry, Call replacement)
      : entry_(entry), saved_(std::exchange(linux_host::sys::calls.*entry, replacement)) {}
  ~SystemCallOverride() { linux_host::sys::calls.*entry_ = saved_; }
  SystemCallOverride(const SystemCallOverride&) = delete;
  SystemCallOverride& operator=(const SystemCallOverride&) = delete;

 private:
  Call linux_host::sys::SystemCalls::*entry_;
  Call saved_;
};

}  // namespace talvex::testing
