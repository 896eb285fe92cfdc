// libFuzzer target of the probe: fuzzed bytes taken as a file (a WAD, or a PK3 when they
// begin as a zip) get their record in every format, and the same bytes as the map WAD and
// the DEHACKED of a PK3 get that archive's record. Every JSON output must parse, CSV rows
// must end in CR LF with no other control character, and where the text front end accepts
// the file, both front ends must state the same facts (the file's marks; each level's name,
// modes and counts where the maps found by their structure are veldrun's levels).
#include <rapidjson/document.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Driver.h"
#include "common/Cp437.h"
#include "platform/MemoryFile.h"
#include "probe/FileRecord.h"
#include "probe/OutputFormat.h"
#include "support/BoxReader.h"
#include "support/MemoryFiles.h"
#include "support/SameFacts.h"
#include "support/TestConsole.h"
#include "support/ZipBuilder.h"

namespace {

const std::string fileName = "FUZZ.WAD";
// The input is laid out as fuzz_wad's, so that one seed corpus serves both: four bytes of
// switches and keys, which this target does not read, then the file.
constexpr std::size_t prefixSize = 4;
std::string wadBytes;
// The bytes the probe reads: wadBytes, or the PK3 around them.
std::string fileBytes;

class StringSink final : public veldrun::probe::OutputSink {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

std::string probed(veldrun::probe::OutputFormat format, bool lumps) {
  const veldrun::probe::ProbeFiles files{
      [](const std::string& path) {
        if (path != fileName) return veldrun::platform::PathStatus{};
        return veldrun::platform::PathStatus{veldrun::platform::PathKind::File, fileBytes.size(), {}};
      },
      [](const std::string& path) -> std::unique_ptr<veldrun::platform::ReadableFile> {
        if (path != fileName) return nullptr;
        return std::make_unique<veldrun::platform::MemoryFile>(fileBytes);
      },
      nullptr, nullptr};
  StringSink sink;
  const auto writer = veldrun::probe::makeRecordWriter(format, sink, true);
  veldrun::probe::writeFileRecord(fileName, {lumps}, files, *writer);
  return sink.text + veldrun::probe::runClosing(format, true);
}

void requireJson(const std::string& text, rapidjson::Document& document) {
  document.Parse(text.c_str(), text.size());
  if (document.HasParseError()) std::abort();
}

void requireCsvRows(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
      ++at;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) std::abort();
  }
  if (text.size() < 2 || text.substr(text.size() - 2) != "\r\n") std::abort();
}

std::vector<std::string> findTheOneFile(const std::string&) { return {fileName}; }

std::unique_ptr<veldrun::platform::ReadableFile> openTheOneFile(const std::string& path) {
  if (path != fileName) return nullptr;
  return veldrun::test::memoryFile(wadBytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  wadBytes.assign(input.substr(std::min(size, prefixSize)));
  using veldrun::probe::OutputFormat;

  // The bytes as a PK3's map and its DEHACKED, one stored and one deflated.
  fileBytes = veldrun::test::ZipBuilder().stored("maps/MAP01.wad", wadBytes).deflated("dehacked.deh", wadBytes).build();
  rapidjson::Document archived;
  requireJson(probed(OutputFormat::JsonLines, false), archived);
  if (!archived.IsObject() || !archived.HasMember("entries")) std::abort();
  requireCsvRows(probed(OutputFormat::Csv, false));

  fileBytes = wadBytes;
  rapidjson::Document line, withLumps, array;
  std::string jsonLines = probed(OutputFormat::JsonLines, false);
  if (jsonLines.empty() || jsonLines.back() != '\n' || jsonLines.find('\n') != jsonLines.size() - 1) std::abort();
  requireJson(jsonLines, line);
  requireJson(probed(OutputFormat::JsonLines, true), withLumps);
  requireJson(probed(OutputFormat::Json, false), array);
  if (!array.IsArray() || array.Size() != 1 || !(array[0] == line)) std::abort();
  requireCsvRows(probed(OutputFormat::Csv, false));

  veldrun::test::TestConsole console;
  const std::vector<std::string> arguments = {"-f", "-l", "-y", fileName};
  const veldrun::FileSystem files{findTheOneFile, openTheOneFile};
  if (veldrun::runProgram(arguments, console, files) != 0) return 0;
  // The boxes are code page 437; their reader takes UTF-8 (and throws, ending the run, on a box it cannot read).
  const auto boxes = veldrun::test::readBoxes(veldrun::cp437ToUtf8(console.output));
  if (!veldrun::test::differencesFromBoxes(boxes, line, veldrun::test::Levels::WhereTheMapsAgree).empty()) std::abort();
  return 0;
}
