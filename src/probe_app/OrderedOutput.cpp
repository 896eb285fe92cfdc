// Keeping, releasing and waiting for one file's output.
#include "probe_app/OrderedOutput.h"

#include <algorithm>

namespace veldrun::probe {

bool OrderedOutput::keep(std::string_view bytes) {
  std::size_t used = destinations_.kept.load();
  while (bytes.size() <= destinations_.keptLimit - std::min(destinations_.keptLimit, used))
    if (destinations_.kept.compare_exchange_weak(used, used + bytes.size())) {
      kept_.append(bytes);
      return true;
    }
  return false;
}

void OrderedOutput::waitForTurn() {
  std::unique_lock lock(destinations_.turnMutex);
  std::uint32_t state = state_.load();
  // Said under the lock that becomeHead takes to wake: the turn cannot come unseen between.
  while ((state & head) == 0 && !state_.compare_exchange_weak(state, state | waiting)) {
  }
  destinations_.turnCame.wait(lock, [&] { return isHead(); });
}

void OrderedOutput::write(std::string_view bytes) {
  if (!isHead()) {
    if (keep(bytes)) return;
    waitForTurn();  // the head never waits, so every worker that waits is let go in its turn
  }
  writeKept();
  destinations_.records(bytes);
}

void OrderedOutput::message(std::string text) {
  if (!isHead()) {
    keptMessages_.emplace_back(kept_.size(), std::move(text));
    return;
  }
  writeKept();
  destinations_.messages(text);
}

bool OrderedOutput::finish() {
  // What waits for its turn takes no more memory than its bytes: a record grown in pieces
  // would hold up to twice them.
  if (!isHead()) kept_.shrink_to_fit();
  if ((state_.fetch_or(done) & head) == 0) return false;
  writeKept();
  return true;
}

bool OrderedOutput::becomeHead() {
  const std::uint32_t before = state_.fetch_or(head);
  if ((before & waiting) != 0) {
    { std::lock_guard lock(destinations_.turnMutex); }  // the waiter is asleep, or sees the turn
    destinations_.turnCame.notify_all();
  }
  if ((before & done) == 0) return false;
  writeKept();
  return true;
}

void OrderedOutput::writeKept() {
  if (kept_.empty() && keptMessages_.empty()) return;
  std::size_t written = 0;
  for (const auto& [before, text] : keptMessages_) {
    if (before != written) destinations_.records(std::string_view(kept_).substr(written, before - written));
    destinations_.messages(text);
    written = before;
  }
  if (written != kept_.size()) destinations_.records(std::string_view(kept_).substr(written));
  destinations_.kept -= kept_.size();
  // A file's kept bytes are let go with it: the places of a run are many, and each keeping
  // what its largest file took would hold far more than the budget.
  std::string().swap(kept_);
  keptMessages_.clear();
}

void OrderedOutput::reset() {
  writeKept();
  state_.store(0);
}

}  // namespace veldrun::probe
