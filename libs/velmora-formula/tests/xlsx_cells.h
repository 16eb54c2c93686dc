// Test-side reader of the cells of an xlsx file (formulas and the values a
// spreadsheet program cached), enough to cross-check recalculation until the
// real xlsx reader exists: ZIP entries inflated with zlib, a minimal scan of
// the workbook, shared strings and sheet XML.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "velmora/model/workbook/cell_ref.h"

namespace velmora_formula::testing::xlsx {

// Turns the bytes of an xlsx file into a Book of sheets, cells and array areas. read_book drives
// the rest: read_zip maps entry names to their contents, scan cuts one XML part into a flat list
// of tags, and loops over those tags rebuild the structure with a few state variables instead of a
// tree. Shared strings and relationships are read before the sheets, because cells name their text
// by index and sheets name their part by relationship id. Shared formulas are expanded on the way
// by shift_formula, so a caller sees each such cell with a formula of its own.
inline std::uint32_t le16(const std::string& b, std::size_t p) {
  // The casts to uint8_t keep a byte of 0x80 or more from being sign-extended into the high bits.
  // Bytes 34 12 give 0x1234.
  return std::uint8_t(b[p]) | std::uint32_t(std::uint8_t(b[p + 1])) << 8;
}
inline std::uint32_t le32(const std::string& b, std::size_t p) {
  return le16(b, p) | le16(b, p + 2) << 16;
}

// Every entry of the archive by name (stored or deflated).
inline std::map<std::string, std::string> read_zip(const std::string& bytes) {
  std::map<std::string, std::string> out;
  // The end record of a ZIP file stands behind all entries, so the search runs backwards. Without
  // one the map stays empty, and read_book then returns nullopt for want of xl/workbook.xml.
  std::size_t eocd = bytes.rfind(std::string("PK\x05\x06", 4));
  if (eocd == std::string::npos) return out;
  std::size_t count = le16(bytes, eocd + 10);
  std::size_t p = le32(bytes, eocd + 16);
  // 46 is the fixed part of a central directory header; the name, extra field and comment follow
  // it with lengths of their own.
  for (std::size_t i = 0; i < count && p + 46 <= bytes.size(); ++i) {
    const std::uint32_t method = le16(bytes, p + 10);
    // Sizes come from the central directory, since a local header may hold zeros when the sizes
    // were written after the data.
    const std::uint32_t csize = le32(bytes, p + 20), usize = le32(bytes, p + 24);
    const std::uint32_t nlen = le16(bytes, p + 28), xlen = le16(bytes, p + 30), clen = le16(bytes, p + 32);
    const std::uint32_t local = le32(bytes, p + 42);
    std::string name = bytes.substr(p + 46, nlen);
    // Moves to the next header before the branch below, so that the continue for stored entries
    // cannot skip the step.
    p += 46 + nlen + xlen + clen;
    // The local header repeats the name and extra lengths, and its extra field may differ from the
    // central one, so the start of the data must be computed from the local values. A header at 0
    // with a 15-byte name and no extra field puts the data at 45.
    const std::size_t data = local + 30 + le16(bytes, local + 26) + le16(bytes, local + 28);
    if (method == 0) {
      out[name] = bytes.substr(data, csize);
      continue;
    }
    std::string plain(usize, '\0');
    z_stream z{};
    // Negative window bits select raw deflate: ZIP entries carry no zlib header or checksum
    // trailer.
    inflateInit2(&z, -MAX_WBITS);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + data));
    z.avail_in = csize;
    z.next_out = reinterpret_cast<Bytef*>(plain.data());
    z.avail_out = usize;
    inflate(&z, Z_FINISH);
    inflateEnd(&z);
    out[name] = std::move(plain);
  }
  return out;
}

// Works in one pass and never rescans its output, so "&amp;lt;" becomes "&lt;" and not "<". A
// named entity other than the five below adds nothing to the result.
inline std::string unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    std::size_t semi = s.find(';', i);
    std::string_view ent = s.substr(i + 1, semi - i - 1);
    if (ent == "amp") out += '&';
    else if (ent == "lt") out += '<';
    else if (ent == "gt") out += '>';
    else if (ent == "quot") out += '"';
    else if (ent == "apos") out += '\'';
    else if (!ent.empty() && ent[0] == '#') {
      // Both "#x41" and "#65" give 65, the letter A.
      unsigned long cp = ent[1] == 'x' ? std::stoul(std::string(ent.substr(2)), nullptr, 16)
                                       : std::stoul(std::string(ent.substr(1)));
      // Writes the code point as UTF-8: 0xE9 takes the two-byte branch and becomes C3 A9.
      if (cp < 0x80) out += char(cp);
      else if (cp < 0x800) { out += char(0xC0 | (cp >> 6)); out += char(0x80 | (cp & 0x3F)); }
      else if (cp < 0x10000) { out += char(0xE0 | (cp >> 12)); out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F)); }
      else { out += char(0xF0 | (cp >> 18)); out += char(0x80 | ((cp >> 12) & 0x3F)); out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F)); }
    }
    i = semi;
  }
  return out;
}

