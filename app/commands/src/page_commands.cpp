// rebuild_pdf_pages_cmd: the page organizer's new file, copied page by page from the given
// PDF files. Arguments are read completely before any file is opened.
#include <cmath>

#include "command_table.h"
#include "velmora/json/base64.h"
#include "velmora/json/messages.h"
#include "velmora/json/whitespace.h"
#include "velmora/pdf/pages/rebuild.h"

namespace velmora_lib::commands {

namespace pages = velmora_pdf::pages;
using velmora_json::Error;

namespace {

Result<const Value*> member(const Value& object, std::string_view key, bool required) {
  const Value* v = object.find(key);
  if (v != nullptr && v->is_null()) v = nullptr;
  if (v == nullptr && required) return Error(velmora_json::msg_missing_field(key));
  return v;
}

Result<double> number_member(const Value& object, std::string_view key) {
  auto v = member(object, key, true);
  if (!v.ok()) return std::move(v).error();
  if (!v.value()->is_number()) return Error(velmora_json::msg_invalid_type(v.value()->unexpected(), "f64"));
  return v.value()->number_as_f64();
}

Result<std::int64_t> integer_member(const Value& object, std::string_view key, bool required) {
  auto v = member(object, key, required);
  if (!v.ok()) return std::move(v).error();
  const Value* value = v.value();
  if (value == nullptr) return std::int64_t{0};
  if (value->kind() == Value::Kind::I64) return value->as_i64();
  if (value->kind() == Value::Kind::U64 && value->as_u64() <= 1'000'000'000) return static_cast<std::int64_t>(value->as_u64());
  if (value->kind() == Value::Kind::U64) return Error(velmora_json::msg_invalid_value(value->unexpected(), "i32"));
  return Error(velmora_json::msg_invalid_type(value->unexpected(), "i32"));
}

// {source, page, rotation} | {blank: true, widthPt, heightPt} | {pngDataUrl, widthPt, heightPt}
Result<pages::RebuildPage> read_page(const Value& v) {
  if (!v.is_object()) return Error(velmora_json::msg_invalid_type(v.unexpected(), "struct RebuildPage"));
  const Value* blank = v.find("blank");
  const Value* picture = v.find("pngDataUrl");
  if ((blank != nullptr && blank->is_bool() && blank->as_bool()) || (picture != nullptr && !picture->is_null())) {
    auto w = number_member(v, "widthPt");
    if (!w.ok()) return std::move(w).error();
    auto h = number_member(v, "heightPt");
    if (!h.ok()) return std::move(h).error();
    if (picture == nullptr || picture->is_null()) return pages::RebuildPage{pages::BlankPage{w.value(), h.value()}};
    if (!picture->is_string()) return Error(velmora_json::msg_invalid_type(picture->unexpected(), "a string"));
    return pages::RebuildPage{pages::PicturePage{picture->as_string(), w.value(), h.value()}};
  }
  auto source = integer_member(v, "source", true);
  if (!source.ok()) return std::move(source).error();
  auto page = integer_member(v, "page", true);
  if (!page.ok()) return std::move(page).error();
  auto rotation = integer_member(v, "rotation", false);
  if (!rotation.ok()) return std::move(rotation).error();
  if (source.value() < 0 || page.value() < 0 || std::llabs(rotation.value()) > 1'000'000)
    return Error("source, page and rotation must be whole numbers in range");
  return pages::RebuildPage{pages::SourcePage{static_cast<std::size_t>(source.value()),
                                              static_cast<std::uint32_t>(page.value()),
                                              static_cast<int>(rotation.value())}};
}

Result<std::vector<pages::RebuildPage>> read_pages(const Value& v) {
  if (!v.is_array()) return Error(velmora_json::msg_invalid_type(v.unexpected(), "a sequence"));
  std::vector<pages::RebuildPage> out;
  out.reserve(std::min<std::size_t>(v.as_array().size(), pages::kMaxPages + 1));
  for (std::size_t i = 0; i < v.as_array().size(); ++i) {
    auto page = read_page(v.as_array()[i]);
    if (!page.ok()) return Error("page " + std::to_string(i + 1) + ": " + page.error().message());
    out.push_back(std::move(page).value());
  }
  return out;
}

Result<std::vector<std::string>> read_sources(const Value& v) {
  if (!v.is_array()) return Error(velmora_json::msg_invalid_type(v.unexpected(), "a sequence"));
  for (const Value& s : v.as_array())
    if (!s.is_string()) return Error(velmora_json::msg_invalid_type(s.unexpected(), "a string"));
  return std::vector<std::string>{};  // decoded by the caller, after the size check
}

std::string base64_json_string(std::string_view bytes) {
  std::string out = "\"";
  out += velmora_json::base64_encode(bytes);
  out += '"';
  return out;
}

}  // namespace

CommandReply rebuild_pdf_pages_cmd(const CommandArgs& args) {
  auto listed = args.record<std::vector<std::string>>("sources", read_sources);
  if (!listed.ok()) return failure(listed.error());
  auto page_list = args.record<std::vector<pages::RebuildPage>>("pages", read_pages);
  if (!page_list.ok()) return failure(page_list.error());
  pages::RebuildRequest request;
  request.pages = std::move(page_list).value();
  auto metadata = args.optional("metadata");
  if (!metadata.ok()) return failure(metadata.error());
  if (const Value* m = metadata.value(); m != nullptr && m->is_object()) {
    for (auto [key, target] : {std::pair{"title", &request.title}, std::pair{"author", &request.author}}) {
      const Value* v = m->find(key);
      if (v != nullptr && v->is_string()) *target = v->as_string();
    }
  }

  const auto& texts = args.required("sources").value()->as_array();
  std::size_t estimated = 0;
  for (const Value& t : texts) estimated += t.as_string().size() / 4 * 3;
  if (estimated > pages::kMaxSourceBytes + 3 * texts.size())
    return failure(velmora_pdf::PdfError::invalid_pdf("the files together are larger than 512 MiB").message());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    auto bytes = velmora_json::base64_decode(velmora_json::trim_unicode_whitespace(texts[i].as_string()));
    if (!bytes.ok())
      return failure("Invalid PDF payload: file " + std::to_string(i + 1) + ": " + bytes.error().message());
    request.sources.push_back(std::move(bytes).value());
  }
  auto rebuilt = pages::rebuild_pdf_pages(request);
  if (!rebuilt.ok()) return failure(rebuilt.error().message());
  return success(base64_json_string(rebuilt.value()));
}

}  // namespace velmora_lib::commands
