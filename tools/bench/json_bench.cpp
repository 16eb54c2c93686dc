// Reading a workbook-shaped JSON text of about 20 MB: typed records straight from the text,
// the command-side value tree, a pull-reader walk, and nlohmann::json for comparison.
// Repeated runs free and re-map the large record vectors every iteration, so page faults
// weigh heavily on a virtual machine; for the steady state of a process that keeps its heap,
// run with GLIBC_TUNABLES=glibc.malloc.mmap_threshold=1000000000:glibc.malloc.trim_threshold=4000000000
// The value tree keeps its containers in its own pool, which holds on to its pages, so its
// figure is about the same either way; compare it with nlohmann under the default settings.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velmora/json/json.h"

namespace vj = velmora_json;

namespace {

struct CellValue {
  enum Kind { Empty, Number, Text, Bool } kind = Empty;
  double number = 0;
  std::string text;
  bool flag = false;
};

struct NumberVariant { double v = 0; };
struct TextVariant { std::string v; };
struct BoolVariant { bool v = false; };

struct Cell {
  std::uint32_t row = 0;
  std::uint32_t col = 0;
  std::string raw;
  std::optional<std::string> formula;
  CellValue value;
  std::optional<vj::Content> style;
};

struct Sheet {
  std::string name;
  std::vector<Cell> cells;
};

struct Metadata {
  std::string title, author, subject, keywords;
};

struct Workbook {
  Metadata metadata;
  std::vector<Sheet> sheets;
};

}  // namespace

template <>
struct vj::Codec<NumberVariant> : vj::RecordCodec<NumberVariant> {
  static constexpr std::string_view expecting = "struct variant CellValue::Number";
  static constexpr auto fields = std::make_tuple(vj::field("v", &NumberVariant::v));
};
template <>
struct vj::Codec<TextVariant> : vj::RecordCodec<TextVariant> {
  static constexpr std::string_view expecting = "struct variant CellValue::Text";
  static constexpr auto fields = std::make_tuple(vj::field("v", &TextVariant::v));
};
template <>
struct vj::Codec<BoolVariant> : vj::RecordCodec<BoolVariant> {
  static constexpr std::string_view expecting = "struct variant CellValue::Bool";
  static constexpr auto fields = std::make_tuple(vj::field("v", &BoolVariant::v));
};

template <>
struct vj::Codec<CellValue> {
  static constexpr std::array<std::string_view, 4> names = {"empty", "number", "text", "bool"};
  static constexpr std::string_view expecting = "internally tagged enum CellValue";
  static vj::Status from_tagged(const vj::Tagged& t, CellValue& out) {
    out.kind = static_cast<CellValue::Kind>(t.variant);
    switch (out.kind) {
      case CellValue::Empty: return vj::read_unit_variant(t.rest, expecting);
      case CellValue::Number: {
        NumberVariant n;
        VJ_TRY(vj::from_content(t.rest, n));
        out.number = n.v;
        return vj::ok();
      }
      case CellValue::Text: {
        TextVariant s;
        VJ_TRY(vj::from_content(t.rest, s));
        out.text = std::move(s.v);
        return vj::ok();
      }
      case CellValue::Bool: {
        BoolVariant b;
        VJ_TRY(vj::from_content(t.rest, b));
        out.flag = b.v;
        return vj::ok();
      }
    }
    return vj::ok();
  }
  static vj::Status read(vj::Reader& r, CellValue& out) {
    vj::Tagged t;
    VJ_TRY(vj::read_tagged(r, "type", names, expecting, t));
    return from_tagged(t, out);
  }
  template <class Tag>
  static vj::Status read(const vj::BasicTree<Tag>& v, CellValue& out) {
    vj::Tagged t;
    VJ_TRY(vj::read_tagged(v, "type", names, expecting, t));
    return from_tagged(t, out);
  }
  static void write(vj::Writer& w, const CellValue& v) {
    w.begin_object();
    w.key("type");
    w.string(names[v.kind]);
    switch (v.kind) {
      case CellValue::Empty: break;
      case CellValue::Number: w.key("v"); w.f64(v.number); break;
      case CellValue::Text: w.key("v"); w.string(v.text); break;
      case CellValue::Bool: w.key("v"); w.boolean(v.flag); break;
    }
    w.end_object();
  }
};

