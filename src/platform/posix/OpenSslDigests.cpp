// Digests through libcrypto's own MD5, SHA-1 and SHA-256 functions. The EVP interface would
// load OpenSSL's default provider on first use, with its configuration and the tables of
// every algorithm it offers: about 2 MiB of resident memory, more than a survey of small
// WADs needs for all else. These functions are marked deprecated in OpenSSL 3 in favour of
// EVP, but are still built and kept; they compute the same digests.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <variant>

#include "platform/Digests.h"

namespace veldrun::platform {

namespace {

// Each algorithm's context and its three steps, so that the digest can be written once.
template <typename Context, int (*Init)(Context*), int (*Update)(Context*, const void*, std::size_t),
          int (*Final)(unsigned char*, Context*), std::size_t Size>
struct Algorithm {
  static constexpr std::size_t size = Size;
  Context context;
  bool begin() { return Init(&context) == 1; }
  bool update(const void* bytes, std::size_t count) { return Update(&context, bytes, count) == 1; }
  bool finish(unsigned char* value) { return Final(value, &context) == 1; }
};

using Md5 = Algorithm<MD5_CTX, MD5_Init, MD5_Update, MD5_Final, MD5_DIGEST_LENGTH>;
using Sha1 = Algorithm<SHA_CTX, SHA1_Init, SHA1_Update, SHA1_Final, SHA_DIGEST_LENGTH>;
using Sha256 = Algorithm<SHA256_CTX, SHA256_Init, SHA256_Update, SHA256_Final, SHA256_DIGEST_LENGTH>;

}  // namespace

struct Digest::State {
  std::variant<Md5, Sha1, Sha256> algorithm;
};

Digest::Digest(DigestKind kind) : state_(std::make_unique<State>()) {
  switch (kind) {
    case DigestKind::Md5: state_->algorithm.emplace<Md5>(); break;
    case DigestKind::Sha1: state_->algorithm.emplace<Sha1>(); break;
    case DigestKind::Sha256: state_->algorithm.emplace<Sha256>(); break;
  }
  if (!std::visit([](auto& algorithm) { return algorithm.begin(); }, state_->algorithm))
    throw std::runtime_error("the digest cannot be set up");
}

Digest::~Digest() = default;

void Digest::update(const void* bytes, std::size_t size) {
  if (size > 0) std::visit([&](auto& algorithm) { algorithm.update(bytes, size); }, state_->algorithm);
}

std::string Digest::finishHex() {
  return std::visit(
      [](auto& algorithm) {
        unsigned char value[std::remove_reference_t<decltype(algorithm)>::size];
        if (!algorithm.finish(value) || !algorithm.begin()) throw std::runtime_error("the digest cannot be finished");
        return lowercaseHex(value, sizeof value);
      },
      state_->algorithm);
}

}  // namespace veldrun::platform
