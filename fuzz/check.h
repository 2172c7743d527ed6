// A fuzz target's assertion: a property that does not hold ends the run as
// a finding, whatever the build's NDEBUG says.
#pragma once

#include <cstdlib>

namespace talvex::fuzz {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace talvex::fuzz
