// Reading a file once for three digests.
#include "probe/FileHashes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include "platform/Digests.h"

namespace veldrun::probe {

namespace {

constexpr std::size_t blockSize = std::size_t{4} << 20;

struct Digests {
  platform::Digest md5{platform::DigestKind::Md5}, sha1{platform::DigestKind::Sha1},
      sha256{platform::DigestKind::Sha256};
  FileHashes finish() { return {md5.finishHex(), sha1.finishHex(), sha256.finishHex()}; }
};

std::size_t readBlock(platform::ReadableFile& file, std::uint64_t position, std::uint64_t size,
                      std::vector<unsigned char>& buffer) {
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize, size - position));
  buffer.resize(wanted);
  return wanted == 0 ? 0 : file.readUpTo(position, buffer.data(), wanted);
}

// A file of one block: the three one after the other, with no thread to start.
std::optional<FileHashes> hashSmallFile(platform::ReadableFile& file, std::uint64_t size) {
  std::vector<unsigned char> buffer;
  if (readBlock(file, 0, size, buffer) != buffer.size()) return std::nullopt;
  Digests digests;
  digests.md5.update(buffer.data(), buffer.size());
  digests.sha1.update(buffer.data(), buffer.size());
  digests.sha256.update(buffer.data(), buffer.size());
  return digests.finish();
}

}  // namespace

std::optional<FileHashes> hashFile(platform::ReadableFile& file, std::uint64_t size) {
  if (size <= blockSize) return hashSmallFile(file, size);
  // Two blocks in turn: while the digests take in one, this thread reads the next into the
  // other, then adds it to SHA-256 (the fastest of the three here) itself. A step ends when
  // all three threads are done with their block; a length of zero ends the file.
  Digests digests;
  std::array<std::vector<unsigned char>, 2> blocks;
  std::array<std::size_t, 2> lengths{};
  std::atomic<bool> failed = false;
  std::barrier step(3);
  std::uint64_t position = 0;
  const auto readInto = [&](std::size_t which) {
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize, size - position));
    lengths[which] = readBlock(file, position, size, blocks[which]);
    if (lengths[which] != wanted) {
      failed = true;
      lengths[which] = 0;
    }
    position += lengths[which];
  };
  const auto digestSteps = [&](platform::Digest& digest) {
    for (std::size_t k = 0;; ++k) {
      step.arrive_and_wait();  // block k is read
      const std::size_t which = k % 2;
      if (lengths[which] == 0) return;
      digest.update(blocks[which].data(), lengths[which]);
      step.arrive_and_wait();  // block k is taken in by all
    }
  };
  std::thread md5([&] { digestSteps(digests.md5); });
  std::thread sha1([&] { digestSteps(digests.sha1); });
  readInto(0);
  for (std::size_t k = 0;; ++k) {
    step.arrive_and_wait();
    const std::size_t which = k % 2;
    if (lengths[which] == 0) break;
    readInto(1 - which);
    digests.sha256.update(blocks[which].data(), lengths[which]);
    step.arrive_and_wait();
  }
  md5.join();
  sha1.join();
  if (failed || position != size) return std::nullopt;
  return digests.finish();
}

}  // namespace veldrun::probe
