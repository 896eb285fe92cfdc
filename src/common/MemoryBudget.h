// The bytes that the workers of a run hold in memory at once, such as the members read whole
// out of archives, share one budget: a worker whose bytes do not fit waits until others let
// theirs go, so that many large files probed side by side take the budget, not their sum.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace veldrun {

class MemoryBudget {
 public:
  // The budget of the process: what every archive read takes from.
  static constexpr std::uint64_t sharedLimit = std::uint64_t{256} << 20;
  static MemoryBudget& shared();

  explicit MemoryBudget(std::uint64_t limit) : limit_(limit) {}
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  // Bytes taken from a budget, given back when the hold goes. It is let go on the thread
  // that took it.
  class Hold {
   public:
    Hold() = default;
    Hold(Hold&& other) noexcept;
    Hold& operator=(Hold&& other) noexcept;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold() { release(); }
    std::uint64_t bytes() const { return bytes_; }
    void release();

   private:
    friend class MemoryBudget;
    Hold(MemoryBudget* budget, std::uint64_t bytes) : budget_(budget), bytes_(bytes) {}
    MemoryBudget* budget_ = nullptr;
    std::uint64_t bytes_ = 0;
  };

  // Waits until the bytes fit beside what is held; more than the whole budget waits until
  // nothing else is held. A thread that holds part of a budget already takes more without
  // waiting: it would otherwise wait for itself, or for others that wait for it. Nor does a
  // thread wait while its exemption holds (see Exemption).
  Hold take(std::uint64_t bytes);

  std::uint64_t held() const;

  // While it lives, this thread takes without waiting whenever the check is true: the worker
  // whose output is written now must never wait for workers that wait for it to finish.
  // The check is called under the budget's lock and must take no lock of its own.
  class Exemption {
   public:
    explicit Exemption(std::function<bool()> check);
    ~Exemption();
    Exemption(const Exemption&) = delete;
    Exemption& operator=(const Exemption&) = delete;

   private:
    std::function<bool()> previous_;
  };
  // Wakes the waiters to look at their exemptions again.
  void wakeWaiters();

 private:
  void giveBack(std::uint64_t bytes);

  const std::uint64_t limit_;
  mutable std::mutex mutex_;
  std::condition_variable freed_;
  std::uint64_t held_ = 0;
};

}  // namespace veldrun
