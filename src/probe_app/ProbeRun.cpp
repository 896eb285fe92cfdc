// Workers, the window of files in flight and the writing in input order.
#include "probe_app/ProbeRun.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/MemoryBudget.h"
#include "probe/IwadCatalogue.h"
#include "probe/RecordText.h"
#include "probe_app/InputWalk.h"
#include "probe_app/IwadSearch.h"
#include "probe_app/OrderedOutput.h"
#include "probe_app/OutputBuffer.h"
#include "probe_app/ProgressMeter.h"
#include "views/FileOutput.h"

namespace veldrun::probe {

namespace {

// The bytes the jobs behind the head may keep together, and the jobs in flight per worker:
// enough that the workers rarely wait for each other or for the writing. More jobs in flight
// only spread the freed buffers of finished jobs over more of the heap.
constexpr std::size_t keptBytesLimit = std::size_t{512} * 1024;
constexpr std::size_t jobsInFlightPerWorker = 4;
constexpr auto meterInterval = std::chrono::milliseconds(100);

// The most files of a job. A small WAD takes tens of microseconds, as long as handing it to
// a worker and its output back: a job of several files pays that once. Jobs begin with one
// file and grow as the run goes on, so that a short run of big files still spreads over
// every worker; and they stay small enough that the jobs in flight can keep their records
// within the budget, by the size of the records so far.
constexpr std::size_t largestJob = 8;
std::size_t jobSize(std::size_t filesFound, std::size_t filesDone, std::uint64_t bytesWritten, unsigned workers) {
  if (filesDone == 0) return 1;
  const std::size_t byCount = filesFound / (std::size_t{16} * workers);
  const std::uint64_t recordBytes = std::max<std::uint64_t>(1, bytesWritten / filesDone);
  const std::uint64_t byBytes = keptBytesLimit / (jobsInFlightPerWorker * workers * recordBytes);
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(std::min<std::uint64_t>(byCount, byBytes), 1, largestJob));
}

struct JobItem {
  InputItem item;
  bool firstRecord = false;
  std::optional<std::filesystem::path> pictureFolder;  // with --svg: named in input order
};

// A job's place in the window, used again by every job that takes the place: what it holds
// (its items, its kept output) is allocated once, by the threads that use it.
struct Job {
  Job(OrderedOutput::Destination destination, OrderedOutput::Destination messages, KeptBytes& kept)
      : output(std::move(destination), std::move(messages), kept) {}
  // For the next job in this place, once the last one is out.
  void reset() {
    items.clear();
    files = 0;
    anyError = false;
    output.reset();
  }
  std::vector<JobItem> items;
  OrderedOutput output;
  std::size_t files = 0;               // the items that are no note
  std::atomic<bool> anyError = false;  // a file of the job has an error message
};

// The jobs the workers have yet to start, in input order, in the window's places: the n-th
// job of the run is in place n modulo their number. One thread pushes, the workers claim. A
// job is claimed with one atomic step, with no lock for the workers to queue on; a worker
// sleeps only when it finds nothing.
class JobQueue {
 public:
  explicit JobQueue(const std::vector<std::unique_ptr<Job>>& places) : places_(places) {}

  // The job in the next place is ready. (That place's last job is done: it left the window,
  // so its worker has long claimed it.)
  void push() {
    const std::size_t at = pushed_.load(std::memory_order_relaxed);
    pushed_.store(at + 1);
    // One sleeper is woken for a run of jobs; each worker that claims one wakes the next
    // while jobs are left, so the waking is spread over the workers.
    if (claimed_.load() == at) wakeSleepers(false);
  }
  void close() {
    closed_.store(true);
    wakeSleepers(true);
  }
  // The next job, or nothing once the queue is closed and empty.
  Job* take() {
    for (;;) {
      std::size_t claimed = claimed_.load();
      while (claimed < pushed_.load())
        if (claimed_.compare_exchange_weak(claimed, claimed + 1)) {
          if (claimed + 1 < pushed_.load()) wakeSleepers(false);
          return places_[claimed % places_.size()].get();
        }
      if (closed_.load()) return nullptr;
      std::unique_lock lock(mutex_);
      ++sleepers_;
      changed_.wait(lock, [&] { return claimed_.load() < pushed_.load() || closed_.load(); });
      --sleepers_;
    }
  }

 private:
  // After the store a sleeper waits on: one that counted itself before it looked is woken.
  void wakeSleepers(bool all) {
    if (sleepers_.load() == 0) return;
    std::lock_guard lock(mutex_);
    if (all)
      changed_.notify_all();
    else
      changed_.notify_one();
  }

