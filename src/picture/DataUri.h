// An output stream buffer that writes what it is given as the data of a data: URI.
#pragma once

#include <array>
#include <ostream>
#include <streambuf>

namespace veldrun::picture {

// Passes bytes on to the target, percent-encoding those that a data: URI inside a
// double-quoted HTML attribute cannot hold as they are: % # " &, the control bytes (a URL
// drops line ends) and every byte from 0x7F. Flushes on sync and when destroyed.
class DataUriBuffer : public std::streambuf {
 public:
  explicit DataUriBuffer(std::ostream& target) : target_(target) {}
  DataUriBuffer(const DataUriBuffer&) = delete;
  DataUriBuffer& operator=(const DataUriBuffer&) = delete;
  ~DataUriBuffer() override { flush(); }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;

 private:
  void put(char c);
  void flush();

  std::ostream& target_;
  std::array<char, 4096> pending_{};
  std::size_t used_ = 0;
};

}  // namespace veldrun::picture
