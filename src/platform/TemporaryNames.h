// The temporary names of files being written in a folder that others may write into too.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace veldrun::platform {

// ".<name>.<eight random letters and digits>.tmp": hidden, hard to guess, so that nobody can
// take every name first, and never the same twice in a run.
std::string temporaryName(const std::string& name);

}  // namespace veldrun::platform

namespace veldrun::platform {

// The temporary files being written, each with what removes it, for a run that ends at once.
class UnfinishedFiles {
 public:
  // Adds one; the number to take it away by once it is finished or removed.
  static std::uint64_t add(std::function<void()> remove);
  static void take(std::uint64_t number);
  // Removes every one left; after it, none can be added or taken, as the run ends.
  static void removeAll();
};

}  // namespace veldrun::platform
