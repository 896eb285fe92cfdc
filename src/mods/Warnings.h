// The warnings of one lump: the first ones as written, then only how many more, so a lump
// of garbage cannot flood the record.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace veldrun::mods {

class Warnings {
 public:
  static constexpr std::size_t kept = 20;

  // "line 3: message".
  void add(std::size_t line, const std::string& message) {
    if (room()) kept_.push_back("line " + std::to_string(line) + ": " + message);
  }
  void add(const std::string& message) {
    if (room()) kept_.push_back(message);
  }

  // The warnings, and "N more warnings left out" last when there were more.
  std::vector<std::string> take() {
    if (more_ > 0)
      kept_.push_back(std::to_string(more_) + (more_ == 1 ? " more warning" : " more warnings") + " left out");
    more_ = 0;
    return std::move(kept_);
  }

 private:
  bool room() {
    if (kept_.size() < kept) return true;
    ++more_;
    return false;
  }
  std::vector<std::string> kept_;
  std::size_t more_ = 0;
};

}  // namespace veldrun::mods
