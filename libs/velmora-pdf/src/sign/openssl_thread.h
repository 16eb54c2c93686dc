// libcrypto keeps state per thread. Seals and checks run on the command workers, which outlive
// the library's own clean-up at exit, so each call gives that state back itself.
#pragma once

#include <openssl/crypto.h>

namespace velmora_pdf::sign::detail {

struct ThreadStateRelease {
  ThreadStateRelease() = default;
  ThreadStateRelease(const ThreadStateRelease&) = delete;
  ThreadStateRelease& operator=(const ThreadStateRelease&) = delete;
  ~ThreadStateRelease() { OPENSSL_thread_stop(); }
};

}  // namespace velmora_pdf::sign::detail
