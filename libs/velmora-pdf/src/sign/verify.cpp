#include "canvas/hex.h"
#include "cms.h"
#include "file_tail.h"
#include "line_scan.h"
#include "qpdf_io/later_changes.h"
#include "qpdf_io/signature_check.h"
#include "qpdf_io/signature_update.h"
#include "seal_record.h"
#include "sha256.h"
#include "velmora/pdf/sign/sign.h"

#include <set>

namespace velmora_pdf::sign {
namespace {

using velmora_model::pdf::PdfSealNote;

// What the signature of a seal that claims a certificate says: whether it holds (its byte range
// runs from the file's start past the sealed bytes, leaves out exactly one hex string, and the
// signature there was made over the rest) and whether bytes follow what it covers. A claim
// without a signature field of that seal is not a signature: anyone can write the line.
struct SignatureCheck {
  bool holds = false;
  std::optional<PdfSealNote> note;
  // The subject of the certificate that made the signature, once the signature holds.
  std::optional<std::string> subject;
};

SignatureCheck check_signature(std::string_view bytes, const detail::EmbeddedSealRecord& record,
                               update::LaterChanges& later) {
  const SignatureCheck missing{false, PdfSealNote::certificateSignatureMissing};
  const std::string name = std::string(update::kFieldPrefix) + record.id;
  // The field's name shows in the bytes unless the file encrypts its strings.
  if (detail::find_bytes(bytes, name, 0) == std::string_view::npos &&
      detail::find_bytes(bytes, "/Encrypt", 0) == std::string_view::npos) {
    return missing;
  }
  QPDF* pdf = later.full();
  if (!pdf) return {};
  const auto range = update::signature_byte_range(*pdf, record.id);
  if (!range) return missing;
  const std::uint64_t start = (*range)[0], hole = (*range)[1], after = (*range)[2], rest = (*range)[3];
  if (start != 0 || hole < record.signed_byte_len || after < hole + 2 || after > bytes.size() ||
      rest > bytes.size() - after || bytes[hole] != '<' || bytes[after - 1] != '>') {
    return {};
  }
  std::string der;
  der.reserve((after - hole) / 2);
  for (std::uint64_t i = hole + 1; i + 3 <= after; i += 2) {
    const int hi = canvas::detail::hex_digit(bytes[i]);
    const int lo = canvas::detail::hex_digit(bytes[i + 1]);
    if (hi < 0 || lo < 0) return {};
    der.push_back(static_cast<char>(hi * 16 + lo));
  }
  auto subject = detail::verify_detached(der, {bytes.substr(0, hole), bytes.substr(after, rest)});
  if (!subject) return {};
  // Sealing names a certificate without a subject so; the line must say the same.
  if (subject->empty()) subject = std::string(kDefaultSubject);
  SignatureCheck out{true, std::nullopt, std::move(subject)};
  if (after + rest < bytes.size()) out.note = PdfSealNote::coversEarlierRevision;
  return out;
}

// A signature field another program signed, as the seal list shows it: verified when its CMS
// signature holds over its byte range, which begins the file and leaves out exactly its
// hex string; a holding signature that bytes follow covers an earlier revision.
PdfSignatureInfo other_signature(std::string_view bytes, const update::SignedField& field) {
  PdfSignatureInfo info;
  info.id = "field:" + field.name;
  info.signer_name = field.signer_name;
  info.signed_at = field.signed_at;
  info.algorithm = field.sub_filter;
  info.page_index = field.page_index;
  if (!field.byte_range) return info;
  const std::uint64_t start = (*field.byte_range)[0], hole = (*field.byte_range)[1], after = (*field.byte_range)[2],
                      rest = (*field.byte_range)[3];
  if (start != 0 || after < hole + 2 || after > bytes.size() || rest > bytes.size() - after || bytes[hole] != '<' ||
      bytes[after - 1] != '>') {
    return info;
  }
  std::string der;
  der.reserve((after - hole) / 2);
  for (std::uint64_t i = hole + 1; i + 3 <= after; i += 2) {
    const int hi = canvas::detail::hex_digit(bytes[i]);
    const int lo = canvas::detail::hex_digit(bytes[i + 1]);
    if (hi < 0 || lo < 0) return info;
    der.push_back(static_cast<char>(hi * 16 + lo));
  }
  const auto signer = detail::read_detached(der, {bytes.substr(0, hole), bytes.substr(after, rest)});
  if (!signer) return info;
  // The certificate names the signer; the dictionary's /Name is anyone's text.
  if (!signer->common_name.empty()) info.signer_name = signer->common_name;
  // The signed attributes' time is the signature's own, as readers show it; /M only stands in.
  if (!signer->signing_time.empty()) info.signed_at = signer->signing_time;
  info.sha256_hex = signer->sha256_hex;
  info.certificate_subject = signer->subject;
  info.verified = signer->holds;
  if (signer->holds) {
    info.signer_trusted = signer->trusted;
    if (after + rest < bytes.size()) info.note = PdfSealNote::coversEarlierRevision;
  }
  return info;
}

}  // namespace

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
  std::vector<std::optional<PdfSealNote>> notes(records.size());
  // For a certificate's seal only its signature tells the subject; the line's text is anyone's.
  std::vector<std::optional<std::string>> subjects(records.size());
  for (std::size_t k = 0; k < checked.size(); ++k) {
    const auto& record = records[checked[k]];
    if (digests[k] != record.sha256_hex) continue;
    // Every algorithm but the plain digest claims a certificate, whatever the line calls it.
    SignatureCheck signature{true, std::nullopt, std::nullopt};
    if (record.algorithm != kAlgorithmPlain) {
      signature = check_signature(bytes, record, later);
      notes[checked[k]] = signature.note;
      // A line naming another subject than its signature's certificate is not that seal.
      signature.holds = signature.holds && signature.subject == record.certificate_subject;
      subjects[checked[k]] = std::move(signature.subject);
    }
    verified[checked[k]] =
        signature.holds &&
        (clean_tails[k] || (parsed++ < kParsedChecks && later.only_annotations_after(lengths[k])));
  }
  std::set<std::string> ours;
  for (const auto& record : records) ours.insert(std::string(update::kFieldPrefix) + record.id);
  std::vector<PdfSignatureInfo> out;
  out.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].algorithm != kAlgorithmPlain) records[i].certificate_subject = std::move(subjects[i]);
    out.push_back(detail::to_signature_info(std::move(records[i]), verified[i]));
    out.back().note = notes[i];
  }
  // Signatures other programs made, after ours; a parse is needed only when a field may be there.
  if (detail::find_bytes(bytes, "/Sig", 0) != std::string_view::npos ||
      detail::find_bytes(bytes, "/Encrypt", 0) != std::string_view::npos ||
      detail::find_bytes(bytes, "/ObjStm", 0) != std::string_view::npos) {
    if (QPDF* pdf = later.full()) {
      for (const auto& field : update::signature_fields(*pdf)) {
        if (!ours.count(field.name)) out.push_back(other_signature(bytes, field));
      }
    }
  }
  return out;
}

}  // namespace velmora_pdf::sign
