#include "canvas/fallback_fonts.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "canvas/fonts.h"
#include "velmora/pdf/canvas/font_warnings.h"

namespace velmora_pdf::canvas {

namespace {

std::mutex& sink_mutex() {
  static std::mutex m;
  return m;
}
std::function<void(std::string_view)>& sink() {
  static std::function<void(std::string_view)> s;
  return s;
}

}  // namespace

void set_font_warning_sink(std::function<void(std::string_view)> s) {
  std::lock_guard lock(sink_mutex());
  sink() = std::move(s);
}

namespace detail {

void warn_font(std::string_view message) {
  std::lock_guard lock(sink_mutex());
  if (sink()) {
    sink()(message);
  } else {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  }
}

namespace {

constexpr int kStyles = 5;

struct Face {
  std::string path;
  int index = 0;
  FcCharSet* charset = nullptr;  // fontconfig's view of its characters; none for given files
  bool tried = false;
  bool usable = false;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  unsigned upem = 1000;
};

struct StyleFonts {
  bool listed = false;
  std::vector<int> faces;  // in the order they are asked
  std::unordered_map<std::uint32_t, FallbackGlyph> known;
};

// Faces live as long as the process: content streams written earlier name them by number.
struct Registry {
  std::mutex mutex;
  std::vector<std::unique_ptr<Face>> faces;
  std::map<std::pair<std::string, int>, int> by_file;
  StyleFonts styles[kStyles];
  std::vector<std::string> given;  // files that replace fontconfig's choice
};

Registry& registry() {
  static Registry r;
  return r;
}

int face_for_file(Registry& r, const std::string& path, int index, const FcCharSet* charset) {
  auto [it, added] = r.by_file.try_emplace({path, index}, static_cast<int>(r.faces.size()));
  if (added) {
    auto face = std::make_unique<Face>();
    face->path = path;
    face->index = index;
    if (charset) face->charset = FcCharSetCopy(const_cast<FcCharSet*>(charset));
    r.faces.push_back(std::move(face));
  }
  return it->second;
}

// Fontconfig's fonts for the face, best first, TrueType outlines only (what a CIDFontType2
// embeds), each adding characters the ones before it lack.
std::vector<int> list_style(Registry& r, int style) {
  std::vector<int> out;
  if (!r.given.empty()) {
    for (const auto& path : r.given) out.push_back(face_for_file(r, path, 0, nullptr));
    return out;
  }
  if (!FcInit()) return out;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(style == 3 ? "monospace" : "sans-serif"));
  FcPatternAddInteger(pattern, FC_WEIGHT, style == 1 || style == 4 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, style == 2 || style == 4 ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  if (!set) return out;
  FcCharSet* covered = FcCharSetCreate();
  for (int i = 0; i < set->nfont && out.size() < 64; ++i) {
    FcPattern* font = set->fonts[i];
    FcChar8* file = nullptr;
    FcChar8* format = nullptr;
    FcCharSet* charset = nullptr;
    int index = 0;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) continue;
    if (std::string_view(reinterpret_cast<const char*>(format)) != "TrueType") continue;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch) continue;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    if (FcCharSetIsSubset(charset, covered)) continue;
    FcCharSetMerge(covered, charset, nullptr);
    out.push_back(face_for_file(r, reinterpret_cast<const char*>(file), index, charset));
  }
  FcCharSetDestroy(covered);
  FcFontSetDestroy(set);
  return out;
}

bool subsets_at_all(hb_face_t* face) {
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  if (!input) return false;
  hb_set_add(hb_subset_input_glyph_set(input), 0);
  hb_face_t* result = hb_subset_or_fail(face, input);
  hb_subset_input_destroy(input);
  if (!result) return false;
  hb_face_destroy(result);
  return true;
}

bool ensure_loaded(Face& f) {
  if (f.tried) return f.usable;
  f.tried = true;
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(f.path.c_str());
  if (blob) {
    f.face = hb_face_create(blob, static_cast<unsigned>(f.index));
    hb_blob_destroy(blob);
    if (hb_face_get_glyph_count(f.face) > 0 && hb_face_get_upem(f.face) > 0 && subsets_at_all(f.face)) {
      f.upem = hb_face_get_upem(f.face);
      f.font = hb_font_create(f.face);
      hb_font_set_scale(f.font, static_cast<int>(f.upem), static_cast<int>(f.upem));
      f.usable = true;
      return true;
    }
  }
  warn_font("PDF export: the font " + f.path +
            " could not be loaded; its characters are written with the standard fonts");
  return false;
}

std::uint32_t advance(const Face& f, hb_codepoint_t gid) {
  const double units = hb_font_get_glyph_h_advance(f.font, gid);
  return static_cast<std::uint32_t>(std::lround(std::max(units, 0.0) * 1000.0 / f.upem));
}

FallbackGlyph find_glyph(Registry& r, StyleFonts& s, std::uint32_t cp) {
  for (int id : s.faces) {
    Face& f = *r.faces[static_cast<std::size_t>(id)];
    if (f.charset && !FcCharSetHasChar(f.charset, cp)) continue;
    // The font meant for the character cannot draw it: the standard fonts' nearest form.
    if (!ensure_loaded(f)) return {};
    hb_codepoint_t gid = 0;
    if (hb_font_get_nominal_glyph(f.font, cp, &gid)) return {id, advance(f, gid)};
  }
  // No font has it: the first usable font's missing-glyph box, which still reads back as cp.
  for (int id : s.faces) {
    Face& f = *r.faces[static_cast<std::size_t>(id)];
    if (ensure_loaded(f)) return {id, advance(f, 0)};
  }
  return {};
}

}  // namespace

