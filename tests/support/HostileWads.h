// The hostile WADs of the reliability tests, each with veldrun's report of it: broken
// headers, directories that lie, names with control bytes, THINGS lumps that point nowhere.
// The probe's tests feed the same files to the probe.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace veldrun::test {

inline const std::string wadName = "hostile.wad";  // found as it is; shown upper-cased
inline const std::string readError = "\nError: unable to read file 'HOSTILE.WAD'";
inline const std::string headerReadError = "\nError: unable to read file 'hostile.wad'";

struct HostileCase {
  std::string what;
  std::string wad;
  std::vector<std::string> switches;
  std::string output;
  std::string error;
  int exitStatus;
  std::string lang = "C.UTF-8";
};

inline void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.what; }

std::vector<HostileCase> hostileCases();

// The file summary of a WAD in which the walk found nothing, for the name line given.
std::string emptyFileSummary(const std::string& nameLine);

// A header and whatever bytes follow it, for layouts the builder does not make.
std::string rawWad(std::uint32_t lumpCount, std::uint32_t directoryOffset, const std::string& rest);

// One directory entry's 16 bytes.
std::string entryBytes(std::uint32_t filePos, std::uint32_t size, std::string name);

}  // namespace veldrun::test