template <>
struct vj::Codec<Cell> : vj::RecordCodec<Cell> {
  static constexpr std::string_view expecting = "struct CellEntry";
  static constexpr auto fields = std::make_tuple(
      vj::field("row", &Cell::row), vj::field("col", &Cell::col), vj::field("raw", &Cell::raw),
      vj::field("formula", &Cell::formula, vj::kDefault), vj::field("value", &Cell::value, vj::kDefault),
      vj::field("style", &Cell::style, vj::kDefault));
};
template <>
struct vj::Codec<Sheet> : vj::RecordCodec<Sheet> {
  static constexpr std::string_view expecting = "struct Sheet";
  static constexpr auto fields =
      std::make_tuple(vj::field("name", &Sheet::name), vj::field("cells", &Sheet::cells));
};
template <>
struct vj::Codec<Metadata> : vj::RecordCodec<Metadata> {
  static constexpr std::string_view expecting = "struct DocumentMetadata";
  static constexpr auto fields = std::make_tuple(
      vj::field("title", &Metadata::title), vj::field("author", &Metadata::author),
      vj::field("subject", &Metadata::subject), vj::field("keywords", &Metadata::keywords));
};
template <>
struct vj::Codec<Workbook> : vj::RecordCodec<Workbook> {
  static constexpr std::string_view expecting = "struct Workbook";
  static constexpr auto fields = std::make_tuple(vj::field("metadata", &Workbook::metadata, vj::kDefault),
                                                 vj::field("sheets", &Workbook::sheets));
};

namespace {

// Deterministic cells: numbers, texts, formulas, flags and empties.
const std::string& workbook_text() {
  static const std::string text = [] {
    Workbook wb;
    wb.metadata.title = "Bench";
    std::uint64_t seed = 12345;
    auto next = [&] {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      return seed >> 33;
    };
    std::size_t cells = 0;
    for (int s = 0; s < 4; ++s) {
      Sheet sheet;
      sheet.name = "Sheet" + std::to_string(s + 1);
      for (std::uint32_t row = 0; row < 12000; ++row) {
        for (std::uint32_t col = 0; col < 4; ++col, ++cells) {
          Cell c;
          c.row = row;
          c.col = col;
          switch (next() % 5) {
            case 0:
            case 1:
              c.value.kind = CellValue::Number;
              c.value.number = static_cast<double>(next() % 100000) / 100.0;
              c.raw = vj::format_f64(c.value.number);
              break;
            case 2:
              c.value.kind = CellValue::Text;
              c.value.text = "Metin \xc3\xa7" + std::to_string(next() % 1000) + " \"q\"";
              c.raw = c.value.text;
              break;
            case 3:
              c.formula = "=SUM(A" + std::to_string(row + 1) + ":C" + std::to_string(row + 1) + ")";
              c.raw = *c.formula;
              c.value.kind = CellValue::Number;
              c.value.number = static_cast<double>(next() % 1000) * 1.25;
              break;
            default:
              c.value.kind = CellValue::Bool;
              c.value.flag = next() % 2;
              c.raw = c.value.flag ? "TRUE" : "FALSE";
          }
          sheet.cells.push_back(std::move(c));
        }
      }
      wb.sheets.push_back(std::move(sheet));
    }
    return vj::to_json(wb);
  }();
  return text;
}

double walk(const vj::Value& v) {
  switch (v.kind()) {
    case vj::Value::Kind::U64:
    case vj::Value::Kind::I64:
    case vj::Value::Kind::F64: return v.number_as_f64();
    case vj::Value::Kind::String: return static_cast<double>(v.as_string().size());
    case vj::Value::Kind::Bool: return v.as_bool();
    case vj::Value::Kind::Array: {
      double s = 0;
      for (const auto& item : v.as_array()) s += walk(item);
      return s;
    }
    case vj::Value::Kind::Object: {
      double s = 0;
      for (const auto& [k, item] : v.as_object()) s += static_cast<double>(k.size()) + walk(item);
      return s;
    }
    default: return 0;
  }
}

double walk(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_float: return v.get<double>();
    case nlohmann::json::value_t::string: return static_cast<double>(v.get_ref<const std::string&>().size());
    case nlohmann::json::value_t::boolean: return v.get<bool>();
    case nlohmann::json::value_t::array: {
      double s = 0;
      for (const auto& item : v) s += walk(item);
      return s;
    }
    case nlohmann::json::value_t::object: {
      double s = 0;
      for (const auto& [k, item] : v.items()) s += static_cast<double>(k.size()) + walk(item);
      return s;
    }
    default: return 0;
  }
}

