// Claiming files, walking in turns, writing out the head and what is ready after it.
#include "probe_app/FilesInFlight.h"

#include <algorithm>

#include "common/MemoryBudget.h"

namespace veldrun::probe {

FilesInFlight::FilesInFlight(std::size_t places, OrderedDestinations& destinations, Walk walk)
    : destinations_(destinations), walk_(std::move(walk)) {
  for (std::size_t i = 0; i < std::max<std::size_t>(places, 1); ++i) places_.emplace_back(destinations);
  (void)places_.front().output.becomeHead();  // the first file's output goes straight out
}

FileInFlight* FilesInFlight::claim() {
  // Nearly past the budget, only the head's file is claimed: the others would keep their output too.
  if (destinations_.budgetSpent()) {
    std::unique_lock lock(mutex_);
    ++budgetSleepers_;
    workersWoken_.wait(lock, [&] { return !destinations_.budgetSpent() || claimed_.load() == writtenOut_.load(); });
    --budgetSleepers_;
  }
  const std::size_t at = claimed_.fetch_add(1);
  for (;;) {
    const std::size_t found = appended_.load();
    if (at < found) {
      // Few files left ahead: the walk goes on before the workers run out of them, or they
      // would all wait for the walker's next turn, and for the walker itself if it is preempted.
      if (found - at < places_.size() / 4 && !walkEnded_.load() && !walking_.exchange(true)) takeWalkTurn(at);
      return &placeOf(at);
    }
    if (walkEnded_.load()) return at < appended_.load() ? &placeOf(at) : nullptr;
    if (!walking_.exchange(true)) {
      takeWalkTurn(at);
      continue;
    }
    std::unique_lock lock(mutex_);
    ++sleepers_;  // before the looks below, which the walker makes after its changes
    workersWoken_.wait(lock, [&] { return at < appended_.load() || walkEnded_.load() || !walking_.load(); });
    --sleepers_;
  }
}

void FilesInFlight::takeWalkTurn(std::size_t index) {
  walkTo(index);
  walking_.store(false);
  if (sleepers_.load() != 0) wakeWorkers();
}

void FilesInFlight::walkTo(std::size_t index) {
  const std::size_t free = std::max<std::size_t>(1, places_.size() / 2);
  while (!walkEnded_.load()) {
    const std::size_t next = appended_.load();
    if (next > index + free) return;  // enough found ahead: the walker's own file waits no longer
    if (next - writtenOut_.load() >= places_.size()) {
      if (next > index) return;
      // Every place is taken, and none by the walker's file: wait until half of them are free,
      // so as not to be woken per file.
      std::unique_lock lock(mutex_);
      walkerWaitsFor_.store(next - places_.size() + free);
      written_.wait(lock, [&] { return writtenOut_.load() >= walkerWaitsFor_.load(); });
      walkerWaitsFor_.store(nobodyWaits);
    }
    FileInFlight& place = placeOf(next);
    place.index_ = next;
    place.anyError = false;
    if (!walk_(place)) {
      walkEnded_.store(true);
      wakeWorkers();
      { std::lock_guard lock(mutex_); }  // whoever waits for the end is asleep, or sees it
      written_.notify_all();
      return;
    }
    appended_.store(next + 1);
    // The sleepers each hold a file claimed ahead of the walk: once every one of those is
    // found, they are woken together.
    if (sleepers_.load() != 0 && next + 1 >= claimed_.load()) wakeWorkers();
  }
}

void FilesInFlight::finish(FileInFlight& file) {
  if (file.output.finish()) writeOutFrom(file.index_);
}

void FilesInFlight::writeOutFrom(std::size_t index) {
  // One thread at a time gets here: the one that finished the head, or made a finished file the head.
  for (;;) {
    FileInFlight& file = placeOf(index);
    if (file.item.kind != InputItem::Kind::Note) filesWritten_.fetch_add(1, std::memory_order_relaxed);
    if (file.anyError) anyError_.store(true, std::memory_order_relaxed);
    file.output.reset();
    writtenOut_.store(++index);  // the place is free for the walk
    if (index >= walkerWaitsFor_.load() || (endAwaited_.load() && allWritten())) {
      { std::lock_guard lock(mutex_); }  // the waiter is asleep, or sees the count
      written_.notify_all();
    }
    if (!placeOf(index).output.becomeHead()) break;
  }
  // The new head's worker may wait for memory that the workers behind it hold.
  MemoryBudget::shared().wakeWaiters();
  if (budgetSleepers_.load() != 0) wakeWorkers();
}

bool FilesInFlight::waitUntilWritten(std::chrono::milliseconds patience) {
  std::unique_lock lock(mutex_);
  endAwaited_.store(true);
  const bool written = written_.wait_for(lock, patience, [&] { return allWritten(); });
  endAwaited_.store(false);
  return written;
}

void FilesInFlight::wakeWorkers() {
  { std::lock_guard lock(mutex_); }  // a sleeper is asleep, or sees what changed
  workersWoken_.notify_all();
}

}  // namespace veldrun::probe
