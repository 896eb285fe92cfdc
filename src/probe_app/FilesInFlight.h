// The files of a run between the walk that finds them and their output in input order: a
// ring of places, the n-th file of the run in place n modulo their number. Each worker claims
// the next file with one atomic step; a file's output is kept in its place until it is the
// head of the order, and whoever finishes the head writes out every file after it that is
// done, so that no thread waits for the head to hand its output on.
//
// The walk is taken in turns by the workers: one that finds few files left ahead of its
// claim, or none, walks on, filling places while others claim them as they appear. Nobody is woken per file: a worker
// sleeps only while another walks and has not found its file yet, and the sleepers are woken
// together; the walker, held back while every place is taken, is woken once half of them are
// free. Workers also stop claiming while the files behind the head keep nearly all of the
// budget, except for the head's own file, which always proceeds.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>

#include "probe_app/InputWalk.h"
#include "probe_app/OrderedOutput.h"

namespace veldrun::probe {

struct FileInFlight {
  explicit FileInFlight(OrderedDestinations& destinations) : output(destinations) {}
  // Set by the walk.
  InputItem item;
  bool firstRecord = false;                            // the run's first record: JSON's array opens before it
  std::optional<std::filesystem::path> pictureFolder;  // with --svg: named in input order
  // Set by its worker.
  bool anyError = false;  // the file has an error message
  OrderedOutput output;

 private:
  friend class FilesInFlight;
  std::size_t index_ = 0;  // in the run
};

class FilesInFlight {
 public:
  // Sets the item and flags of a place to the next input, in input order, one thread at a
  // time; false when the inputs are all found.
  using Walk = std::function<bool(FileInFlight&)>;
  // places: at least the number of workers, so that each of them can wait for a file of its own.
  FilesInFlight(std::size_t places, OrderedDestinations& destinations, Walk walk);
  FilesInFlight(const FilesInFlight&) = delete;
  FilesInFlight& operator=(const FilesInFlight&) = delete;

  // The next file, or nothing once the walk has ended and every file is claimed.
  FileInFlight* claim();
  // The worker is done with the file: whatever is ready is written out.
  void finish(FileInFlight& file);

  // Waits at most the patience until the walk has ended and every file is written out; true once so.
  bool waitUntilWritten(std::chrono::milliseconds patience);
  // The files written out so far, not counting the notes of folders without files.
  std::size_t filesWritten() const { return filesWritten_.load(std::memory_order_relaxed); }
  bool anyError() const { return anyError_.load(std::memory_order_relaxed); }

 private:
  FileInFlight& placeOf(std::size_t index) { return places_[index % places_.size()]; }
  // The walker's turn: finds the file of that index, then fills places until half of the ring
  // is ahead of it, or every place is taken, or the walk ends.
  void walkTo(std::size_t index);
  // walkTo, by the thread that set walking_; then lets the walk go.
  void takeWalkTurn(std::size_t index);
  void writeOutFrom(std::size_t index);
  void wakeWorkers();
  bool allWritten() const { return walkEnded_.load() && writtenOut_.load() == appended_.load(); }

  OrderedDestinations& destinations_;
  Walk walk_;
  std::deque<FileInFlight> places_;
  std::atomic<std::size_t> appended_ = 0, claimed_ = 0, writtenOut_ = 0;
  std::atomic<bool> walking_ = false, walkEnded_ = false;
  std::atomic<std::size_t> filesWritten_ = 0;
  std::atomic<bool> anyError_ = false;

  std::mutex mutex_;
  std::condition_variable workersWoken_, written_;
  std::atomic<unsigned> sleepers_ = 0;        // workers waiting for the walker
  std::atomic<unsigned> budgetSleepers_ = 0;  // workers waiting for the budget
  static constexpr std::size_t nobodyWaits = ~std::size_t{0};
  std::atomic<std::size_t> walkerWaitsFor_ = nobodyWaits;  // the files out that the walker waits for
  std::atomic<bool> endAwaited_ = false;                   // someone waits for the last file to be out
};

}  // namespace veldrun::probe