  const std::vector<std::unique_ptr<Job>>& places_;
  std::atomic<std::size_t> pushed_ = 0, claimed_ = 0;
  std::atomic<bool> closed_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<int> sleepers_ = 0;
};

std::string programMessage(std::string_view text) { return "veldrun-probe: " + std::string(text) + "\n"; }

// One item: its record, with its maps' pictures and page rows; returns its error messages.
std::string probeItem(const JobItem& job, OutputSink& sink, const ProbeSettings& settings, const ProbeFiles& files,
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

void probeJob(Job& job, const ProbeSettings& settings, const ProbeFiles& files, const RunOutput& output,
              IwadCatalogue* iwads) {
  // The head's worker never waits for memory that the workers behind it hold while they wait
  // for the head to finish.
  const MemoryBudget::Exemption exemption([&job] { return job.output.isHead(); });
  for (const JobItem& item : job.items) {
    if (item.item.kind == InputItem::Kind::Note) {
      job.output.message(folderNote(item.item.path));
      continue;
    }
    std::string messages = probeItem(item, job.output, settings, files, output, iwads);
    if (messages.empty()) continue;
    job.anyError = true;
    job.output.message(std::move(messages));
  }
  job.output.finish();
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
  const std::size_t window = probeHere ? 1 : jobsInFlightPerWorker * settings.jobs;
  OutputBuffer output(streams.output);
  // The head's worker writes its messages; the run draws the meter on the same stream.
  std::mutex errorStream;
  const OrderedOutput::Destination toOutput = [&output](std::string_view bytes) { output.write(bytes); };
  const OrderedOutput::Destination toErrors = [&](std::string_view text) {
    std::lock_guard lock(errorStream);
    output.flush();  // the message follows the records before it
    meter.clear();
    streams.error(text);
  };
  KeptBytes kept(keptBytesLimit);
  std::vector<std::unique_ptr<Job>> places;
  for (std::size_t i = 0; i < window; ++i) places.push_back(std::make_unique<Job>(toOutput, toErrors, kept));
  JobQueue queue(places);
  // The format's writers, the page's rows and the pictures, with the threads that draw them.
  RunOutput formatted(settings.format, settings.iwad.has_value(), settings.svgFolder, settings.jobs);
  // A worker is started with each job pushed, up to N: a run of one file starts one.
  std::vector<std::thread> workers;
  const auto startWorker = [&] {
    if (workers.size() >= settings.jobs) return;
    workers.emplace_back([&] {
      while (Job* job = queue.take())
        probeJob(*job, settings, files, formatted, iwads);  // nothing of the job after it is done
    });
  };

  output.write(formatted.opening());
  std::size_t started = 0, released = 0;  // jobs begun and jobs out: the difference is in flight
  std::size_t found = 0, done = 0;
  bool anyRecord = false, anyError = false, inputsLeft = true;
  const auto showMeter = [&] {
    std::lock_guard lock(errorStream);
    meter.show(done, found);
  };
  for (;;) {
    while (inputsLeft && started - released < window) {
      Job* job = places[started % window].get();  // its last job left the window
      job->reset();
      const std::size_t size = probeHere ? 1 : jobSize(found, done, output.bytesWritten(), settings.jobs);
      while (job->items.size() < size) {
        std::optional<InputItem> item = nextInput();
        if (!item) {
          inputsLeft = false;
          std::lock_guard lock(errorStream);
          meter.show(done, found, true);  // the walk is done: the count found is the total
          break;
        }
        JobItem& added = job->items.emplace_back(JobItem{std::move(*item), false, std::nullopt});
        if (added.item.kind == InputItem::Kind::Note) continue;
        if (added.item.kind == InputItem::Kind::File) added.pictureFolder = formatted.pictureFolderFor(added.item.path);
        added.firstRecord = !anyRecord;
        anyRecord = true;
        ++found;
        ++job->files;
      }
      if (job->items.empty()) break;
      ++started;
      if (!probeHere) {
        queue.push();
        startWorker();
      }
    }
    if (started == released) break;
    Job& head = *places[released % window];
    head.output.becomeHead();
    MemoryBudget::shared().wakeWaiters();
    if (probeHere) probeJob(head, settings, files, formatted, iwads);
    if (!head.output.waitUntilDone(std::chrono::steady_clock::now())) {
      output.flush();
      while (!head.output.waitUntilDone(std::chrono::steady_clock::now() + meterInterval)) showMeter();
    }
    anyError = anyError || head.anyError;
    done += head.files;
    ++released;
    showMeter();
  }
  queue.close();
  for (std::thread& worker : workers) worker.join();
  output.write(formatted.closing(anyRecord));
  output.flush();
  meter.finish(done, found);
  return anyError ? 1 : 0;
}

}  // namespace veldrun::probe
