// Finding and reading the IWADs of a run.
#include "probe/IwadCatalogue.h"

#include "maps/LumpRecords.h"

namespace veldrun::probe {

IwadCatalogue::IwadCatalogue(std::string path, Opener open) : fixed_(std::move(path)), open_(std::move(open)) {}

IwadCatalogue::IwadCatalogue(Finder find, Opener open) : find_(std::move(find)), open_(std::move(open)) {}

// Call with mutex_ held: loaded_ has no guard of its own. The reference outlives later insertions,
// since each Iwad sits on the heap.
const IwadCatalogue::Iwad& IwadCatalogue::load(const std::string& path) {
  auto& slot = loaded_[path];
  if (slot) return *slot;
  slot = std::make_unique<Iwad>();
  slot->path = path;
  // Declared before wad so that it is destroyed after it: wad is handed only a BorrowedFile made
  // on this file.
  std::unique_ptr<platform::ReadableFile> file;
  WadFile wad;
  const auto problem = openWadFile(wad, path, [&](const std::string& named) -> std::unique_ptr<platform::ReadableFile> {
    file = open_(named);
    if (!file) return nullptr;
    return std::make_unique<maps::BorrowedFile>(*file);
  });
  // On a problem the slot stays, its resources empty, so a path that failed is not opened again.
  if (!problem) slot->resources = readWadResources(wad, *file, true);
  return *slot;
}

const IwadCatalogue::Iwad* IwadCatalogue::iwadFor(std::optional<mods::Game> guess) {
  if (const Iwad* loaded = fixedLoaded_.load(std::memory_order_acquire)) return loaded;
  // Held while the IWAD is read: the workers that want it wait for the one read.
  std::lock_guard lock(mutex_);
  if (fixed_) {
    const Iwad* loaded = &load(*fixed_);
    // Pairs with the acquire load above: a worker that sees the pointer also sees the filled Iwad.
    fixedLoaded_.store(loaded, std::memory_order_release);
    return loaded;
  }
  if (!guess) return nullptr;
  auto found = found_.find(*guess);
  // A search that found nothing is kept too, as an empty optional.
  if (found == found_.end()) found = found_.emplace(*guess, find_(*guess)).first;
  if (!found->second) return nullptr;
  return &load(*found->second);
}

}  // namespace veldrun::probe
