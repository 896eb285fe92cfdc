// Digests through OpenSSL's EVP interface; each algorithm is fetched once for the program.
#include <openssl/evp.h>

#include <stdexcept>

#include "platform/Digests.h"

namespace veldrun::platform {

namespace {

// Fetching an algorithm takes a lock in OpenSSL 3: done once, not for every map of a survey.
const EVP_MD* fetched(DigestKind kind) {
  static const EVP_MD* const md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
  static const EVP_MD* const sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
  static const EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  switch (kind) {
    case DigestKind::Md5: return md5;
    case DigestKind::Sha1: return sha1;
    case DigestKind::Sha256: return sha256;
  }
  return nullptr;
}

}  // namespace

struct Digest::State {
  EVP_MD_CTX* context = nullptr;
  const EVP_MD* algorithm = nullptr;
  ~State() { EVP_MD_CTX_free(context); }
};

Digest::Digest(DigestKind kind) : state_(std::make_unique<State>()) {
  state_->algorithm = fetched(kind);
  state_->context = EVP_MD_CTX_new();
  if (!state_->algorithm || !state_->context || EVP_DigestInit_ex(state_->context, state_->algorithm, nullptr) != 1)
    throw std::runtime_error("the digest cannot be set up");
}

Digest::~Digest() = default;

void Digest::update(const void* bytes, std::size_t size) {
  if (size > 0) EVP_DigestUpdate(state_->context, bytes, size);
}

std::string Digest::finishHex() {
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(state_->context, value, &size) != 1 ||
      EVP_DigestInit_ex(state_->context, state_->algorithm, nullptr) != 1)
    throw std::runtime_error("the digest cannot be finished");
  return lowercaseHex(value, size);
}

}  // namespace veldrun::platform
