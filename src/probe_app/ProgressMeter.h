// The one-line meter of a run on the error stream: files done, files found, files a second.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace veldrun::probe {

class ProgressMeter {
 public:
  using ErrorStream = std::function<void(std::string_view)>;
  ProgressMeter(ErrorStream error, bool enabled);
  ProgressMeter(const ProgressMeter&) = delete;
  ProgressMeter& operator=(const ProgressMeter&) = delete;

  // Redraws the line, at most a few times a second unless immediately.
  void show(std::size_t done, std::size_t found, bool immediately = false);
  // Erases the line, so that a message writes where it stood.
  void clear();
  // Draws the line of the whole run a last time and ends it, so that the total stays in view.
  void finish(std::size_t done, std::size_t found);

 private:
  ErrorStream error_;
  bool enabled_;
  std::chrono::steady_clock::time_point start_, lastShown_;
  std::size_t shownLength_ = 0;

  void draw(std::size_t done, std::size_t found, std::chrono::steady_clock::time_point now);
};

}  // namespace veldrun::probe
