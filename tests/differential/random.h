// The check's own random numbers (SplitMix64): the same seed gives the
// same cases on every machine and with every standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace talvex::testing {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = state_ += 0x9E3779B97F4A7C15;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
  }
  // 0 to count - 1.
  std::size_t Below(std::size_t count) { return static_cast<std::size_t>(Next() % count); }
  std::size_t Between(std::size_t low, std::size_t high) { return low + Below(high - low + 1); }
  bool Percent(std::size_t chance) { return Below(100) < chance; }
  char From(std::string_view characters) { return characters[Below(characters.size())]; }
  std::string_view Pick(std::initializer_list<std::string_view> texts) {
    return texts.begin()[Below(texts.size())];
  }

 private:
  std::uint64_t state_;
};

}  // namespace talvex::testing
