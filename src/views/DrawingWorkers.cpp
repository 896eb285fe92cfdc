// Threads that draw a file's map pictures while its record goes on.
#include "views/DrawingWorkers.h"

#include <exception>
#include <utility>

namespace veldrun::probe {

DrawingWorkers::~DrawingWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  posted_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void DrawingWorkers::post(Batch& batch, std::function<void()> drawing) {
  std::unique_lock lock(mutex_);
  waiting_.push_back({&batch, std::move(drawing)});
  ++batch.pending_;
  if (idle_ > 0) {
    lock.unlock();
    posted_.notify_one();
  } else if (threads_.size() < threadLimit_) {
    threads_.emplace_back([this] { work(); });
  }
}

void DrawingWorkers::wait(Batch& batch) {
  std::unique_lock lock(mutex_);
  while (batch.pending_ > 0) {
    if (!waiting_.empty())
      runFront(lock);
    else
      done_.wait(lock);
  }
}

void DrawingWorkers::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!waiting_.empty()) {
      runFront(lock);
      continue;
    }
    if (stopping_) return;
    ++idle_;
    posted_.wait(lock);
    --idle_;
  }
}

void DrawingWorkers::runFront(std::unique_lock<std::mutex>& lock) {
  Drawing drawing = std::move(waiting_.front());
  waiting_.pop_front();
  lock.unlock();
  // A drawing that throws is done too, so that its batch's waiter does not wait for it forever.
  std::exception_ptr failure;
  try {
    drawing.run();
  } catch (...) {
    failure = std::current_exception();
  }
  lock.lock();
  // Few wait at once, each for its own batch: every waiter looks.
  if (--drawing.batch->pending_ == 0) done_.notify_all();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace veldrun::probe
