// The call that is asking for memory, for the out-of-memory report: while a
// text operation allocates, it names its caller here, so the report gives
// that call's location as every failing call's report does.
#pragma once

#include "termination/call_site.h"

namespace talvex {

class AllocationSite {
 public:
  explicit AllocationSite(CallSite where) : where_(where), outer_(innermost_) { innermost_ = this; }
  ~AllocationSite() { innermost_ = outer_; }
  AllocationSite(const AllocationSite&) = delete;
  AllocationSite& operator=(const AllocationSite&) = delete;

  // The innermost call allocating now, or `otherwise` when none named itself.
  static CallSite CurrentOr(CallSite otherwise) {
    return innermost_ != nullptr ? innermost_->where_ : otherwise;
  }

 private:
  static inline const AllocationSite* innermost_ = nullptr;
  const CallSite where_;
  const AllocationSite* const outer_;
};

}  // namespace talvex
