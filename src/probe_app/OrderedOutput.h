// The output of one file of a parallel run, in input order: its record and its messages.
// The file at the head of the input order writes straight out; a file further back keeps its
// bytes until its turn, and when the files kept together would pass the run's budget its
// worker waits for its turn, so memory stays bounded however far ahead the workers get. A
// message keeps its place after the bytes written before it.
//
// Its worker writes without a lock: whether the file is the head, and whether it is done,
// are two bits of one atomic word, so that of the worker finishing the file and the thread
// making it the head, exactly one sees both and writes out what the file kept.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "probe/RecordWriter.h"

namespace veldrun::probe {

// What the outputs of a run share: where bytes and messages go, and the budget of the bytes
// that files behind the head keep together.
struct OrderedDestinations {
  using Destination = std::function<void(std::string_view)>;
  OrderedDestinations(Destination records, Destination messages, std::size_t keptLimit)
      : records(std::move(records)), messages(std::move(messages)), keptLimit(keptLimit) {}
  const Destination records, messages;
  const std::size_t keptLimit;
  std::atomic<std::size_t> kept = 0;
  // Where a worker whose file would pass the budget waits for its turn.
  std::mutex turnMutex;
  std::condition_variable turnCame;

  // Less than an eighth of the budget left: a file begun now would soon wait for its turn.
  bool budgetSpent() const { return kept.load() > keptLimit - keptLimit / 8; }
};

class OrderedOutput final : public OutputSink {
 public:
  explicit OrderedOutput(OrderedDestinations& destinations) : destinations_(destinations) {}
  OrderedOutput(const OrderedOutput&) = delete;
  OrderedOutput& operator=(const OrderedOutput&) = delete;

  // From the worker: the bytes go out, or are kept, or the worker waits for its turn.
  void write(std::string_view bytes) override;
  // From the worker: a message for the error stream, after the bytes written so far.
  void message(std::string text);
  // From the worker: the file is done. True when it is the head: everything of it is out, and
  // the caller goes on to the files after it.
  [[nodiscard]] bool finish();

  // From the thread that wrote out the file before: this file is now the head. True when it
  // is done already: what it kept is out now, and the caller goes on to the next file.
  [[nodiscard]] bool becomeHead();
  // Once the file is out, from the same thread: empty again for the next file.
  void reset();
  // From any thread, without a lock: whether this file's output is written as it comes.
  bool isHead() const { return (state_.load() & head) != 0; }

 private:
  static constexpr std::uint32_t head = 1, done = 2, waiting = 4;
  // From whichever thread is to write the file out: what it kept goes out, its budget back.
  void writeKept();
  bool keep(std::string_view bytes);
  void waitForTurn();

  OrderedDestinations& destinations_;
  std::atomic<std::uint32_t> state_ = 0;
  // Touched by the worker until the file is done or the head, then by the one that writes it out.
  std::string kept_;
  std::vector<std::pair<std::size_t, std::string>> keptMessages_;  // each after that many kept bytes
};

}  // namespace veldrun::probe
