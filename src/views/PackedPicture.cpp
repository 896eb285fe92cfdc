// A picture as the report page carries it: compressed with gzip, then written as base64.
#include "views/PackedPicture.h"

#include <zlib.h>

#include <stdexcept>
#include <string>

namespace veldrun::picture {

struct PackedPictureBuffer::Compressor {
  z_stream stream{};
  std::array<unsigned char, 16384> output{};
  ~Compressor() { deflateEnd(&stream); }
};

// The level of the pictures: where a smaller page stops being cheap. A map's lines are text
// that repeats so much that level 1 already takes the pictures to about a quarter, and level
// 4, zlib's first with lazy matching, takes a fifth more off for a fifth more time; past it,
// each level costs far more than it saves. Freedoom 2's 32 pictures (4.8 MB of SVG), the
// page's bytes and the time to compress them all on one thread:
//   level       1      2      3      4      5      6      9
//   page (MB)   1.36   1.29   1.25   1.07   1.02   1.01   0.99
//   time (ms)   29     33     44     42     60     91     302
// The pictures are compressed on the drawing workers, each beside the others, so the page
// takes their time once per worker, not once per picture.
constexpr int pictureLevel = 4;

PackedPictureBuffer::PackedPictureBuffer(std::ostream& target)
    : target_(target), compressor_(std::make_unique<Compressor>()) {
  // 15 window bits, plus 16 for the gzip wrapper that the browsers' DecompressionStream reads.
  if (deflateInit2(&compressor_->stream, pictureLevel, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("zlib cannot start a gzip stream");
  setp(input_.data(), input_.data() + input_.size());
}

PackedPictureBuffer::~PackedPictureBuffer() {
  if (!finished_) {
    try {
      finish();
    } catch (...) {  // a destructor does not throw; the target's state tells
    }
  }
}

void PackedPictureBuffer::finish() {
  if (finished_) return;
  compress(true);
  finished_ = true;
}

PackedPictureBuffer::int_type PackedPictureBuffer::overflow(int_type c) {
  if (finished_) return traits_type::eof();
  compress(false);
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

void PackedPictureBuffer::compress(bool last) {
  z_stream& stream = compressor_->stream;
  stream.next_in = reinterpret_cast<Bytef*>(pbase());
  stream.avail_in = static_cast<uInt>(pptr() - pbase());
  const int flush = last ? Z_FINISH : Z_NO_FLUSH;
  int result = Z_OK;
  do {
    stream.next_out = compressor_->output.data();
    stream.avail_out = static_cast<uInt>(compressor_->output.size());
    result = deflate(&stream, flush);
    if (result == Z_STREAM_ERROR) throw std::runtime_error("zlib failed to compress a picture");
    const std::size_t produced = compressor_->output.size() - stream.avail_out;
    writeBase64(compressor_->output.data(), produced, last && result == Z_STREAM_END);
  } while (stream.avail_out == 0 || (last && result != Z_STREAM_END));
  setp(input_.data(), input_.data() + input_.size());
}

void PackedPictureBuffer::writeBase64(const unsigned char* bytes, std::size_t count, bool last) {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((count + carried_) / 3 * 4 + 4);
  std::array<unsigned char, 3> group{};
  std::size_t filled = 0;
  const auto emit = [&](std::size_t used) {
    const unsigned value = (unsigned(group[0]) << 16) | (unsigned(group[1]) << 8) | group[2];
    for (std::size_t i = 0; i < 4; ++i) text += i <= used ? alphabet[(value >> (18 - 6 * i)) & 0x3F] : '=';
  };
  for (std::size_t i = 0; i < carried_; ++i) group[filled++] = carry_[i];
  for (std::size_t i = 0; i < count; ++i) {
    group[filled++] = bytes[i];
    if (filled == 3) {
      emit(3);
      filled = 0;
    }
  }
  if (last && filled > 0) {
    for (std::size_t i = filled; i < 3; ++i) group[i] = 0;
    emit(filled);
    filled = 0;
  }
  for (std::size_t i = 0; i < filled; ++i) carry_[i] = group[i];
  carried_ = filled;
  target_.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace veldrun::picture
