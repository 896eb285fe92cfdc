// Keeping, releasing and waiting for one file's output.
#include "probe_app/OrderedOutput.h"

#include <algorithm>

namespace veldrun::probe {

void OrderedOutput::write(std::string_view bytes) {
  std::unique_lock lock(mutex_);
  // The head never waits, so every worker that waits is let go in its turn.
  changed_.wait(lock, [&] {
    if (head_) return true;
    std::size_t used = budget_.used.load();
    while (bytes.size() <= budget_.limit - std::min(budget_.limit, used))
      if (budget_.used.compare_exchange_weak(used, used + bytes.size())) return true;
    return false;
  });
  if (head_) {
    destination_(bytes);  // under the lock: nothing the run releases can come between
  } else {
    kept_.append(bytes);
  }
}

void OrderedOutput::message(std::string text) {
  std::lock_guard lock(mutex_);
  if (head_)
    messages_(text);
  else
    keptMessages_.emplace_back(kept_.size(), std::move(text));
}

void OrderedOutput::finish() {
  std::lock_guard lock(mutex_);
  done_ = true;
  changed_.notify_all();
}

void OrderedOutput::reset() {
  // The output of a few small files stays for the next job; more would stay for good.
  constexpr std::size_t keptForReuse = std::size_t{16} * 1024;
  std::lock_guard lock(mutex_);
  head_ = false;
  headNow_ = false;
  done_ = false;
  if (kept_.capacity() > keptForReuse) std::string().swap(kept_);
  keptMessages_.clear();
}

void OrderedOutput::becomeHead() {
  std::lock_guard lock(mutex_);
  std::size_t written = 0;
  for (const auto& [before, text] : keptMessages_) {
    if (before != written) destination_(std::string_view(kept_).substr(written, before - written));
    messages_(text);
    written = before;
  }
  if (written != kept_.size()) destination_(std::string_view(kept_).substr(written));
  budget_.used -= kept_.size();
  kept_.clear();
  keptMessages_.clear();
  head_ = true;
  headNow_ = true;
  changed_.notify_all();
}

bool OrderedOutput::waitUntilDone(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  return changed_.wait_until(lock, deadline, [&] { return done_; });
}

}  // namespace veldrun::probe
