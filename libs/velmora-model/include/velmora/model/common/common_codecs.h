#pragma once
// The JSON form of the common records, declared once for every reader and
// writer: payload records name these types in their own field tables.

#include <array>
#include <string_view>
#include <tuple>

#include "velmora/json/json.h"
#include "velmora/model/common/boxed_optional.h"
#include "velmora/model/common/document_metadata.h"
#include "velmora/model/common/page_setup.h"
#include "velmora/model/common/passthrough_part.h"

// A boxed optional reads and writes as std::optional does: null is none.
template <class U>
struct velmora_json::Codec<velmora_model::common::BoxedOptional<U>> {
  using T = velmora_model::common::BoxedOptional<U>;
  static constexpr std::string_view expecting = "option";
  static velmora_json::Status read(velmora_json::Reader& r, T& out) {
    std::optional<U> value;
    VJ_TRY(velmora_json::Codec<std::optional<U>>::read(r, value));
    out = T(std::move(value));
    return velmora_json::ok();
  }
  template <class Tag>
  static velmora_json::Status read(const velmora_json::BasicTree<Tag>& v, T& out) {
    std::optional<U> value;
    VJ_TRY(velmora_json::Codec<std::optional<U>>::read(v, value));
    out = T(std::move(value));
    return velmora_json::ok();
  }
  static void write(velmora_json::Writer& w, const T& v) {
    if (v) velmora_json::Codec<U>::write(w, *v); else w.null();
  }
};

template <>
struct velmora_json::Codec<velmora_model::common::DocumentMetadata>
    : velmora_json::RecordCodec<velmora_model::common::DocumentMetadata> {
  using T = velmora_model::common::DocumentMetadata;
  static constexpr std::string_view expecting = "struct DocumentMetadata";
  static constexpr auto fields = std::make_tuple(
      velmora_json::field("title", &T::title), velmora_json::field("author", &T::author),
      velmora_json::field("subject", &T::subject), velmora_json::field("keywords", &T::keywords),
      velmora_json::field("createdAt", &T::created_at),
      velmora_json::field("modifiedAt", &T::modified_at),
      velmora_json::field("language", &T::language));
};

template <>
struct velmora_json::Codec<velmora_model::common::PageSizeKind>
    : velmora_json::EnumCodec<velmora_model::common::PageSizeKind> {
  static constexpr std::array<std::string_view, 4> names = {"a4", "letter", "a5", "custom"};
};

template <>
struct velmora_json::Codec<velmora_model::common::PageMargins>
    : velmora_json::RecordCodec<velmora_model::common::PageMargins> {
  using T = velmora_model::common::PageMargins;
  static constexpr std::string_view expecting = "struct PageMargins";
  static constexpr auto fields = std::make_tuple(
      velmora_json::field("topPt", &T::top_pt), velmora_json::field("bottomPt", &T::bottom_pt),
      velmora_json::field("leftPt", &T::left_pt), velmora_json::field("rightPt", &T::right_pt));
  // A non-finite margin is written as its default (72) so the text reads back.
  static void write(velmora_json::Writer& w, const T& margins);
};

template <>
struct velmora_json::Codec<velmora_model::common::PageSetup>
    : velmora_json::RecordCodec<velmora_model::common::PageSetup> {
  using T = velmora_model::common::PageSetup;
  static constexpr std::string_view expecting = "struct PageSetup";
  static constexpr auto fields = std::make_tuple(
      velmora_json::field("size", &T::size), velmora_json::field("widthPt", &T::width_pt),
      velmora_json::field("heightPt", &T::height_pt),
      velmora_json::field("landscape", &T::landscape), velmora_json::field("margins", &T::margins),
      velmora_json::field("watermark", &T::watermark, velmora_json::kDefault),
      velmora_json::field("columns", &T::columns, velmora_json::kDefault));
  // Non-finite lengths are written as the default page setup's values.
  static void write(velmora_json::Writer& w, const T& setup);
};

template <>
struct velmora_json::Codec<velmora_model::common::PassthroughPart>
    : velmora_json::RecordCodec<velmora_model::common::PassthroughPart> {
  using T = velmora_model::common::PassthroughPart;
  static constexpr std::string_view expecting = "struct PassthroughPart";
  static constexpr auto fields = std::make_tuple(
      velmora_json::field("path", &T::path),
      velmora_json::field("contentBase64", &T::content_base64));
};
