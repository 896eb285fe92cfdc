// Keeping, releasing and waiting for one file's output.
#include "probe_app/OrderedOutput.h"

#include <algorithm>

namespace veldrun::probe {

void OrderedOutput::write(std::string_view bytes) {
  std::unique_lock lock(mutex_);
  // A write larger than the limit is kept whole when nothing else is, so no worker waits forever.
  changed_.wait(lock, [&] { return head_ || kept_.empty() || bytes.size() <= bufferLimit_ - std::min(bufferLimit_, kept_.size()); });
  if (head_)
    destination_(bytes);  // under the lock: nothing the run releases can come between
  else
    kept_.append(bytes);
}

void OrderedOutput::finish(std::string errorText) {
  std::lock_guard lock(mutex_);
  errorText_ = std::move(errorText);
  done_ = true;
  changed_.notify_all();
}

void OrderedOutput::becomeHead() {
  std::lock_guard lock(mutex_);
  if (!kept_.empty()) destination_(kept_);
  std::string().swap(kept_);
  head_ = true;
  changed_.notify_all();
}

bool OrderedOutput::waitUntilDone(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  return changed_.wait_until(lock, deadline, [&] { return done_; });
}

}  // namespace veldrun::probe
