// Message digests (MD5, SHA-1, SHA-256) from the platform's own well-kept implementation:
// OpenSSL's libcrypto on POSIX, CNG (bcrypt) on Windows.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace veldrun::platform {

enum class DigestKind { Md5, Sha1, Sha256 };

class Digest {
 public:
  explicit Digest(DigestKind kind);
  ~Digest();
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;

  void update(const void* bytes, std::size_t size);
  // The digest of every byte given since it began, as lowercase hexadecimal; the digest then
  // begins again, with nothing given, so that one can serve many inputs.
  std::string finishHex();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Bytes as lowercase hexadecimal, two digits a byte.
std::string lowercaseHex(const unsigned char* bytes, std::size_t size);

}  // namespace veldrun::platform
