// The IWADs of one run for --iwad: each read once, whatever the number of files and of
// workers, and shared by all of them.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "mods/IwadGuess.h"
#include "probe/WadResources.h"

namespace veldrun::probe {

class IwadCatalogue {
 public:
  struct Iwad {
    std::string path;                       // as given or as found
    std::optional<WadResources> resources;  // absent: it cannot be read as a WAD
  };
  // Where the IWAD of a game is, as the ports search for it; nothing when it is not found.
  using Finder = std::function<std::optional<std::string>(mods::Game)>;
  using Opener = std::function<std::unique_ptr<platform::ReadableFile>(const std::string&)>;

  // One IWAD for every file (--iwad PATH).
  IwadCatalogue(std::string path, Opener open);
  // The IWAD of each file's guessed game (--iwad auto).
  IwadCatalogue(Finder find, Opener open);

  // The IWAD for a file of this guess, read at its first use; nothing when it cannot be
  // found (auto, and no guess or no file of the game's names). Safe from any worker.
  const Iwad* iwadFor(std::optional<mods::Game> guess);
  bool searches() const { return static_cast<bool>(find_); }

 private:
  const Iwad& load(const std::string& path);

  std::optional<std::string> fixed_;
  Finder find_;
  Opener open_;
  std::atomic<const Iwad*> fixedLoaded_ = nullptr;  // once read: every worker takes it without the lock
  std::mutex mutex_;
  std::map<mods::Game, std::optional<std::string>> found_;
  std::map<std::string, std::unique_ptr<Iwad>> loaded_;
};

}  // namespace veldrun::probe