// Visits every value with the pull reader, touching each number, string and key.
vj::Status pull_walk(vj::Reader& r, double& sum) {
  switch (r.peek_kind()) {
    case vj::Peek::Number: {
      vj::Number n;
      VJ_TRY(r.read_number(n, "number"));
      sum += n.as_f64();
      return vj::ok();
    }
    case vj::Peek::String: {
      std::string_view s;
      VJ_TRY(r.read_str(s));
      sum += static_cast<double>(s.size());
      return vj::ok();
    }
    case vj::Peek::True:
    case vj::Peek::False: {
      bool b = false;
      VJ_TRY(r.read_bool(b));
      sum += b;
      return vj::ok();
    }
    case vj::Peek::Array: {
      VJ_TRY(r.enter());
      r.eat();
      bool first = true;
      for (;;) {
        VJ_TRY_ASSIGN(bool more, r.next_element(first));
        if (!more) break;
        VJ_TRY(pull_walk(r, sum));
      }
      r.leave();
      return r.end_array();
    }
    case vj::Peek::Object: {
      VJ_TRY(r.enter());
      r.eat();
      bool first = true;
      for (;;) {
        std::string_view key;
        VJ_TRY_ASSIGN(bool more, r.next_key(key, first));
        if (!more) break;
        sum += static_cast<double>(key.size());
        VJ_TRY(r.colon());
        VJ_TRY(pull_walk(r, sum));
      }
      r.leave();
      return r.end_object();
    }
    default:
      return r.skip_value();
  }
}

void set_bytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * workbook_text().size()));
  state.counters["MB"] = static_cast<double>(workbook_text().size()) / 1e6;
}

void BM_VelmoraRecords(benchmark::State& state) {
  const std::string& text = workbook_text();
  for (auto _ : state) {
    auto wb = vj::parse_json<Workbook>(text);
    if (!wb.ok()) state.SkipWithError(wb.error().message().c_str());
    double sum = 0;
    for (const auto& sheet : wb->sheets)
      for (const auto& c : sheet.cells) sum += c.row + c.col + c.value.number + static_cast<double>(c.raw.size());
    benchmark::DoNotOptimize(sum);
  }
  set_bytes(state);
}

void BM_VelmoraValue(benchmark::State& state) {
  const std::string& text = workbook_text();
  for (auto _ : state) {
    auto v = vj::parse_value(text);
    if (!v.ok()) state.SkipWithError(v.error().message().c_str());
    benchmark::DoNotOptimize(walk(*v));
  }
  set_bytes(state);
}

void BM_VelmoraPullWalk(benchmark::State& state) {
  const std::string& text = workbook_text();
  for (auto _ : state) {
    vj::Reader r(text);
    double sum = 0;
    vj::Status st = pull_walk(r, sum);
    if (!st.ok()) state.SkipWithError(st.error().message().c_str());
    benchmark::DoNotOptimize(sum);
  }
  set_bytes(state);
}

void BM_VelmoraSkip(benchmark::State& state) {
  const std::string& text = workbook_text();
  for (auto _ : state) {
    vj::Reader r(text);
    benchmark::DoNotOptimize(r.skip_value().ok());
  }
  set_bytes(state);
}

void BM_NlohmannParse(benchmark::State& state) {
  const std::string& text = workbook_text();
  for (auto _ : state) {
    auto v = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(walk(v));
  }
  set_bytes(state);
}

void BM_VelmoraWrite(benchmark::State& state) {
  auto wb = vj::parse_json<Workbook>(workbook_text());
  for (auto _ : state) {
    std::string out = vj::to_json(*wb);
    benchmark::DoNotOptimize(out.data());
  }
  set_bytes(state);
}

void BM_NlohmannDump(benchmark::State& state) {
  auto v = nlohmann::json::parse(workbook_text());
  for (auto _ : state) {
    std::string out = v.dump();
    benchmark::DoNotOptimize(out.data());
  }
  set_bytes(state);
}

}  // namespace

BENCHMARK(BM_VelmoraRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VelmoraValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VelmoraPullWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VelmoraSkip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VelmoraWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDump)->Unit(benchmark::kMillisecond);
