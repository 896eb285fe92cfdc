// An output stream buffer that writes what it is given as the data of a data: URI.
#include "picture/DataUri.h"

namespace veldrun::picture {

namespace {

// Gathers bytes in a fixed array, percent-encoding where needed, and hands them to the target when
// the array is nearly full, on sync and on destruction. The stream buffer is given no put area, so
// single characters arrive through overflow and blocks through xsputn, and both end in put.
bool needsEncoding(unsigned char c) {
  switch (c) {
    case '%': case '#': case '"': case '&':
      return true;
    default:
      return c < 0x20 || c >= 0x7F;
  }
}

}  // namespace

void DataUriBuffer::put(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // One byte can become three characters, as # becomes %23, so room for three is made before
  // either branch writes.
  if (pending_.size() - used_ < 3) flush();
  if (!needsEncoding(byte)) {
    pending_[used_++] = c;
    return;
  }
  constexpr char digits[] = "0123456789ABCDEF";
  pending_[used_++] = '%';
  pending_[used_++] = digits[byte >> 4];
  pending_[used_++] = digits[byte & 0x0F];
}

void DataUriBuffer::flush() {
  target_.write(pending_.data(), static_cast<std::streamsize>(used_));
  used_ = 0;
}

DataUriBuffer::int_type DataUriBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  put(traits_type::to_char_type(c));
  return c;
}

std::streamsize DataUriBuffer::xsputn(const char* bytes, std::streamsize count) {
  for (std::streamsize i = 0; i < count; ++i) put(bytes[i]);
  return count;
}

int DataUriBuffer::sync() {
  flush();
  // Reports the target's state after the write; the target itself is not flushed.
  return target_ ? 0 : -1;
}

}  // namespace veldrun::picture
