// Builds zip archives byte by byte for tests and fuzz seeds, hostile ones included: every
// field of an entry can be set to a lie.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veldrun::test {

// Raw deflate (no zlib header), as zip stores method 8.
std::string rawDeflate(const std::string& bytes);
std::uint32_t crc32Of(const std::string& bytes);

struct ZipEntry {
  std::string name;
  std::string data;  // the bytes as the archive holds them (already deflated for method 8)
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
  std::uint32_t crc32 = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t uncompressedSize = 0;
  std::optional<std::uint64_t> localHeaderOffset;  // the true one when absent
  bool zip64 = false;                              // sizes and offset as 0xFFFFFFFF plus a Zip64 extra field
};

class ZipBuilder {
 public:
  // Truthful entries.
  ZipBuilder& stored(const std::string& name, const std::string& content);
  ZipBuilder& deflated(const std::string& name, const std::string& content);
  // An entry as given, lies and all.
  ZipBuilder& add(ZipEntry entry);
  ZipBuilder& comment(std::string text);
  // Zip64 end of central directory record and locator before the end record.
  ZipBuilder& zip64End();

  std::string build() const;

 private:
  std::vector<ZipEntry> entries_;
  std::string comment_;
  bool zip64End_ = false;
};

// Where the fields of the end of central directory record are, counted from its start.
inline constexpr std::size_t endRecordSize = 22;
inline constexpr std::size_t endEntriesOnDisk = 8, endEntries = 10, endDirectorySize = 12, endDirectoryOffset = 16;

void patch16(std::string& bytes, std::size_t at, std::uint16_t value);
void patch32(std::string& bytes, std::size_t at, std::uint32_t value);

}  // namespace veldrun::test
