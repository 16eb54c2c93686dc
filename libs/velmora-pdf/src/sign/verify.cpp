#include "file_tail.h"
#include "line_scan.h"
#include "qpdf_io/later_changes.h"
#include "seal_record.h"
#include "sha256.h"
#include "velmora/pdf/sign/sign.h"

namespace velmora_pdf::sign {

std::vector<PdfSignatureInfo> verify_pdf_signatures(std::string_view bytes) {
  std::vector<detail::EmbeddedSealRecord> records;
  detail::for_each_marker_line(bytes, kSealMarker, [&](std::string_view json) {
    auto record = velmora_json::parse_json<detail::EmbeddedSealRecord>(json);
    if (record.ok()) records.push_back(std::move(record.value()));
  });

  // Only seals that fit the file are checked; every check of a nested prefix shares one pass.
  std::vector<std::uint64_t> lengths;
  std::vector<std::size_t> checked;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].signed_byte_len > bytes.size()) continue;
    lengths.push_back(records[i].signed_byte_len);
    checked.push_back(i);
  }
  const auto digests = detail::sha256_prefixes_hex(bytes, lengths);
  const auto offsets = detail::last_startxref_offsets(bytes, lengths);
  const auto clean_tails = detail::only_appended_lines_follow(bytes, lengths, offsets);

  // Past appended lines only a parse tells what changed; a few seals get one each, so that a
  // file of countless seal lines costs no more than a few parses.
  constexpr std::size_t kParsedChecks = 16;
  std::size_t parsed = 0;
  update::LaterChanges later(bytes);
  std::vector<bool> verified(records.size(), false);
  for (std::size_t k = 0; k < checked.size(); ++k) {
    if (digests[k] != records[checked[k]].sha256_hex) continue;
    verified[checked[k]] =
        clean_tails[k] || (parsed++ < kParsedChecks && later.only_annotations_after(lengths[k]));
  }
  std::vector<PdfSignatureInfo> out;
  out.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i)
    out.push_back(detail::to_signature_info(std::move(records[i]), verified[i]));
  return out;
}

}  // namespace velmora_pdf::sign
