// The TEXTMAP reader's speed: writes a TEXTMAP of a given size laid out as map editors write
// them (alone, or as the TEXTMAP of a one-map WAD), or reads one and reports megabytes per
// second: with a handler that hears every key (read), or with the probe's own map handler,
// which asks only for the keys it counts (map).
//   bench_udmf generate MEGABYTES FILE
//   bench_udmf wad MEGABYTES FILE
//   bench_udmf read|map FILE|WAD [PASSES]
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "maps/MapTally.h"
#include "maps/UdmfMapHandler.h"
#include "udmf/UdmfReader.h"

namespace {

// Counts what it hears, so that nothing the reader does can be left out.
class CountingHandler final : public veldrun::udmf::Handler {
 public:
  // A fresh handler starts from zero, so two passes over the same text should print the same four
  // totals, and a checksum that differs between passes means the reader delivered something else.
  std::uint64_t blocks = 0, assignments = 0, errors = 0, checksum = 0;
  void globalAssignment(std::string_view, const veldrun::udmf::Value& value) override { count(value); }
  void beginBlock(std::string_view type) override { ++blocks, checksum += type.size(); }
  void blockAssignment(std::string_view key, const veldrun::udmf::Value& value) override {
    checksum += key.size();
    count(value);
  }
  void endBlock() override {}
  // Counts all errors but prints just the first message of a pass, so badly broken text doesn't
  // spend the timed run on writing to stderr.
  void syntaxError(const std::string& message) override {
    if (errors++ == 0) std::fprintf(stderr, "%s\n", message.c_str());
  }

 private:
  // Uses the integer, the text and the truth of a value whatever its kind, so the work of
  // producing them has a visible result. The cast makes the sum unsigned, where a negative integer
  // wraps around instead of overflowing.
  void count(const veldrun::udmf::Value& value) {
    ++assignments;
    checksum += static_cast<std::uint64_t>(value.integer) + value.text.size() + (value.isTrue() ? 1 : 0);
  }
};

// One room of four walls, its sector, and two things, as an editor writes them.
void appendRoom(std::string& out, std::uint64_t room) {
  const std::string n = std::to_string(room);
  // Rooms lie on a grid, 512 to a row and 256 units apart, with walls 192 long, so neighbours keep
  // a gap of 64 and share no vertices. Room 513 is column 1 of row 1: x = 256 - 65536 = -65280,
  // and y is the same.
  const long x = static_cast<long>(room % 512) * 256 - 65536;
  const long y = static_cast<long>(room / 512) * 256 - 65536;
  const long corners[4][2] = {{x, y}, {x + 192, y}, {x + 192, y + 192}, {x, y + 192}};
  for (int i = 0; i < 4; ++i)
    out += "vertex // " + n + "\n{\nx = " + std::to_string(corners[i][0]) +
           ".000;\ny = " + std::to_string(corners[i][1]) + ".000;\n}\n\n";
  for (int i = 0; i < 4; ++i) {
    // A room adds four vertices and four sidedefs, so room * 4 is the index of its first one of
    // either kind. Room 2 has v = 8 and its lines run 8-9, 9-10, 10-11 and 11-8, the modulo
    // closing the loop. This holds only while rooms are appended from 0 upwards without gaps.
    const std::uint64_t v = room * 4;
    out += "linedef // " + n + "\n{\nv1 = " + std::to_string(v + i) + ";\nv2 = " + std::to_string(v + (i + 1) % 4) +
           ";\nsidefront = " + std::to_string(v + i) + ";\nblocking = true;\n" + (i == 2 ? "special = 11;\n" : "") +
           "}\n\n";
    out += "sidedef // " + n + "\n{\nsector = " + n +
           ";\ntexturemiddle = \"STARTAN3\";\noffsetx = " + std::to_string(i * 16) + ";\n}\n\n";
  }
  out += "sector // " + n +
         "\n{\ntexturefloor = \"FLOOR4_8\";\ntextureceiling = \"CEIL3_5\";\n"
         "heightceiling = 128;\nlightlevel = 160;\n" +
         std::string(room % 7 == 0 ? "special = 9;\n" : "") + "}\n\n";
  // The things stand at x + 64 and x + 128, y + 96, inside the walls of 192.
  for (int i = 0; i < 2; ++i)
    out += "thing // " + n + "\n{\nx = " + std::to_string(x + 64 + i * 64) + ".000;\ny = " + std::to_string(y + 96) +
           ".000;\nangle = 90;\ntype = " + std::to_string(i == 0 ? 3001 : 2011) +
           ";\nskill1 = true;\nskill2 = true;\nskill3 = true;\nskill4 = true;\nskill5 = true;\n"
           "single = true;\ncoop = true;\ndm = true;\n}\n\n";
}

// Writes about megabytes * 10^6 bytes of TEXTMAP to file; returns the bytes written.
std::uint64_t writeTextmap(std::uint64_t megabytes, std::FILE* file) {
  const std::uint64_t size = megabytes * 1000 * 1000;
  std::string chunk = "// generated for the reader's benchmark\nnamespace = \"zdoom\";\n\n";
  std::uint64_t written = 0;
  // The size is tested before a room is added, so the text ends with a whole room and passes the
  // requested size by less than one. With 0 megabytes just the opening lines are written.
  for (std::uint64_t room = 0; written + chunk.size() < size; ++room) {
    appendRoom(chunk, room);
    // Flushing at 1 MiB keeps memory small for any requested size; the total is then split between
    // written and the text still in chunk, which is why the loop adds the two.
    if (chunk.size() >= 1 << 20) {
      written += std::fwrite(chunk.data(), 1, chunk.size(), file);
      chunk.clear();
    }
  }
  return written + std::fwrite(chunk.data(), 1, chunk.size(), file);
}

int generate(std::uint64_t megabytes, const char* path) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return 1;
  writeTextmap(megabytes, file);
  return std::fclose(file) == 0 ? 0 : 1;
}

