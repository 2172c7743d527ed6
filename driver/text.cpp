#include "driver/text.h"

#include "termination/error_messages.h"

namespace talvex {

std::string JoinText(Program& program, std::initializer_list<std::string_view> pieces,
                     CallSite where) {
  std::size_t length = 0;
  for (std::string_view piece : pieces) length += piece.size();
  if (length > kMaxTextLength) program.end.RaiseFatalError(error_code::kIllegalFunctionCall, where);
  std::string text;
  text.reserve(length);
  for (std::string_view piece : pieces) text += piece;
  return text;
}

}  // namespace talvex
