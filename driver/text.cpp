#include "driver/text.h"

#include "termination/allocation_site.h"
#include "termination/error_messages.h"

namespace talvex {

std::string JoinText(Program& program, std::initializer_list<std::string_view> pieces, CallSite where) {
  std::size_t length = 0;
  for (std::string_view piece : pieces) length += piece.size();
  if (length > kMaxTextLength) program.end.RaiseFatalError(error_code::kIllegalFunctionCall, where);
  const AllocationSite site(where);
  std::string text;
  // Room for a CR LF behind it: the line of make.bat gets one, and in a
  // 64 KB data segment a second copy of a long line does not fit.
  text.reserve(length + 2);
  for (std::string_view piece : pieces) text += piece;
  return text;
}

}  // namespace talvex
