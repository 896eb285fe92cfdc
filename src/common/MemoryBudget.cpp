// One budget of bytes in memory for the workers of a run.
#include "common/MemoryBudget.h"

#include <utility>

namespace veldrun {

namespace {

// What this thread holds of any budget, so that it never waits while it holds some.
thread_local std::uint64_t heldByThisThread = 0;
// When it says so, this thread takes without waiting.
thread_local std::function<bool()> exemption;

}  // namespace

MemoryBudget& MemoryBudget::shared() {
  static MemoryBudget budget(sharedLimit);
  return budget;
}

MemoryBudget::Hold::Hold(Hold&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

MemoryBudget::Hold& MemoryBudget::Hold::operator=(Hold&& other) noexcept {
  if (this != &other) {
    release();
    budget_ = std::exchange(other.budget_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

void MemoryBudget::Hold::release() {
  if (!budget_) return;
  budget_->giveBack(bytes_);
  heldByThisThread -= bytes_;
  budget_ = nullptr;
  bytes_ = 0;
}

MemoryBudget::Hold MemoryBudget::take(std::uint64_t bytes) {
  const std::uint64_t wanted = bytes < limit_ ? bytes : limit_;
  std::unique_lock lock(mutex_);
  if (heldByThisThread == 0) freed_.wait(lock, [&] { return held_ <= limit_ - wanted || (exemption && exemption()); });
  held_ += wanted;
  heldByThisThread += wanted;
  return Hold(this, wanted);
}

MemoryBudget::Exemption::Exemption(std::function<bool()> check)
    : previous_(std::exchange(exemption, std::move(check))) {}

MemoryBudget::Exemption::~Exemption() { exemption = std::move(previous_); }

void MemoryBudget::wakeWaiters() {
  { std::lock_guard lock(mutex_); }  // a waiter between its check and its sleep is not missed
  freed_.notify_all();
}

std::uint64_t MemoryBudget::held() const {
  std::lock_guard lock(mutex_);
  return held_;
}

void MemoryBudget::giveBack(std::uint64_t bytes) {
  {
    std::lock_guard lock(mutex_);
    held_ -= bytes;
  }
  freed_.notify_all();
}

}  // namespace veldrun