int face_style_of(std::string_view font) {
  if (font == "F2" || font == "F8") return 1;
  if (font == "F3" || font == "F9") return 2;
  if (font == "F4") return 3;
  if (font == "F5" || font == "F10") return 4;
  return 0;
}

FallbackGlyph fallback_glyph(std::string_view font, std::uint32_t cp) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  StyleFonts& s = r.styles[face_style_of(font)];
  if (auto it = s.known.find(cp); it != s.known.end()) return it->second;
  if (!s.listed) {
    s.faces = list_style(r, face_style_of(font));
    s.listed = true;
  }
  const FallbackGlyph glyph = find_glyph(r, s, cp);
  s.known.emplace(cp, glyph);
  return glyph;
}

void use_fallback_font_files(std::vector<std::string> paths) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.given = std::move(paths);
  for (auto& s : r.styles) s = StyleFonts{};
}

namespace {

std::int32_t read_i16(hb_blob_t* blob, unsigned offset) {
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  if (!data || offset + 2 > length) return 0;
  return static_cast<std::int16_t>((static_cast<unsigned char>(data[offset]) << 8) | static_cast<unsigned char>(data[offset + 1]));
}

std::string postscript_name(hb_face_t* face, int id) {
  char buffer[128];
  unsigned size = sizeof buffer;
  std::string name;
  if (hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, buffer) > 0) {
    for (const char* p = buffer; *p; ++p) {
      const char c = *p;
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') name.push_back(c);
    }
  }
  return name.empty() ? "Font" + std::to_string(id) : name;
}

}  // namespace

std::optional<FontSubset> subset_font(int id, const std::vector<std::uint32_t>& code_points) {
  Registry& r = registry();
  Face* f = nullptr;
  {
    std::lock_guard lock(r.mutex);
    if (id < 0 || static_cast<std::size_t>(id) >= r.faces.size()) return std::nullopt;
    f = r.faces[static_cast<std::size_t>(id)].get();
    if (!f->usable) return std::nullopt;
  }
  // A loaded face is never changed again, so it is read without the lock.
  FontSubset sub;
  const double scale = 1000.0 / f->upem;
  auto em = [&](double v) { return static_cast<std::int32_t>(std::lround(v * scale)); };
  sub.postscript_name = postscript_name(f->face, id);
  hb_blob_t* head = hb_face_reference_table(f->face, HB_TAG('h', 'e', 'a', 'd'));
  for (int k = 0; k < 4; ++k) sub.bbox[k] = em(read_i16(head, 36 + 2 * static_cast<unsigned>(k)));
  hb_blob_destroy(head);
  hb_position_t v = 0;
  sub.ascent = em(hb_ot_metrics_get_position(f->font, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &v) ? v : sub.bbox[3]);
  sub.descent = em(hb_ot_metrics_get_position(f->font, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &v) ? v : sub.bbox[1]);
  sub.cap_height = hb_ot_metrics_get_position(f->font, HB_OT_METRICS_TAG_CAP_HEIGHT, &v) && v > 0 ? em(v) : sub.ascent * 7 / 10;
  hb_blob_t* post = hb_face_reference_table(f->face, HB_TAG('p', 'o', 's', 't'));
  sub.italic_angle = read_i16(post, 4) + static_cast<double>(static_cast<std::uint16_t>(read_i16(post, 6))) / 65536.0;
  unsigned post_length = 0;
  const char* post_data = hb_blob_get_data(post, &post_length);
  sub.fixed_pitch = post_data && post_length >= 16 && (post_data[12] | post_data[13] | post_data[14] | post_data[15]) != 0;
  hb_blob_destroy(post);

  std::vector<hb_codepoint_t> old_glyph(code_points.size(), 0);
  sub.widths.reserve(code_points.size());
  for (std::size_t i = 0; i < code_points.size(); ++i) {
    hb_font_get_nominal_glyph(f->font, code_points[i], &old_glyph[i]);
    sub.widths.push_back(advance(*f, old_glyph[i]));
  }

  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  hb_subset_plan_t* plan = nullptr;
  if (input) {
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    hb_set_add(glyphs, 0);
    for (hb_codepoint_t g : old_glyph) hb_set_add(glyphs, g);
    // The box of a character no font has is the missing glyph's own outline.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_NO_HINTING | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
    hb_set_t* drop = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char* tag : {"GSUB", "GPOS", "GDEF", "kern", "morx", "BASE", "JSTF", "MATH"}) {
      hb_set_add(drop, hb_tag_from_string(tag, 4));
    }
    plan = hb_subset_plan_create_or_fail(f->face, input);
    hb_subset_input_destroy(input);
  }
  hb_face_t* result = plan ? hb_subset_plan_execute_or_fail(plan) : nullptr;
  if (result) {
    const hb_map_t* mapping = hb_subset_plan_old_to_new_glyph_mapping(plan);
    hb_blob_t* blob = hb_face_reference_blob(result);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    if (data && length > 0) {
      sub.file.assign(data, length);
      sub.new_glyph.reserve(code_points.size());
      for (hb_codepoint_t g : old_glyph) {
        const hb_codepoint_t n = hb_map_get(mapping, g);
        sub.new_glyph.push_back(n == HB_MAP_VALUE_INVALID ? 0 : static_cast<std::uint16_t>(n));
      }
    }
    hb_blob_destroy(blob);
    hb_face_destroy(result);
  }
  if (plan) hb_subset_plan_destroy(plan);
  if (sub.file.empty()) {
    warn_font("PDF export: the font " + f->path + " could not be subset; it is named in the file but not embedded");
  }
  return sub;
}

}  // namespace detail

}  // namespace velmora_pdf::canvas
