// The output of one job of a parallel run: a few files in input order, their records and
// their messages. The job at the head of the input order writes straight out; a job further
// back keeps its bytes until its turn, and when the jobs kept together would pass the run's
// budget its worker waits for its turn, so memory stays bounded however far ahead the
// workers get. A message keeps its place after the bytes written before it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "probe/RecordWriter.h"

namespace veldrun::probe {

// The bytes that all files of a run keep, and how many they may keep.
struct KeptBytes {
  explicit KeptBytes(std::size_t limit) : limit(limit) {}
  const std::size_t limit;
  std::atomic<std::size_t> used = 0;
};

class OrderedOutput final : public OutputSink {
 public:
  using Destination = std::function<void(std::string_view)>;
  OrderedOutput(Destination destination, Destination messages, KeptBytes& kept)
      : destination_(std::move(destination)), messages_(std::move(messages)), budget_(kept) {}
  OrderedOutput(const OrderedOutput&) = delete;
  OrderedOutput& operator=(const OrderedOutput&) = delete;

  // From the worker: the bytes go out, or are kept, or the worker waits for its turn.
  void write(std::string_view bytes) override;
  // From the worker: a message for the error stream, after the bytes written so far.
  void message(std::string text);
  // From the worker: the job is done.
  void finish();

  // From the run: empty again for the next job, once this one is out; a large buffer is let go.
  void reset();
  // From the run: this job is now the head; what it kept goes out, the rest follows as written.
  void becomeHead();
  // From any thread, without a lock: whether this job's output is written as it comes.
  bool isHead() const { return headNow_.load(); }
  // From the run: waits until the job is done, at most until the deadline; true when done.
  bool waitUntilDone(std::chrono::steady_clock::time_point deadline);

 private:
  Destination destination_, messages_;
  KeptBytes& budget_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string kept_;
  std::vector<std::pair<std::size_t, std::string>> keptMessages_;  // each after that many kept bytes
  bool head_ = false;
  std::atomic<bool> headNow_ = false;  // head_, for those who may not take the lock
  bool done_ = false;
};

}  // namespace veldrun::probe
