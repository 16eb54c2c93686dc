// Opening a PDF reads the page tree and runs the scans over the whole file (seal checks with what
// follows each seal, annotation line).
// They must read the bytes where they lie: a copy of a large file would double what an open
// holds. Its own executable, because it replaces the global operator new to count the bytes
// the scans ask for (under a sanitizer, whose allocator serves operator new, its allocation hook).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "pdf_fixture.h"
#include "velmora/pdf/sign/sign.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMORA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELMORA_SANITIZED 1
#endif
#endif

#ifdef VELMORA_SANITIZED
// The sanitizers' runtimes export it; gcc ships no header declaring it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                        void (*)(const volatile void*));
#endif

namespace {
std::atomic<bool> counting{false};
std::atomic<std::size_t> requested{0};
}  // namespace

#ifdef VELMORA_SANITIZED
namespace {
void count_allocation(const volatile void*, std::size_t n) {
  if (counting.load(std::memory_order_relaxed)) requested.fetch_add(n, std::memory_order_relaxed);
}
void ignore_free(const volatile void*) {}
const int hooked = __sanitizer_install_malloc_and_free_hooks(count_allocation, ignore_free);
}  // namespace
#else
void* operator new(std::size_t n) {
  if (counting.load(std::memory_order_relaxed)) requested.fetch_add(n, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace velmora_pdf::sign {
namespace {

TEST(ScanMemory, ScansOfALargeFileTakeNoCopyOfIt) {
#ifdef VELMORA_SANITIZED
  ASSERT_NE(hooked, 0) << "the sanitizer's allocator took no hook to count with";
#endif
  // A page whose content stream holds 64 MiB of binary data.
  std::string data;
  data.reserve(64u << 20);
  std::uint32_t x = 7;
  while (data.size() < (64u << 20)) {
    x = x * 1664525u + 1013904223u;
    data.push_back(static_cast<char>(x >> 24));
  }
  const std::string pdf = testing::pdf_of(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 5 0 R 6 0 R] /Count 3 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R >>", testing::stream_body(data),
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] >>", "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] >>"});
  data = std::string();

  PdfSignRequest request;
  request.signer_name = "Ada";
  auto once = sign_pdf_bytes(pdf, request);
  ASSERT_TRUE(once.ok());
  auto twice = sign_pdf_bytes(once.value().bytes, request);
  ASSERT_TRUE(twice.ok());
  PdfAnnotation note;
  note.id = "n1";
  note.text = "checked";
  note.kind = velmora_model::pdf::PdfAnnotationKind::stickyNote;
  note.width_norm = 0.2;
  note.height_norm = 0.1;
  auto annotated = embed_pdf_annotations(twice.value().bytes, {note});
  ASSERT_TRUE(annotated.ok());
  const std::string& file = annotated.value();

  requested = 0;
  counting = true;
  const auto pages = count_pdf_pages(file);
  const auto seals = verify_pdf_signatures(file);
  const auto notes = extract_pdf_annotations(file);
  counting = false;

  ASSERT_TRUE(pages.ok());
  EXPECT_EQ(pages.value(), 3u);
  ASSERT_EQ(seals.size(), 2u);
  EXPECT_TRUE(seals[0].verified);
  EXPECT_TRUE(seals[1].verified);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].text, "checked");
  // The records themselves are a few hundred bytes; a copy of the file would be 64 MiB.
  EXPECT_LT(requested.load(), std::size_t{1} << 20);
}

}  // namespace
}  // namespace velmora_pdf::sign
