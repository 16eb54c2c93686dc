// The text-document PDF export in process (layout, content streams, compression, file
// assembly) on a generated document of about 300 pages, without the command's JSON and
// base64 around it; tools/bench/pdf_export_bench.sh measures the whole command.
#include <benchmark/benchmark.h>

#include <random>

#include "velmora/pdf/export/exports.h"

namespace {

namespace w = velmora_model::writer;

w::WriterDocument long_document(int sections, bool greek = false) {
  static const char* words[] = {"rapor", "bütçe", "çalışma", "şube", "ödeme", "öğrenci", "ılık", "ağaç",
                                "İstanbul", "Ankara", "gelir", "gider", "plan", "yıl", "toplantı", "karar"};
  std::mt19937 rng(11);
  auto sentence = [&] {
    std::string s;
    for (int i = 0, n = 8 + static_cast<int>(rng() % 9); i < n; ++i) s += std::string(i ? " " : "") + words[rng() % 16];
    return s + ". ";
  };
  auto paragraph = [&](std::string text) {
    w::TextMarks bold;
    bold.bold = true;
    return w::WriterBlock{w::ParagraphBlock{w::TextAlign::left, {w::InlineNode{w::TextRun{std::move(text), {}}},
                                                                 w::InlineNode{w::TextRun{"kalın", bold}}}}};
  };
  w::WriterDocument doc = w::WriterDocument::blank("Rapor");
  doc.blocks.clear();
  for (int s = 0; s < sections; ++s) {
    doc.blocks.push_back(w::WriterBlock{w::HeadingBlock{1, w::TextAlign::left, {w::InlineNode{w::TextRun{sentence(), {}}}}}});
    for (int p = 0; p < 5; ++p) {
      std::string text;
      for (int k = 0; k < 5; ++k) text += sentence();
      doc.blocks.push_back(paragraph(std::move(text)));
      // Drawn from an embedded system font, which the standard fonts lack.
      if (greek && (p == 1 || p == 4)) {
        doc.blocks.push_back(paragraph("Η έκθεση του προϋπολογισμού για το έτος δείχνει ότι τα έσοδα και τα έξοδα του "
                                       "υποκαταστήματος στην Αθήνα αυξήθηκαν, ενώ η ανάλυση των πωλήσεων και οι στόχοι "
                                       "των πελατών παραμένουν σταθεροί. Η απόφαση της συνάντησης αφορά το νέο σχέδιο."));
      }
    }
    w::BulletListBlock list;
    for (int i = 0; i < 3; ++i) list.items.push_back({paragraph(sentence())});
    doc.blocks.push_back(w::WriterBlock{list});
    w::CodeBlockBlock code;
    for (int k = 0; k < 6; ++k) code.code += "toplam_" + std::to_string(k) + " = deger * " + std::to_string(k) + "\n";
    doc.blocks.push_back(w::WriterBlock{code});
  }
  return doc;
}

void export_long_document(benchmark::State& state, bool greek) {
  const w::WriterDocument doc = long_document(static_cast<int>(state.range(0)), greek);
  std::size_t bytes = 0;
  std::size_t pages = 0;
  for (auto _ : state) {
    std::string pdf = velmora_pdf::exports::export_writer_to_pdf(doc);
    bytes = pdf.size();
    pages = 0;
    for (std::size_t pos = pdf.find("/Type /Page /Parent"); pos != std::string::npos; pos = pdf.find("/Type /Page /Parent", pos + 1)) ++pages;
    benchmark::DoNotOptimize(pdf);
  }
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
  state.counters["pages"] = static_cast<double>(pages);
}
void BM_ExportWriterToPdf(benchmark::State& state) { export_long_document(state, false); }
void BM_ExportWriterToPdfWithGreek(benchmark::State& state) { export_long_document(state, true); }
BENCHMARK(BM_ExportWriterToPdf)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportWriterToPdfWithGreek)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
