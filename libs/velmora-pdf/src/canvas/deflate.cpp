#include "canvas/deflate.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

namespace velmora_pdf::canvas::detail {

namespace {

// Below this much text the threads cost more than they save.
constexpr std::size_t kParallelBytes = 256 * 1024;
constexpr unsigned kMaxThreads = 4;

}  // namespace

std::optional<std::string> deflate_level6(std::string_view data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                           reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), 6);
  if (rc != Z_OK) return std::nullopt;
  out.resize(size);
  return out;
}

std::vector<std::string> deflate_each_level6(const std::vector<std::string_view>& parts) {
  std::vector<std::string> out(parts.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < parts.size(); i = next++) {
      out[i] = deflate_level6(parts[i]).value_or(std::string());
    }
  };
  std::size_t total = 0;
  for (auto part : parts) total += part.size();
  const unsigned helpers =
      total < kParallelBytes ? 0
                             : std::min<unsigned>({kMaxThreads, std::max(1u, std::thread::hardware_concurrency()),
                                                   static_cast<unsigned>(parts.size())}) - 1;
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  for (unsigned t = 0; t < helpers; ++t) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no thread to be had: the calling thread does the rest
    }
  }
  work();
  for (auto& thread : threads) thread.join();
  return out;
}

}  // namespace velmora_pdf::canvas::detail