// One tag of a left-to-right scan: name ("/x" for a closing tag), attributes,
// whether it closes itself, and the text that follows it up to the next tag.
struct Tag {
  std::string name;
  std::map<std::string, std::string> attrs;
  bool self_closing = false;
  std::string text;
};

// Keeps document order and does not check nesting; callers follow the structure through the "/x"
// names. Declarations and processing instructions yield no tag, and the text after them is dropped
// too.
inline std::vector<Tag> scan(const std::string& xml) {
  std::vector<Tag> tags;
  std::size_t p = xml.find('<');
  while (p != std::string::npos) {
    std::size_t end = xml.find('>', p);
    if (end == std::string::npos) break;
    std::string_view inner(xml.data() + p + 1, end - p - 1);
    Tag t;
    if (!inner.empty() && (inner[0] == '?' || inner[0] == '!')) {
      p = xml.find('<', end);
      continue;
    }
    // The slash has to go before the name and attributes are split, or "<v/>" would be named "v/".
    if (!inner.empty() && inner.back() == '/') {
      t.self_closing = true;
      inner.remove_suffix(1);
    }
    std::size_t i = 0;
    while (i < inner.size() && !std::isspace(static_cast<unsigned char>(inner[i]))) ++i;
    t.name = std::string(inner.substr(0, i));
    if (auto colon = t.name.find(':'); colon != std::string::npos && t.name[0] != '/') t.name = t.name.substr(colon + 1);
    while (i < inner.size()) {
      while (i < inner.size() && std::isspace(static_cast<unsigned char>(inner[i]))) ++i;
      // Each round takes a key up to "=", then a value up to the same quote character that opened
      // it. Trailing space leaves no "=" and ends the loop. Keys keep their namespace prefix,
      // which is why read_book asks for "r:id".
      std::size_t eq = inner.find('=', i);
      if (eq == std::string_view::npos) break;
      std::string key(inner.substr(i, eq - i));
      const char q = inner[eq + 1];
      std::size_t close = inner.find(q, eq + 2);
      t.attrs[key] = unescape(inner.substr(eq + 2, close - eq - 2));
      i = close + 1;
    }
    std::size_t next = xml.find('<', end);
    // Entities are decoded only after the text is cut at the next "<", so an escaped "&lt;" cannot
    // be taken for the start of a tag.
    t.text = unescape(std::string_view(xml).substr(end + 1, (next == std::string::npos ? xml.size() : next) - end - 1));
    tags.push_back(std::move(t));
    p = next;
  }
  return tags;
}

struct Cell {
  // Zero-based: A1 is row 0, column 0.
  std::uint32_t row = 0, col = 0;
  std::string type;                  // t attribute: s, str, b, e, n (empty), inlineStr
  // Held without the leading "=".
  std::optional<std::string> formula;
  std::optional<std::string> value;  // cached or literal value as text
};

struct Sheet {
  std::string name;
  std::vector<Cell> cells;
  // Areas of array formulas: the cells other than the anchor hold values the
  // array spilled there, not contents of their own.
  std::vector<std::pair<velmora_model::calc::CellAddress, velmora_model::calc::CellAddress>> arrays;
};

struct Book {
  std::vector<Sheet> sheets;
  std::map<std::string, std::string> defined_names;
};

