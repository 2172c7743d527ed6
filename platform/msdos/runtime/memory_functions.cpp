// The memory and string functions the compiler and the library headers
// call, as the 386's string instructions (ES = DS, offsets below 64 KB).
#include <cstddef>
#include <cstdint>

namespace {

// The string instructions address through 16-bit DI and SI, so the offset's low half is what they
// need.
std::uint16_t Near(const void* data) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(data));
}

}  // namespace

extern "C" {

void* memcpy(void* destination, const void* source, std::size_t count) {
  std::uint16_t di = Near(destination), si = Near(source), cx = static_cast<std::uint16_t>(count);
  asm volatile("cld\n\trep movsb" : "+D"(di), "+S"(si), "+c"(cx) : : "memory");
  return destination;
}

void* memmove(void* destination, const void* source, std::size_t count) {
  // A forward copy is right when the destination is not above the source or the ranges do not
  // overlap. A count of zero also leaves here, so `count - 1` below cannot wrap.
  if (destination <= source || static_cast<const char*>(source) + count <= destination)
    return memcpy(destination, source, count);
  std::uint16_t di = static_cast<std::uint16_t>(Near(destination) + count - 1);
  std::uint16_t si = static_cast<std::uint16_t>(Near(source) + count - 1);
  std::uint16_t cx = static_cast<std::uint16_t>(count);
  // Copying from the last byte down reads each source byte before it is overwritten. The direction
  // flag must be clear again afterwards, as compiled code expects.
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(di), "+S"(si), "+c"(cx) : : "memory");
  return destination;
}

void* memset(void* destination, int value, std::size_t count) {
  std::uint16_t di = Near(destination), cx = static_cast<std::uint16_t>(count);
  asm volatile("cld\n\trep stosb" : "+D"(di), "+c"(cx) : "a"(value) : "memory");
  return destination;
}

int memcmp(const void* left, const void* right, std::size_t count) {
  const unsigned char* a = static_cast<const unsigned char*>(left);
  const unsigned char* b = static_cast<const unsigned char*>(right);
  // Bytes compare as unsigned, so 0x80 ranks above 0x7F.
  for (std::size_t i = 0; i < count; ++i)
    if (a[i] != b[i]) return a[i] - b[i];
  return 0;
}

void* memchr(const void* data, int value, std::size_t count) {
  // With CX at zero `repne scasb` compares nothing and leaves the zero flag as it was, so `found`
  // would mean nothing.
  if (count == 0) return nullptr;
  std::uint16_t di = Near(data), cx = static_cast<std::uint16_t>(count);
  bool found;
  asm volatile("cld\n\trepne scasb" : "+D"(di), "+c"(cx), "=@ccz"(found) : "a"(value) : "memory");
  if (!found) return nullptr;
  // DI stops one past the match; the 16-bit cast keeps the step back right even when DI has
  // wrapped from FFFFh to 0.
  return static_cast<char*>(const_cast<void*>(data)) + (static_cast<std::uint16_t>(di - 1) - Near(data));
}

std::size_t strlen(const char* text) {
  const char* end = text;
  while (*end != '\0') ++end;
  return static_cast<std::size_t>(end - text);
}

}  // extern "C"
