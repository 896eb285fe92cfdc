// The temporary names of files being written in a folder that others may write into too.
#include "platform/TemporaryNames.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <random>

namespace veldrun::platform {

std::string temporaryName(const std::string& name) {
  // A seed from the system once, then a counter through a mixing step (splitmix64).
  static const std::uint64_t seed = (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
  static std::atomic<std::uint64_t> count = 0;
  std::uint64_t value = seed + 0x9E3779B97F4A7C15ull * ++count;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
  value ^= value >> 31;
  constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  for (int i = 0; i < 8; ++i, value /= 36) suffix += digits[value % 36];
  return "." + name + "." + suffix + ".tmp";
}

namespace {

struct Unfinished {
  std::mutex mutex;
  std::map<std::uint64_t, std::function<void()>> files;
  std::uint64_t next = 0;
};

Unfinished& unfinished() {
  static Unfinished* const all = new Unfinished;  // never destroyed: a thread may still use it at the exit
  return *all;
}

}  // namespace

std::uint64_t UnfinishedFiles::add(std::function<void()> remove) {
  Unfinished& all = unfinished();
  std::lock_guard lock(all.mutex);
  all.files.emplace(all.next, std::move(remove));
  return all.next++;
}

void UnfinishedFiles::take(std::uint64_t number) {
  Unfinished& all = unfinished();
  std::lock_guard lock(all.mutex);
  all.files.erase(number);
}

void UnfinishedFiles::removeAll() {
  Unfinished& all = unfinished();
  all.mutex.lock();  // held for good: the run ends, and no file is added or finished meanwhile
  for (const auto& [number, remove] : all.files) remove();
  all.files.clear();
}

}  // namespace veldrun::platform
