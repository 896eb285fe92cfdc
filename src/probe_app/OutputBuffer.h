// Standard output of a run in blocks: the records of many small files go out in one write,
// while a file that streams still goes out as it is written, a block at a time.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace veldrun::probe {

class OutputBuffer {
 public:
  using Destination = std::function<void(std::string_view)>;
  explicit OutputBuffer(Destination destination) : destination_(std::move(destination)) {}
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;
  ~OutputBuffer() { flush(); }

  void write(std::string_view bytes) {
    std::lock_guard lock(mutex_);
    if (bytes.size() >= blockSize) {  // a block of its own goes out as it is, not through a copy
      flushLocked();
      destination_(bytes);
      return;
    }
    buffer_.append(bytes);
    if (buffer_.size() >= blockSize) flushLocked();
  }
  // Writes what is kept; before the run waits, so that no finished record waits with it.
  void flush() {
    std::lock_guard lock(mutex_);
    flushLocked();
  }

 private:
  static constexpr std::size_t blockSize = std::size_t{64} * 1024;
  void flushLocked() {
    if (!buffer_.empty()) destination_(buffer_);
    buffer_.clear();
  }

  Destination destination_;
  std::mutex mutex_;
  std::string buffer_;
};

}  // namespace veldrun::probe
