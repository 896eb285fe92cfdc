// One inflater per archive: zlib's state made once and reset per member (inflateReset keeps
// the window it allocated), the input and output buffers kept from member to member and
// never cleared, since every byte of them is written before it is read.
#include "archive/MemberInflater.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

#include "archive/ZipRecords.h"

namespace veldrun::archive::detail {

namespace {

// zlib counts in uInt; the buffers are far smaller.
uInt zlibCount(std::size_t size) { return static_cast<uInt>(size); }

// A buffer that only grows, to the largest a member of the archive has needed (at most the
// archive's buffer size), and is never cleared.
class GrowingBuffer {
 public:
  unsigned char* atLeast(std::size_t size) {
    if (size > size_) {
      bytes_ = std::make_unique_for_overwrite<unsigned char[]>(size);
      size_ = size;
    }
    return bytes_.get();
  }

 private:
  std::unique_ptr<unsigned char[]> bytes_;
  std::size_t size_ = 0;
};

}  // namespace

class Inflater {
 public:
  Inflater() = default;
  ~Inflater() {
    if (ready_) inflateEnd(&stream_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  std::string inflate(platform::ReadableFile& file, std::uint64_t start, std::uint64_t size, std::uint64_t declared,
                      std::string& out, std::uint32_t& crc);

 private:
  // Ready for a new member, whatever way the last one ended: no input left over from it.
  bool startMember() {
    if (!ready_) {
      ready_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK;
      if (!ready_) return false;
    } else if (inflateReset(&stream_) != Z_OK) {
      return false;
    }
    stream_.next_in = nullptr;
    stream_.avail_in = 0;
    return true;
  }

  z_stream stream_{};
  bool ready_ = false;
  GrowingBuffer input_;
  GrowingBuffer output_;
};

std::string Inflater::inflate(platform::ReadableFile& file, std::uint64_t start, std::uint64_t size,
                              std::uint64_t declared, std::string& out, std::uint32_t& crc) {
  if (!startMember()) return "zlib could not start inflating";
  crc = static_cast<std::uint32_t>(crc32_z(0L, Z_NULL, 0));
  std::uint64_t position = start;
  const std::uint64_t end = start + size;
  const std::size_t first = out.size();
  // No larger than the member's data and its declared size and one byte past it, which
  // tells a stream that goes on: an archive of small members keeps small buffers.
  unsigned char* const input = input_.atLeast(static_cast<std::size_t>(std::min<std::uint64_t>(size + 1, bufferSize)));
  unsigned char* const output =
      output_.atLeast(static_cast<std::size_t>(std::min<std::uint64_t>(declared + 1, bufferSize)));
  for (;;) {
    if (stream_.avail_in == 0 && position < end) {
      const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(end - position, bufferSize));
      if (!readExactly(file, position, input, count)) return "its data cannot be read";
      position += count;
      stream_.next_in = input;
      stream_.avail_in = zlibCount(count);
    }
    const std::uint64_t left = declared - (out.size() - first);
    const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(left + 1, bufferSize));
    stream_.next_out = output;
    stream_.avail_out = zlibCount(room);
    const uInt inputBefore = stream_.avail_in;
    const int status = ::inflate(&stream_, Z_NO_FLUSH);
    const std::size_t produced = room - stream_.avail_out;
    if (produced > left)
      return "it inflates past its declared size of " + std::to_string(declared) + " bytes (reading stopped there)";
    out.append(reinterpret_cast<const char*>(output), produced);
    crc = static_cast<std::uint32_t>(crc32_z(crc, output, produced));
    if (status == Z_STREAM_END) return {};
    if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR)
      return std::string("its deflate data is broken (") + (stream_.msg ? stream_.msg : "zlib error") + ")";
    // With a fresh output buffer, no progress means the input is used up.
    if (produced == 0 && stream_.avail_in == inputBefore) return "its deflate data ends before the stream does";
  }
}

void InflaterDeleter::operator()(Inflater* inflater) const { delete inflater; }

std::string inflateMember(InflaterHandle& inflater, platform::ReadableFile& file, std::uint64_t start,
                          std::uint64_t size, std::uint64_t declared, std::string& out, std::uint32_t& crc) {
  if (!inflater) inflater.reset(new Inflater());
  return inflater->inflate(file, start, size, declared, out, crc);
}

}  // namespace veldrun::archive::detail
