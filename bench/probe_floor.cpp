// The probe's I/O floor: for each WAD, open, one pread for the header, one for the directory, one for
// each map's lumps (the span from the first to the end of the last, found from the directory), close.
// That is the least any program that reads what the probe reads must do; it decodes nothing else.
//   bench_probe_floor PATH...   (a folder stands for its files in name order; its subfolders are passed
//                                over, as the probe passes them without -r)
// Prints the files, maps and bytes read, so that a run can be checked against the probe's.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::uint32_t little32(const unsigned char* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::string_view lumpName(const unsigned char* entry) {
  const char* name = reinterpret_cast<const char*>(entry + 8);
  return {name, strnlen(name, 8)};
}

// The lumps that follow a map's marker in the binary formats, and the UDMF lumps up to ENDMAP.
bool isLevelLump(std::string_view name) {
  static constexpr std::array<std::string_view, 16> names = {
      "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",    "SSECTORS", "NODES",    "SECTORS",
      "REJECT", "BLOCKMAP", "BEHAVIOR", "SCRIPTS",  "TEXTMAP", "ZNODES",   "DIALOGUE", "ENDMAP"};
  return std::find(names.begin(), names.end(), name) != names.end();
}

struct Totals {
  std::uint64_t files = 0, maps = 0, bytes = 0;
};

bool readExactly(int file, unsigned char* into, std::uint64_t size, std::uint64_t offset, Totals& totals) {
  const ssize_t got = ::pread(file, into, size, static_cast<off_t>(offset));
  if (got < 0 || static_cast<std::uint64_t>(got) != size) return false;
  totals.bytes += size;
  return true;
}

// Reads one WAD as the probe needs it; buffer is reused from file to file.
bool readWad(int folder, const char* name, std::vector<unsigned char>& buffer, Totals& totals) {
  const int file = ::openat(folder, name, O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  unsigned char header[12];
  bool ok = readExactly(file, header, sizeof header, 0, totals);
  const std::uint64_t count = ok ? little32(header + 4) : 0;
  ok = ok && count < (1u << 24);
  if (ok) buffer.resize(std::max<std::size_t>(buffer.size(), count * 16));
  ok = ok && readExactly(file, buffer.data(), count * 16, little32(header + 8), totals);
  // The maps' spans, found before any lump is read: the directory's buffer is reused for the lumps.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
  for (std::uint64_t i = 0; ok && i + 1 < count; ++i) {
    if (!isLevelLump(lumpName(&buffer[(i + 1) * 16])) || isLevelLump(lumpName(&buffer[i * 16]))) continue;
    std::uint64_t begin = UINT64_MAX, end = 0;
    for (std::uint64_t j = i + 1; j < count && isLevelLump(lumpName(&buffer[j * 16])); ++j) {
      const std::uint64_t position = little32(&buffer[j * 16]), size = little32(&buffer[j * 16 + 4]);
      if (size == 0) continue;
      begin = std::min(begin, position);
      end = std::max(end, position + size);
    }
    if (end > begin) spans.emplace_back(begin, end - begin);
    ++totals.maps;
  }
  for (const auto& [position, size] : spans) {
    if (buffer.size() < size) buffer.resize(size);
    ok = ok && readExactly(file, buffer.data(), size, position, totals);
  }
  ::close(file);
  ++totals.files;
  return ok;
}

// A command line's path: a folder's files, or one file.
bool readPath(const char* path, std::vector<unsigned char>& buffer, Totals& totals) {
  const int folder = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return readWad(AT_FDCWD, path, buffer, totals);
  DIR* listing = ::fdopendir(folder);
  if (listing == nullptr) return false;
  std::vector<std::string> entries;
  while (const dirent* entry = ::readdir(listing))
    if (entry->d_type != DT_DIR) entries.emplace_back(entry->d_name);
  // In name order, as the probe reports them.
  std::sort(entries.begin(), entries.end());
  bool ok = true;
  for (const std::string& child : entries) ok = readWad(folder, child.c_str(), buffer, totals) && ok;
  ::closedir(listing);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<unsigned char> buffer;
  Totals totals;
  bool ok = true;
  for (int i = 1; i < argc; ++i)
    if (!readPath(argv[i], buffer, totals)) {
      std::fprintf(stderr, "cannot read all of %s\n", argv[i]);
      ok = false;
    }
  std::printf("%llu files, %llu maps, %llu bytes read\n", static_cast<unsigned long long>(totals.files),
              static_cast<unsigned long long>(totals.maps), static_cast<unsigned long long>(totals.bytes));
  return ok ? 0 : 1;
}
