// One inflater per thread: zlib's state made once and reset per member (inflateReset keeps
// the window it allocated), the input and output buffers allocated once and never cleared,
// since every byte of them is written before it is read.
#include "archive/MemberInflater.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

#include "archive/ZipRecords.h"

namespace veldrun::archive::detail {

namespace {

// zlib counts in uInt; the buffers are far smaller.
uInt zlibCount(std::size_t size) { return static_cast<uInt>(size); }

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
      input_ = std::make_unique_for_overwrite<unsigned char[]>(bufferSize);
      output_ = std::make_unique_for_overwrite<unsigned char[]>(bufferSize);
    } else if (inflateReset(&stream_) != Z_OK) {
      return false;
    }
    stream_.next_in = nullptr;
    stream_.avail_in = 0;
    return true;
  }

  z_stream stream_{};
  bool ready_ = false;
  std::unique_ptr<unsigned char[]> input_;
  std::unique_ptr<unsigned char[]> output_;
};

std::string Inflater::inflate(platform::ReadableFile& file, std::uint64_t start, std::uint64_t size,
                              std::uint64_t declared, std::string& out, std::uint32_t& crc) {
  if (!startMember()) return "zlib could not start inflating";
  crc = static_cast<std::uint32_t>(crc32_z(0L, Z_NULL, 0));
  std::uint64_t position = start;
  const std::uint64_t end = start + size;
  const std::size_t first = out.size();
  for (;;) {
    if (stream_.avail_in == 0 && position < end) {
      const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(end - position, bufferSize));
      if (!readExactly(file, position, input_.get(), count)) return "its data cannot be read";
      position += count;
      stream_.next_in = input_.get();
      stream_.avail_in = zlibCount(count);
    }
    // Never more room than the declared size and one byte past it, which tells a stream that goes on.
    const std::uint64_t left = declared - (out.size() - first);
    const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(left + 1, bufferSize));
    stream_.next_out = output_.get();
    stream_.avail_out = zlibCount(room);
    const uInt inputBefore = stream_.avail_in;
    const int status = ::inflate(&stream_, Z_NO_FLUSH);
    const std::size_t produced = room - stream_.avail_out;
    if (produced > left)
      return "it inflates past its declared size of " + std::to_string(declared) + " bytes (reading stopped there)";
    out.append(reinterpret_cast<const char*>(output_.get()), produced);
    crc = static_cast<std::uint32_t>(crc32_z(crc, output_.get(), produced));
    if (status == Z_STREAM_END) return {};
    if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR)
      return std::string("its deflate data is broken (") + (stream_.msg ? stream_.msg : "zlib error") + ")";
    // With a fresh output buffer, no progress means the input is used up.
    if (produced == 0 && stream_.avail_in == inputBefore) return "its deflate data ends before the stream does";
  }
}

}  // namespace

std::string inflateMember(platform::ReadableFile& file, std::uint64_t start, std::uint64_t size, std::uint64_t declared,
                          std::string& out, std::uint32_t& crc) {
  thread_local Inflater inflater;
  return inflater.inflate(file, start, size, declared, out, crc);
}

}  // namespace veldrun::archive::detail
