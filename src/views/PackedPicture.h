// A picture as the report page carries it: compressed with gzip, then written as base64.
#pragma once

#include <array>
#include <memory>
#include <ostream>
#include <streambuf>

namespace veldrun::picture {

// A stream buffer that compresses what it is given and passes it on to the target as base64
// text, for an HTML attribute. finish() writes the end of both; a browser unpacks it with
// DecompressionStream("gzip").
class PackedPictureBuffer : public std::streambuf {
 public:
  // Throws std::runtime_error when zlib cannot start.
  explicit PackedPictureBuffer(std::ostream& target);
  PackedPictureBuffer(const PackedPictureBuffer&) = delete;
  PackedPictureBuffer& operator=(const PackedPictureBuffer&) = delete;
  ~PackedPictureBuffer() override;

  // Ends the compressed stream and the base64 text; nothing may be written after it.
  void finish();

 protected:
  int_type overflow(int_type c) override;

 private:
  struct Compressor;
  void compress(bool last);
  void writeBase64(const unsigned char* bytes, std::size_t count, bool last);

  std::ostream& target_;
  std::unique_ptr<Compressor> compressor_;
  std::array<char, 16384> input_{};
  std::array<unsigned char, 2> carry_{};  // bytes short of a base64 group of three
  std::size_t carried_ = 0;
  bool finished_ = false;
};

}  // namespace veldrun::picture
