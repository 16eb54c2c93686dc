// The scans of opening a PDF (page count, seal lines with their checks, annotation lines) on a
// 200 MB file with two seals and an annotation line, beside one SHA-256 pass over the same bytes
// (BM_Sha256Twin). The three scans together should stay within 3x of the twin.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <random>
#include <string>

#include "velmora/pdf/sign/sign.h"

namespace {

namespace sign = velmora_pdf::sign;

const std::string& sealed_file() {
  static const std::string file = [] {
    std::mt19937_64 rng(7);
    std::string pdf = "%PDF-1.7\n";
    const std::size_t target = 200u << 20;
    for (int page = 0; pdf.size() < target; ++page) {
      pdf += std::to_string(page + 1) + " 0 obj << /Type /Page >> endobj\nstream\n";
      for (int i = 0; i < (1 << 17); ++i) {
        std::uint64_t v = rng();
        pdf.append(reinterpret_cast<const char*>(&v), sizeof v);
      }
      pdf += "\nendstream\n";
    }
    pdf += "trailer << >>\nstartxref\n9\n%%EOF\n";
    velmora_model::pdf::PdfSignRequest request;
    request.signer_name = "Ada";
    std::string once = sign::sign_pdf_bytes(pdf, request).value().bytes;
    std::string twice = sign::sign_pdf_bytes(once, request).value().bytes;
    velmora_model::pdf::PdfAnnotation note;
    note.id = "n1";
    note.text = "Kontrol";
    return sign::embed_pdf_annotations(twice, {note}).value();
  }();
  return file;
}

void BM_OpenScans(benchmark::State& state) {
  const std::string& file = sealed_file();
  for (auto _ : state) {
    benchmark::DoNotOptimize(sign::count_pdf_pages(file));
    auto seals = sign::verify_pdf_signatures(file);
    if (seals.size() != 2 || !seals[0].verified || !seals[1].verified) state.SkipWithError("seals");
    benchmark::DoNotOptimize(sign::extract_pdf_annotations(file));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_OpenScans)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sha256Twin(benchmark::State& state) {
  const std::string& file = sealed_file();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  for (auto _ : state) {
    EVP_Digest(file.data(), file.size(), digest, &size, EVP_sha256(), nullptr);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_Sha256Twin)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
