// The benchmark's I/O floor: streams a WAD's header and directory through a buffered stream in
// 16-byte reads and does nothing else; with -t it also streams every THINGS lump in 10-byte reads.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::uint32_t little32(const unsigned char* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool streamFile(const char* path, bool things) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  unsigned char header[12];
  bool ok = std::fread(header, 1, sizeof header, file) == sizeof header;
  const std::uint32_t count = little32(header + 4);
  ok = ok && std::fseek(file, static_cast<long>(little32(header + 8)), SEEK_SET) == 0;
  std::vector<std::uint64_t> thingsLumps;  // position and size of each THINGS lump, for -t
  unsigned char entry[16];
  for (std::uint32_t i = 0; ok && i < count; ++i) {
    ok = std::fread(entry, 1, sizeof entry, file) == sizeof entry;
    if (things && std::memcmp(entry + 8, "THINGS", 6) == 0)
      thingsLumps.push_back(std::uint64_t{little32(entry)} << 32 | little32(entry + 4));
  }
  for (const std::uint64_t lump : thingsLumps) {
    ok = ok && std::fseek(file, static_cast<long>(lump >> 32), SEEK_SET) == 0;
    unsigned char record[10];
    for (std::uint32_t i = 0; ok && i < (lump & 0xFFFFFFFF) / sizeof record; ++i)
      ok = std::fread(record, 1, sizeof record, file) == sizeof record;
  }
  std::fclose(file);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const bool things = argc > 1 && std::strcmp(argv[1], "-t") == 0;
  if (things) ++first;
  for (int i = first; i < argc; ++i)
    if (!streamFile(argv[i], things)) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
  return 0;
}
