// Drawing and erasing the meter with carriage returns, so that no terminal control is needed.
#include "probe_app/ProgressMeter.h"

#include <cstdio>

namespace veldrun::probe {

namespace {
constexpr auto redrawInterval = std::chrono::milliseconds(200);
}

// lastShown_ copies start_, which must stay declared before it; show thus draws nothing in the
// first 200 ms unless told to at once.
ProgressMeter::ProgressMeter(ErrorStream error, bool enabled)
    : error_(std::move(error)), enabled_(enabled), start_(std::chrono::steady_clock::now()), lastShown_(start_) {}

void ProgressMeter::show(std::size_t done, std::size_t found, bool immediately) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  if (!immediately && now - lastShown_ < redrawInterval) return;
  draw(done, found, now);
}

void ProgressMeter::finish(std::size_t done, std::size_t found) {
  if (!enabled_) return;
  draw(done, found, std::chrono::steady_clock::now());
  error_("\n");
  // The cursor is on a fresh line now, so a later clear must find nothing to erase.
  shownLength_ = 0;
}

void ProgressMeter::draw(std::size_t done, std::size_t found, std::chrono::steady_clock::time_point now) {
  lastShown_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  char line[128];
  std::snprintf(line, sizeof line, "%zu of %zu files done, %.0f files/s", done, found,
                seconds > 0 ? static_cast<double>(done) / seconds : 0.0);
  std::string text = std::string("\r") + line;
  const std::size_t length = text.size() - 1;
  // Spaces cover the tail of a longer line before: after 40 characters, a line of 38 gets two. The
  // stored length leaves them out, as they are blank already.
  if (length < shownLength_) text.append(shownLength_ - length, ' ');
  shownLength_ = length;
  error_(text);
}

// Takes no lock itself: runProbe holds errorStream around this and show, since both change
// shownLength_.
void ProgressMeter::clear() {
  if (!enabled_ || shownLength_ == 0) return;
  error_("\r" + std::string(shownLength_, ' ') + "\r");
  shownLength_ = 0;
}

}  // namespace veldrun::probe
