// Threads that draw a file's map pictures while its record goes on: a picture file needs
// nothing of the maps after it, so the maps of a big WAD need not be drawn one by one.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace veldrun::probe {

class DrawingWorkers {
 public:
  // The drawings of one file, all done before the file they read from is closed.
  class Batch {
   public:
    Batch() = default;
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    friend class DrawingWorkers;
    std::size_t pending_ = 0;  // posted and not yet done; guarded by the workers' lock
  };

  // At most `threads` threads, each made when a drawing finds none idle.
  explicit DrawingWorkers(unsigned threads) : threadLimit_(threads) {}
  DrawingWorkers(const DrawingWorkers&) = delete;
  DrawingWorkers& operator=(const DrawingWorkers&) = delete;
  ~DrawingWorkers();

  // The drawing is run on a worker, or by any waiter. It should not throw: what it throws on a
  // worker ends the program, and on a waiter comes out of that wait.
  void post(Batch& batch, std::function<void()> drawing);
  // Returns once the batch's drawings are done, running waiting drawings of any batch meanwhile.
  void wait(Batch& batch);

 private:
  struct Drawing {
    Batch* batch;
    std::function<void()> run;
  };
  void work();
  // Runs the front drawing with the lock let go; takes the lock again.
  void runFront(std::unique_lock<std::mutex>& lock);

  const unsigned threadLimit_;
  std::mutex mutex_;
  std::condition_variable posted_;  // a drawing is waiting, or the workers are to stop
  std::condition_variable done_;    // a drawing is done
  std::deque<Drawing> waiting_;
  std::vector<std::thread> threads_;
  unsigned idle_ = 0;
  bool stopping_ = false;
};

}  // namespace veldrun::probe
