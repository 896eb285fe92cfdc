// The output of one file of a parallel run. The file at the head of the input order writes
// straight to standard output; a file further back keeps its bytes until its turn, and when
// the files kept together would pass the run's budget its worker waits for its turn, so
// memory stays bounded however far ahead the workers get.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>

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
  OrderedOutput(Destination destination, KeptBytes& kept) : destination_(std::move(destination)), budget_(kept) {}
  OrderedOutput(const OrderedOutput&) = delete;
  OrderedOutput& operator=(const OrderedOutput&) = delete;

  // From the worker: the bytes go out, or are kept, or the worker waits for its turn.
  void write(std::string_view bytes) override;
  // From the worker: the file is done; its message for the error stream, if any.
  void finish(std::string errorText);

  // From the run: this file is now the head; what it kept goes out, the rest follows as written.
  void becomeHead();
  // From the run: waits until the file is done, at most until the deadline; true when done.
  bool waitUntilDone(std::chrono::steady_clock::time_point deadline);
  // After waitUntilDone returned true.
  const std::string& errorText() const { return errorText_; }

 private:
  Destination destination_;
  KeptBytes& budget_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string kept_;
  bool head_ = false;
  bool done_ = false;
  std::string errorText_;
};

}  // namespace veldrun::probe