// Shifts the relative cell references of a shared formula by (dr, dc).
inline std::string shift_formula(const std::string& f, int dr, int dc) {
  std::string out;
  std::size_t i = 0;
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; };
  while (i < f.size()) {
    const char c = f[i];
    // Quoted texts and quoted sheet names are copied as they are, so an "A1" inside them is not
    // shifted. A doubled quote reads as two adjacent quoted pieces, which gives the same output.
    if (c == '"' || c == '\'') {
      std::size_t j = f.find(c, i + 1);
      if (j == std::string::npos) j = f.size() - 1;
      out.append(f, i, j - i + 1);
      i = j + 1;
      continue;
    }
    // A reference may begin only where a word begins; otherwise the tail of a longer name could be
    // taken for one.
    if ((c == '$' || std::isalpha(static_cast<unsigned char>(c))) && (i == 0 || !word(f[i - 1]))) {
      std::size_t j = i;
      bool col_abs = false, row_abs = false;
      if (f[j] == '$') { col_abs = true; ++j; }
      std::size_t ls = j;
      while (j < f.size() && std::isalpha(static_cast<unsigned char>(f[j]))) ++j;
      std::size_t le = j;
      if (j < f.size() && f[j] == '$') { row_abs = true; ++j; }
      std::size_t ds = j;
      while (j < f.size() && std::isdigit(static_cast<unsigned char>(f[j]))) ++j;
      // One to three letters, then digits, with no word character or "(" behind them: LOG10( is
      // thereby left alone.
      const bool is_ref = le > ls && le - ls <= 3 && j > ds && (j >= f.size() || (!word(f[j]) && f[j] != '('));
      if (is_ref) {
        auto addr = velmora_model::calc::parse_cell_ref(f.substr(ls, le - ls) + f.substr(ds, j - ds));
        if (addr) {
          // A "$" holds its part still. Shifted by dr 2 and dc 1, "$A1+B$2" becomes "$A3+C$2".
          long r = long(addr->row) + (row_abs ? 0 : dr);
          long col = long(addr->col) + (col_abs ? 0 : dc);
          out += (col_abs ? "$" : "") + velmora_model::calc::col_index_to_label(std::uint32_t(col)) +
                 (row_abs ? "$" : "") + std::to_string(r + 1);
          i = j;
          continue;
        }
      }
      while (i < f.size() && (word(f[i]) || f[i] == '$')) out += f[i++];
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

inline std::optional<Book> read_book(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  auto files = read_zip(ss.str());
  if (!files.count("xl/workbook.xml")) return std::nullopt;

  std::vector<std::string> shared;
  {
    std::string current;
    bool in_si = false;
    // Indexing the map yields an empty text for an absent part, so a workbook without shared
    // strings simply gives an empty list. Each closing "/si" adds one entry, even an empty one,
    // because cells refer to entries by position; the runs of a rich text are joined.
    for (const Tag& t : scan(files["xl/sharedStrings.xml"])) {
      if (t.name == "si") { in_si = true; current.clear(); }
      else if (t.name == "/si") { shared.push_back(current); in_si = false; }
      else if (t.name == "t" && in_si && !t.self_closing) current += t.text;
      else if (t.name == "rPh") in_si = false;  // phonetic runs are not part of the text
      else if (t.name == "/rPh") in_si = true;
    }
  }
  std::map<std::string, std::string> rels;
  for (const Tag& t : scan(files["xl/_rels/workbook.xml.rels"])) {
    if (t.name == "Relationship") rels[t.attrs.at("Id")] = t.attrs.at("Target");
  }
  Book book;
  std::vector<std::string> targets;
  std::string pending_name;
  for (const Tag& t : scan(files["xl/workbook.xml"])) {
    if (t.name == "sheet") {
      book.sheets.push_back({t.attrs.at("name"), {}});
      std::string target = rels[t.attrs.at("r:id")];
      // Targets are either absolute or relative to xl/. "/xl/worksheets/sheet1.xml" and
      // "worksheets/sheet1.xml" both become "xl/worksheets/sheet1.xml", the form of the archive's
      // entry names.
      if (target.rfind("/xl/", 0) == 0) target = target.substr(1);
      else target = "xl/" + target;
      targets.push_back(target);
    } else if (t.name == "definedName" && !t.attrs.count("localSheetId")) {
      book.defined_names[t.attrs.at("name")] = t.text;
    }
  }
  for (std::size_t s = 0; s < book.sheets.size(); ++s) {
    struct Origin {
      std::uint32_t row, col;
      std::string text;
    };
    // Made anew for each sheet, since a shared formula index counts only within its sheet.
    std::map<std::string, Origin> shared_formulas;
    Cell* cell = nullptr;
    for (const Tag& t : scan(files[targets[s]])) {
      if (t.name == "c") {
        auto at = velmora_model::calc::parse_cell_ref(t.attrs.at("r"));
        book.sheets[s].cells.push_back({at->row, at->col, t.attrs.count("t") ? t.attrs.at("t") : ""});
        // Points into the vector and would dangle after a growing push_back, but is set again
        // right after each one. A self-closing cell has no "/c" to clear it, hence the null.
        cell = t.self_closing ? nullptr : &book.sheets[s].cells.back();
      } else if (t.name == "f" && cell) {
        const bool shared_f = t.attrs.count("t") && t.attrs.at("t") == "shared";
        // An empty shared formula borrows the text of the cell that defined its index earlier in
        // the sheet. With "A2*2" defined in B2, cell B4 is shifted by (2, 0) and gets "A4*2".
        if (shared_f && (t.self_closing || t.text.empty())) {
          auto it = shared_formulas.find(t.attrs.at("si"));
          if (it != shared_formulas.end()) {
            cell->formula = shift_formula(it->second.text, int(cell->row) - int(it->second.row),
                                          int(cell->col) - int(it->second.col));
          }
        } else {
          cell->formula = t.text;
          if (shared_f) shared_formulas[t.attrs.at("si")] = {cell->row, cell->col, t.text};
        }
        if (t.attrs.count("t") && t.attrs.at("t") == "array" && t.attrs.count("ref")) {
          const std::string& ref = t.attrs.at("ref");
          const std::size_t colon = ref.find(':');
          auto a = velmora_model::calc::parse_cell_ref(ref.substr(0, colon));
          // An area of a single cell has no colon and serves as both corners.
          auto b = colon == std::string::npos ? a : velmora_model::calc::parse_cell_ref(ref.substr(colon + 1));
          if (a && b) book.sheets[s].arrays.push_back({*a, *b});
        }
      } else if (t.name == "v" && cell && !t.self_closing) {
        cell->value = cell->type == "s" ? shared.at(std::stoul(t.text)) : t.text;
      } else if (t.name == "t" && cell && cell->type == "inlineStr") {
        cell->value = t.text;
      } else if (t.name == "/c") {
        cell = nullptr;
      }
    }
  }
  return book;
}

}  // namespace velmora_formula::testing::xlsx
