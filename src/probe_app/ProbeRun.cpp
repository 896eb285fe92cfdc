// Workers, the window of files in flight and the writing in input order.
#include "probe_app/ProbeRun.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "picture/PictureNames.h"
#include "probe/DrawnMaps.h"
#include "probe/RecordText.h"
#include "probe/ReportRows.h"
#include "probe_app/InputWalk.h"
#include "probe_app/OrderedOutput.h"
#include "probe_app/OutputBuffer.h"
#include "probe_app/ProgressMeter.h"
#include "probe_app/SpinWait.h"

namespace veldrun::probe {

namespace {

// The bytes the files behind the head may keep together, and the files in flight per worker:
// enough that the workers rarely wait for each other or for the writing. More files in flight
// only spread the freed buffers of finished files over more of the heap.
constexpr std::size_t keptBytesLimit = std::size_t{256} * 1024;
constexpr std::size_t filesInFlightPerWorker = 2;
constexpr auto meterInterval = std::chrono::milliseconds(100);

struct Job {
  Job(InputItem input, OrderedOutput::Destination destination, KeptBytes& kept)
      : item(std::move(input)), output(std::move(destination), kept) {}
  InputItem item;
  bool firstRecord = false;
  std::optional<std::filesystem::path> pictureFolder;  // with --svg: named in input order
  OrderedOutput output;
};

// The jobs the workers have yet to start, in input order: one thread pushes, the workers
// claim. A job is claimed with one atomic step, with no lock for the workers to queue on;
// a worker sleeps only when it has spun a while and found nothing.
class JobQueue {
 public:
  // capacity: the most jobs in flight at once (pushed and not yet done).
  explicit JobQueue(std::size_t capacity) : slots_(capacity) {}

  void push(std::shared_ptr<Job> job) {
    // The slot's last job is done (it left the window), so its worker has long claimed it.
    const std::size_t at = pushed_.load(std::memory_order_relaxed);
    slots_[at % slots_.size()] = std::move(job);
    pushed_.store(at + 1);
    wakeSleepers(false);
  }
  void close() {
    closed_.store(true);
    wakeSleepers(true);
  }
  // The next job, or nothing once the queue is closed and empty.
  std::shared_ptr<Job> take() {
    for (;;) {
      std::size_t claimed = claimed_.load();
      while (claimed < pushed_.load())
        if (claimed_.compare_exchange_weak(claimed, claimed + 1)) return std::move(slots_[claimed % slots_.size()]);
      if (closed_.load()) return nullptr;
      if (spinUntil([&] { return claimed_.load() < pushed_.load() || closed_.load(); })) continue;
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

  std::vector<std::shared_ptr<Job>> slots_;
  std::atomic<std::size_t> pushed_ = 0, claimed_ = 0;
  std::atomic<bool> closed_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<int> sleepers_ = 0;
};

std::string programMessage(std::string_view text) { return "veldrun-probe: " + std::string(text) + "\n"; }

void probeJob(Job& job, const ProbeSettings& settings, const ProbeFiles& files) {
  const std::unique_ptr<RecordWriter> writer = makeRecordWriter(settings.format, job.output, job.firstRecord);
  const bool html = settings.format == OutputFormat::Html;
  // The pictures and the page's rows are drawn from the record's own reading of each map.
  std::optional<DrawnMaps> drawn;
  if (job.item.kind == InputItem::Kind::File && (html || job.pictureFolder))
    drawn.emplace(job.item.path, job.pictureFolder, html ? &job.output : nullptr);
  const ProbeOptions options{settings.lumps, drawn ? &*drawn : nullptr};
  std::optional<RecordError> error;
  switch (job.item.kind) {
    case InputItem::Kind::File: error = writeFileRecord(job.item.path, options, files, *writer); break;
    case InputItem::Kind::NoMatch: error = writeNotFoundRecord(job.item.path, *writer); break;
    case InputItem::Kind::UnreadableFolder: error = writeUnreadableFolderRecord(job.item.path, *writer); break;
    case InputItem::Kind::Note: break;
  }
  std::string messages = error ? programMessage("error: " + error->message) : std::string();
  if (html && error) writeErrorRow(job.output, job.item.path, *error);
  if (drawn)
    for (const std::string& message : drawn->messages())
      messages += programMessage("error: " + controlsAsQuestionMarks(pathUtf8(message)));
  job.output.finish(messages);
}

}  // namespace

int runProbe(const ProbeSettings& settings, const ProbeFiles& files, const RunStreams& streams) {
  ProgressMeter meter(streams.error, settings.progress.value_or(streams.errorIsTerminal));
  // One job at a time is probed where it is found, as the head, without a worker to hand it to.
  const bool probeHere = settings.jobs == 1;
  const std::size_t window = probeHere ? 1 : filesInFlightPerWorker * settings.jobs;
  JobQueue queue(window);
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < settings.jobs && !probeHere; ++i)
    workers.emplace_back([&] {
      while (const std::shared_ptr<Job> job = queue.take()) probeJob(*job, settings, files);
    });

  OutputBuffer output(streams.output);
  const OrderedOutput::Destination toOutput = [&output](std::string_view bytes) { output.write(bytes); };
  output.write(runOpening(settings.format));
  InputWalk inputs(settings.paths, settings.recursive);
  std::deque<std::shared_ptr<Job>> inFlight;
  KeptBytes kept(keptBytesLimit);
  std::optional<picture::PictureFolders> pictures;
  if (settings.svgFolder) pictures.emplace(*settings.svgFolder);
  std::size_t found = 0, done = 0;
  bool anyRecord = false, anyError = false;
  for (;;) {
    while (inFlight.size() < window) {
      std::optional<InputItem> item = inputs.next();
      if (!item) break;
      auto job = std::make_shared<Job>(std::move(*item), toOutput, kept);
      if (job->item.kind == InputItem::Kind::Note) {
        job->output.finish(programMessage("note: the folder '" + controlsAsQuestionMarks(pathUtf8(job->item.path)) +
                                          "'" + " holds no file ending in .wad, .pk3 or .ipk3"));
      } else {
        if (pictures && job->item.kind == InputItem::Kind::File)
          job->pictureFolder = pictures->folderFor(pathFileName(job->item.path));
        job->firstRecord = !anyRecord;
        anyRecord = true;
        ++found;
        if (!probeHere) queue.push(job);
      }
      inFlight.push_back(std::move(job));
    }
    if (inFlight.empty()) break;
    Job& head = *inFlight.front();
    head.output.becomeHead();
    if (probeHere && head.item.kind != InputItem::Kind::Note) probeJob(head, settings, files);
    if (!head.output.waitUntilDone(std::chrono::steady_clock::now())) {
      output.flush();
      while (!head.output.waitUntilDone(std::chrono::steady_clock::now() + meterInterval)) meter.show(done, found);
    }
    if (!head.output.errorText().empty()) {
      output.flush();  // the message follows the records before it
      meter.clear();
      streams.error(head.output.errorText());
      anyError = anyError || head.item.kind != InputItem::Kind::Note;
    }
    if (head.item.kind != InputItem::Kind::Note) ++done;
    inFlight.pop_front();
    meter.show(done, found);
  }
  queue.close();
  for (std::thread& worker : workers) worker.join();
  output.write(runClosing(settings.format, anyRecord));
  output.flush();
  meter.clear();
  return anyError ? 1 : 0;
}

}  // namespace veldrun::probe
