// Workers, the window of files in flight and the writing in input order.
#include "probe_app/ProbeRun.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/MemoryBudget.h"
#include "probe/IwadCatalogue.h"
#include "probe/RecordText.h"
#include "probe_app/FilesInFlight.h"
#include "probe_app/InputWalk.h"
#include "probe_app/IwadSearch.h"
#include "probe_app/OrderedOutput.h"
#include "probe_app/OutputBuffer.h"
#include "probe_app/ProgressMeter.h"
#include "views/FileOutput.h"

namespace veldrun::probe {

namespace {

// The bytes the files behind the head may keep together, and the places of files in flight
// (the list of inputs found and not yet out, about 250 bytes each, however many files the run
// finds): on a busy machine the head's worker is preempted for milliseconds at a time, and
// the workers behind it go on only as far as these reach. With 4 MiB and 4,096 places (some
// 900 small files' records) 10,000 small WADs at the default -j beside a parallel build took
// 0.75 of the time of 512 KiB and 1,024 places, for 7 MiB more of peak memory; 8 MiB was no
// faster.
constexpr std::size_t keptBytesLimit = std::size_t{4} << 20;
constexpr std::size_t placesPerRun = 4096;
constexpr auto meterInterval = std::chrono::milliseconds(100);

std::string programMessage(std::string_view text) { return "veldrun-probe: " + std::string(text) + "\n"; }

// One item: its record, with its maps' pictures and page rows; returns its error messages.
std::string probeItem(const FileInFlight& job, OutputSink& sink, const ProbeSettings& settings, const ProbeFiles& files,
                      const RunOutput& output, IwadCatalogue* iwads) {
  const bool file = job.item.kind == InputItem::Kind::File;
  const FileOutput out = output.forFile(sink, job.item.path, job.firstRecord, job.pictureFolder);
  RecordWriter& writer = out.writer();
  const ProbeOptions options{settings.lumps, file ? out.maps() : nullptr, settings.hash, iwads};
  std::optional<RecordError> error;
  switch (job.item.kind) {
    case InputItem::Kind::File: error = writeFileRecord(job.item.path, options, files, writer); break;
    case InputItem::Kind::NoMatch: error = writeNotFoundRecord(job.item.path, writer); break;
    case InputItem::Kind::UnreadableFolder:
      error = writeUnreadableFolderRecord(job.item.path, job.item.reason, writer);
      break;
    case InputItem::Kind::Note: break;
  }
  std::string messages = error ? programMessage("error: " + error->message) : std::string();
  for (const std::string& message : out.messages())
    messages += programMessage("error: " + withoutControls(pathUtf8(message)));
  return messages;
}

std::string folderNote(const std::string& path) {
  return programMessage("note: the folder " + quotedName(pathUtf8(path)) +
                        " holds no file ending in .wad, .pk3, .ipk3, .pke or .zip");
}

void probeFile(FileInFlight& file, const ProbeSettings& settings, const ProbeFiles& files, const RunOutput& output,
               IwadCatalogue* iwads) {
  if (file.item.kind == InputItem::Kind::Note) {
    file.output.message(folderNote(file.item.path));
    return;
  }
  // The head's worker never waits for memory that the workers behind it hold while they wait
  // for the head to finish.
  const MemoryBudget::Exemption exemption([&file] { return file.output.isHead(); });
  std::string messages = probeItem(file, file.output, settings, files, output, iwads);
  if (messages.empty()) return;
  file.anyError = true;
  file.output.message(std::move(messages));
}

// The IWADs of --iwad, each read once for the whole run.
std::optional<IwadCatalogue> iwadCatalogue(const ProbeSettings& settings, const ProbeFiles& files) {
  if (!settings.iwad) return std::nullopt;
  if (*settings.iwad != "auto") return std::optional<IwadCatalogue>(std::in_place, *settings.iwad, files.open);
  const std::vector<std::string> folders = iwadSearchFolders(std::getenv("DOOMWADDIR"), std::getenv("DOOMWADPATH"));
  return std::optional<IwadCatalogue>(
      std::in_place, [folders](mods::Game game) { return findIwad(game, folders); }, files.open);
}

}  // namespace

int runProbe(const ProbeSettings& settings, const ProbeFiles& files, const RunStreams& streams) {
  std::optional<IwadCatalogue> catalogue = iwadCatalogue(settings, files);
  IwadCatalogue* const iwads = catalogue ? &*catalogue : nullptr;
  // The one IWAD of --iwad PATH is read beside the first file's own reading, not before it.
  std::optional<std::jthread> iwadReading;
  if (iwads && !iwads->searches()) iwadReading.emplace([iwads] { iwads->iwadFor(std::nullopt); });
  ProgressMeter meter(streams.error, settings.progress.value_or(streams.errorIsTerminal));
  InputWalk inputs(settings.paths, settings.recursive);
  // The first two inputs are looked at before the run starts: with one job, or one input,
  // a file at a time is probed where it is found, as the head, without a worker to hand it to.
  std::deque<InputItem> ahead;
  while (ahead.size() < 2) {
    std::optional<InputItem> item = inputs.next();
    if (!item) break;
    ahead.push_back(std::move(*item));
  }
  const auto nextInput = [&]() -> std::optional<InputItem> {
    if (ahead.empty()) return inputs.next();
    InputItem item = std::move(ahead.front());
    ahead.pop_front();
    return item;
  };
  const bool probeHere = settings.jobs == 1 || ahead.size() < 2;
  OutputBuffer output(streams.output);
  // The head's worker writes its messages; the run draws the meter on the same stream.
  std::mutex errorStream;
  const auto toOutput = [&output](std::string_view bytes) { output.write(bytes); };
  const auto toErrors = [&](std::string_view text) {
    std::lock_guard lock(errorStream);
    output.flush();  // the message follows the records before it
    meter.clear();
    streams.error(text);
  };
  OrderedDestinations destinations(toOutput, toErrors, keptBytesLimit);
  // The format's writers, the page's rows and the pictures, with the threads that draw them.
  RunOutput formatted(settings.format, settings.iwad.has_value(), settings.svgFolder, settings.jobs);
  std::atomic<std::size_t> found = 0;
  bool anyRecord = false;
  std::size_t walked = 0;  // the inputs found, notes too
  std::vector<std::thread> workers;
  std::function<void()> startWorker;
  std::optional<FilesInFlight> inFlight;
  // The walk, taken in turns by the workers: the flags that follow input order are set here.
  const auto walk = [&](FileInFlight& place) {
    std::optional<InputItem> item = nextInput();
    if (!item) {
      std::lock_guard lock(errorStream);
      meter.show(inFlight->filesWritten(), found, true);  // the walk is done: the count found is the total
      return false;
    }
    place.item = std::move(*item);
    place.firstRecord = false;
    place.pictureFolder.reset();
    if (place.item.kind != InputItem::Kind::Note) {
      if (place.item.kind == InputItem::Kind::File) place.pictureFolder = formatted.pictureFolderFor(place.item.path);
      place.firstRecord = !anyRecord;
      anyRecord = true;
      ++found;
    }
    if (!probeHere && ++walked > 1) startWorker();  // the first worker is under way
    return true;
  };
  inFlight.emplace(probeHere ? 1 : std::max<std::size_t>(placesPerRun, settings.jobs), destinations, walk);
  const auto probeFiles = [&] {
    while (FileInFlight* file = inFlight->claim()) {
      probeFile(*file, settings, files, formatted, iwads);
      inFlight->finish(*file);  // nothing of the file after it is done
    }
  };
  // A worker is started with each file found, up to N: a run of two files starts two.
  std::mutex startingWorkers;  // the first worker is started by the run, the others by the walkers
  startWorker = [&] {
    const std::lock_guard lock(startingWorkers);
    if (workers.size() < settings.jobs) workers.emplace_back(probeFiles);
  };
  const auto showMeter = [&] {
    std::lock_guard lock(errorStream);
    meter.show(inFlight->filesWritten(), found);
  };

  output.write(formatted.opening());
  if (probeHere) {
    while (FileInFlight* file = inFlight->claim()) {
      probeFile(*file, settings, files, formatted, iwads);
      inFlight->finish(*file);
      showMeter();
    }
  } else {
    startWorker();  // the first worker walks to the first file, and starts the others
    if (!inFlight->waitUntilWritten(std::chrono::milliseconds(0))) {
      output.flush();  // what is out is not held back while the run waits
      while (!inFlight->waitUntilWritten(meterInterval)) showMeter();
    }
  }
  {
    const std::lock_guard lock(startingWorkers);  // none is started once the walk has ended
    for (std::thread& worker : workers) worker.join();
  }
  output.write(formatted.closing(anyRecord));
  output.flush();
  meter.finish(inFlight->filesWritten(), found);
  return inFlight->anyError() ? 1 : 0;
}

}  // namespace veldrun::probe
