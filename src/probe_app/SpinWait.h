// A short spin before a thread sleeps. A small WAD takes tens of microseconds to probe, and
// waking a sleeping thread costs about as much: a waiter that spins a little catches most
// hand-overs without anyone paying for a wake-up.
#pragma once

#include <chrono>

namespace veldrun::probe {

inline constexpr auto spinTime = std::chrono::microseconds(100);

inline void spinPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Whether ready() came true within the spin time.
template <class Ready>
bool spinUntil(Ready&& ready) {
  const auto until = std::chrono::steady_clock::now() + spinTime;
  for (unsigned i = 1;; ++i) {
    if (ready()) return true;
    if (i % 64 == 0 && std::chrono::steady_clock::now() >= until) return false;
    spinPause();
  }
}

}  // namespace veldrun::probe