// Stores the low 32 bits, lowest byte first: 0x12345678 becomes 78 56 34 12. Higher bits are
// dropped, so the value has to fit.
void putLittle32(unsigned char* at, std::uint64_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// A PWAD of one UDMF map: MAP01, its TEXTMAP right after the header, ENDMAP, the directory last.
int generateWad(std::uint64_t megabytes, const char* path) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return 1;
  // This first header holds the place with a zero count and offset. The directory's position
  // depends on the length of the text, so the real header is written over it at the end.
  unsigned char header[12] = {'P', 'W', 'A', 'D'};
  bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;
  const std::uint64_t textmap = writeTextmap(megabytes, file);
  // The zeros pad the names to eight bytes and leave MAP01 and ENDMAP as empty lumps at position
  // 0; only TEXTMAP gets a position and size.
  unsigned char directory[3][16] = {};
  const char* names[3] = {"MAP01", "TEXTMAP", "ENDMAP"};
  for (int i = 0; i < 3; ++i) std::memcpy(directory[i] + 8, names[i], std::strlen(names[i]));
  putLittle32(directory[1], 12);
  putLittle32(directory[1] + 4, textmap);
  ok = ok && std::fwrite(directory, 1, sizeof directory, file) == sizeof directory;
  putLittle32(header + 4, 3);
  putLittle32(header + 8, 12 + textmap);
  ok = ok && std::fseek(file, 0, SEEK_SET) == 0 && std::fwrite(header, 1, sizeof header, file) == sizeof header;
  // The file is closed first, so it is closed even after a failed step, and an error in flushing
  // the last bytes counts as well.
  return std::fclose(file) == 0 && ok ? 0 : 1;
}

