// Which keys of a TEXTMAP block a handler reads. The reader makes no value of the others: it only
// checks that they are well formed, so that a malformed one is reported all the same.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/AsciiCase.h"

namespace veldrun::udmf {

class KeyChoice {
 public:
  // Every key of the block.
  static constexpr KeyChoice all() { return KeyChoice(true, {}); }
  // Only these keys, written in lower case; none at all for an empty list (the block is still
  // begun and ended). The list must outlive the block: a static table, best with its choice
  // made once, as a constexpr.
  static constexpr KeyChoice only(std::span<const std::string_view> keys) { return KeyChoice(false, keys); }

  bool wantsAll() const { return all_; }
  // Whether the key, as written (any letter case), is one of the chosen.
  bool wants(std::string_view key) const {
    if (all_) return true;
    // Most keys a handler does not read differ from all it does in length or first letter.
    if ((lengths_ & lengthBit(key)) == 0 || (firsts_ & firstBit(key)) == 0) return false;
    for (const std::string_view chosen : keys_)
      if (chosen.size() == key.size() && sameLetters(chosen, key)) return true;
    return false;
  }

 private:
  constexpr KeyChoice(bool all, std::span<const std::string_view> keys) : all_(all), keys_(keys) {
    for (const std::string_view key : keys) {
      lengths_ |= lengthBit(key);
      firsts_ |= firstBit(key);
    }
  }

  // Bits of a 64-bit mask: a length past 63 shares the last, a first letter its folded low bits.
  static constexpr std::uint64_t lengthBit(std::string_view key) {
    return std::uint64_t{1} << (key.size() < 63 ? key.size() : 63);
  }
  static constexpr std::uint64_t firstBit(std::string_view key) {
    return key.empty() ? 1 : std::uint64_t{1} << (static_cast<unsigned char>(asciiLower(key[0])) & 63);
  }

  // Compared without regard to ASCII letter case, from the end, where the keys of a family
  // differ (skill1 ... skill5, arg0 ... arg4).
  static constexpr bool sameLetters(std::string_view lower, std::string_view written) {
    for (std::size_t i = lower.size(); i-- > 0;)
      if (lower[i] != asciiLower(written[i])) return false;
    return true;
  }

  bool all_;
  std::span<const std::string_view> keys_;
  std::uint64_t lengths_ = 0;
  std::uint64_t firsts_ = 0;
};

}  // namespace veldrun::udmf
