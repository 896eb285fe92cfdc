// Digests through Windows CNG; each algorithm provider is opened once for the program.
#include <windows.h>
// After windows.h, which defines what bcrypt.h needs.
#include <bcrypt.h>

#include <stdexcept>
#include <vector>

#include "platform/Digests.h"

namespace veldrun::platform {

namespace {

BCRYPT_ALG_HANDLE openProvider(LPCWSTR algorithm) {
  BCRYPT_ALG_HANDLE handle = nullptr;
  if (BCryptOpenAlgorithmProvider(&handle, algorithm, nullptr, 0) != 0) return nullptr;
  return handle;
}

BCRYPT_ALG_HANDLE provider(DigestKind kind) {
  static const BCRYPT_ALG_HANDLE md5 = openProvider(BCRYPT_MD5_ALGORITHM);
  static const BCRYPT_ALG_HANDLE sha1 = openProvider(BCRYPT_SHA1_ALGORITHM);
  static const BCRYPT_ALG_HANDLE sha256 = openProvider(BCRYPT_SHA256_ALGORITHM);
  switch (kind) {
    case DigestKind::Md5: return md5;
    case DigestKind::Sha1: return sha1;
    case DigestKind::Sha256: return sha256;
  }
  return nullptr;
}

}  // namespace

struct Digest::State {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  ULONG length = 0;
  ~State() {
    if (hash) BCryptDestroyHash(hash);
  }
};

Digest::Digest(DigestKind kind) : state_(std::make_unique<State>()) {
  const BCRYPT_ALG_HANDLE algorithm = provider(kind);
  state_->algorithm = algorithm;
  ULONG written = 0;
  if (!algorithm || BCryptCreateHash(algorithm, &state_->hash, nullptr, 0, nullptr, 0, 0) != 0 ||
      BCryptGetProperty(algorithm, BCRYPT_HASH_LENGTH, reinterpret_cast<PUCHAR>(&state_->length), sizeof state_->length,
                        &written, 0) != 0)
    throw std::runtime_error("the digest cannot be set up");
}

Digest::~Digest() = default;

void Digest::update(const void* bytes, std::size_t size) {
  // CNG takes a ULONG count: a larger buffer goes in pieces.
  const auto* at = static_cast<const unsigned char*>(bytes);
  while (size > 0) {
    const ULONG piece = size > 0x40000000u ? 0x40000000u : static_cast<ULONG>(size);
    BCryptHashData(state_->hash, const_cast<PUCHAR>(at), piece, 0);
    at += piece;
    size -= piece;
  }
}

std::string Digest::finishHex() {
  std::vector<unsigned char> value(state_->length);
  if (BCryptFinishHash(state_->hash, value.data(), state_->length, 0) != 0)
    throw std::runtime_error("the digest cannot be finished");
  // A finished hash object serves no more input: the next begins with one of its own.
  BCryptDestroyHash(state_->hash);
  state_->hash = nullptr;
  if (BCryptCreateHash(state_->algorithm, &state_->hash, nullptr, 0, nullptr, 0, 0) != 0)
    throw std::runtime_error("the digest cannot be set up");
  return lowercaseHex(value.data(), value.size());
}

}  // namespace veldrun::platform