// Where the TEXTMAP is: a WAD's TEXTMAP lump, else the whole file.
std::pair<std::uint64_t, std::uint64_t> textmapOf(const char* path, std::uint64_t fileSize) {
  std::FILE* file = std::fopen(path, "rb");
  unsigned char header[12] = {};
  std::pair<std::uint64_t, std::uint64_t> whole{0, fileSize};
  if (file == nullptr) return whole;
  // Comparing from the second byte accepts both IWAD and PWAD.
  if (std::fread(header, 1, sizeof header, file) == sizeof header && std::memcmp(header + 1, "WAD", 3) == 0) {
    const auto little32 = [](const unsigned char* b) {
      return std::uint64_t{b[0]} | std::uint64_t{b[1]} << 8 | std::uint64_t{b[2]} << 16 | std::uint64_t{b[3]} << 24;
    };
    unsigned char entry[16];
    std::fseek(file, static_cast<long>(little32(header + 8)), SEEK_SET);
    // The scan ends at the directory's count or at a short read. The eight bytes compared include
    // the zero after TEXTMAP, so a longer name such as TEXTMAP2 doesn't match. With several
    // matches the last one wins.
    for (std::uint64_t i = 0; i < little32(header + 4) && std::fread(entry, 1, sizeof entry, file) == sizeof entry; ++i)
      if (std::memcmp(entry + 8, "TEXTMAP", 8) == 0) whole = {little32(entry), little32(entry + 4)};
  }
  std::fclose(file);
  return whole;
}

// One reading of the TEXTMAP; returns what the handler heard, for the line printed.
std::string readOnce(veldrun::platform::ReadableFile& file, std::uint64_t offset, std::uint64_t size, bool mapHandler) {
  // The map is described by hand, with no lumps located, since the reader is given the offset and
  // size directly. The handler is finished before the tally it feeds, and the facts are taken
  // last.
  if (mapHandler) {
    veldrun::maps::FoundMap map;
    map.name = "MAP01";
    map.format = veldrun::maps::MapFormat::Udmf;
    veldrun::maps::MapTally tally(map);
    veldrun::maps::UdmfMapHandler handler(tally);
    veldrun::udmf::readTextmap(file, offset, size, handler);
    handler.finish();
    const auto facts = tally.finish();
    return std::to_string(facts.geometry.vertices) + " vertices, " + std::to_string(facts.geometry.linedefs) +
           " lines, " + std::to_string(facts.geometry.sectors) + " sectors, " + std::to_string(facts.warnings.size()) +
           " warnings";
  }
  CountingHandler handler;
  veldrun::udmf::readTextmap(file, offset, size, handler);
  return std::to_string(handler.blocks) + " blocks, " + std::to_string(handler.assignments) + " assignments, " +
         std::to_string(handler.errors) + " errors, checksum " + std::to_string(handler.checksum);
}

// The file is opened once and read again in each pass, so later passes can profit from the
// system's file cache.
int read(const char* path, int passes, bool mapHandler) {
  struct stat status {};
  const auto file = veldrun::platform::openForReading(path);
  if (file == nullptr || ::stat(path, &status) != 0) return 1;
  const auto [offset, size] = textmapOf(path, static_cast<std::uint64_t>(status.st_size));
  double best = 0;
  for (int pass = 0; pass < passes; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    // The timed span covers the reading and the building of the summary text, but not the
    // printing.
    const std::string heard = readOnce(*file, offset, size, mapHandler);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    // Megabytes are 10^6 bytes, as in the generator: 100,000,000 bytes in 0.25 s give 400 MB/s.
    const double rate = static_cast<double>(size) / 1e6 / seconds.count();
    if (rate > best) best = rate;
    std::printf("pass %d: %.1f MB in %.3f s, %.0f MB/s (%s)\n", pass + 1, static_cast<double>(size) / 1e6,
                seconds.count(), rate, heard.c_str());
  }
  std::printf("best: %.0f MB/s\n", best);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  // A size that isn't a number parses as 0, which yields a file with just the opening lines.
  if (command == "generate" && argc == 4) return generate(std::strtoull(argv[2], nullptr, 10), argv[3]);
  if (command == "wad" && argc == 4) return generateWad(std::strtoull(argv[2], nullptr, 10), argv[3]);
  if ((command == "read" || command == "map") && (argc == 3 || argc == 4))
    return read(argv[2], argc == 4 ? std::atoi(argv[3]) : 3, command == "map");
  std::fprintf(stderr, "usage: bench_udmf generate|wad MEGABYTES FILE | bench_udmf read|map FILE|WAD [PASSES]\n");
  return 2;
}
