#pragma once
// A test-only record showing how a model record declares its JSON form once.

#include <array>
#include <optional>
#include <string>
#include <tuple>

#include "velmora/json/json.h"

namespace example {

struct PageMargins {
  double topPt = 72;
  double bottomPt = 72;
  double leftPt = 72;
  double rightPt = 72;
  bool operator==(const PageMargins&) const = default;
};

enum class PageSizeKind { A4, Letter, Legal, Custom };

// Required fields, a defaulted one, optionals, a nested record and an enumeration.
struct Sample {
  std::string title;
  PageSizeKind size = PageSizeKind::A4;
  PageMargins margins;
  std::optional<std::string> watermark;
  std::uint8_t columns = 1;
  bool operator==(const Sample&) const = default;
};

}  // namespace example

template <>
struct velmora_json::Codec<example::PageMargins> : velmora_json::RecordCodec<example::PageMargins> {
  static constexpr std::string_view expecting = "struct PageMargins";
  static constexpr auto fields = std::make_tuple(
      velmora_json::field("topPt", &example::PageMargins::topPt, velmora_json::kDefault),
      velmora_json::field("bottomPt", &example::PageMargins::bottomPt, velmora_json::kDefault),
      velmora_json::field("leftPt", &example::PageMargins::leftPt, velmora_json::kDefault),
      velmora_json::field("rightPt", &example::PageMargins::rightPt, velmora_json::kDefault));
};

template <>
struct velmora_json::Codec<example::PageSizeKind> : velmora_json::EnumCodec<example::PageSizeKind> {
  static constexpr std::array<std::string_view, 4> names = {"a4", "letter", "legal", "custom"};
};

template <>
struct velmora_json::Codec<example::Sample> : velmora_json::RecordCodec<example::Sample> {
  static constexpr std::string_view expecting = "struct Sample";
  static constexpr auto fields = std::make_tuple(
      velmora_json::field("title", &example::Sample::title),
      velmora_json::field("size", &example::Sample::size),
      velmora_json::field("margins", &example::Sample::margins),
      velmora_json::field("watermark", &example::Sample::watermark),
      velmora_json::field("columns", &example::Sample::columns, velmora_json::kDefault));
};

namespace example {

// A record whose state is private: fields go through accessors.
class Counter {
 public:
  std::uint32_t count() const { return count_; }
  void set_count(std::uint32_t c) { count_ = c; }
  const std::optional<std::string>& label() const { return label_; }
  void set_label(std::optional<std::string> l) { label_ = std::move(l); }

 private:
  std::uint32_t count_ = 0;
  std::optional<std::string> label_ = "unset";
};

}  // namespace example

template <>
struct velmora_json::Codec<example::Counter> : velmora_json::RecordCodec<example::Counter> {
  static constexpr std::string_view expecting = "struct Counter";
  static constexpr auto fields = std::make_tuple(
      velmora_json::accessor<example::Counter, std::uint32_t>(
          "count", [](const example::Counter& c) { return c.count(); },
          [](example::Counter& c, std::uint32_t v) { c.set_count(v); }),
      velmora_json::accessor<example::Counter, std::optional<std::string>>(
          "label", [](const example::Counter& c) -> const auto& { return c.label(); },
          [](example::Counter& c, std::optional<std::string>&& v) { c.set_label(std::move(v)); }));
};
