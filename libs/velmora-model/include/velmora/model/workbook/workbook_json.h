#pragma once
// Reading and writing a workbook's JSON form. The three readers apply the same rules and
// differ only where the input does: JSON text gives messages " at line L column C" and
// refuses repeated keys; buffered content (a payload met before its kind) gives no position;
// an argument tree gives no position and never sees a repeated key. Every reader stops at the
// first fault and returns only its message; no half-read workbook escapes.

#include <string>

#include "velmora/json/json.h"
#include "velmora/model/workbook/workbook.h"
#include "velmora/model/workbook/workbook_codecs.h"

namespace velmora_model::calc {

// File side: the workbook value at the reader's position (the caller checks what follows).
velmora_json::Result<Workbook> read_workbook_json(velmora_json::Reader& r);
// File side, a payload held as buffered content until its envelope's kind was known.
velmora_json::Result<Workbook> read_workbook_buffered(const velmora_json::Content& c);
// Command side: an argument tree.
velmora_json::Result<Workbook> read_workbook_value(const velmora_json::Value& v);
// Command side: a formula locale given outside a workbook ("en", "tr" or {"tr": null}).
velmora_json::Result<FormulaLocale> read_formula_locale_value(const velmora_json::Value& v);

// Appends the compact JSON form; the same bytes on both sides. Never fails: a non-finite
// number is written so that the text reads back (see workbook_codecs.h).
void write_workbook_json(const Workbook& workbook, std::string& out);
// The same, as one value of an enclosing writer (for instance after the key "payload").
void write_workbook(velmora_json::Writer& w, const Workbook& workbook);

// While one lives, the long cell lists of `workbook` are taken as the writers of this thread
// write them: each stretch of cells is freed once its text is written, so that a reply and the
// whole workbook are never held at once. The lists written meanwhile are left empty; the text
// is the same bytes.
class CellListsGivenUp {
 public:
  explicit CellListsGivenUp(Workbook& workbook);
  ~CellListsGivenUp();
  CellListsGivenUp(const CellListsGivenUp&) = delete;
  CellListsGivenUp& operator=(const CellListsGivenUp&) = delete;

 private:
  std::vector<std::vector<CellEntry>*> lists_;
  const std::vector<std::vector<CellEntry>*>* outer_;
};

// Room for what write_workbook appends, more than it needs but for freak cases (styles with
// long texts, texts that are mostly escapes). A reply reserves it once so that its text is
// never moved as it grows; pages of the room never written are never taken.
std::size_t workbook_json_room(const Workbook& workbook);
// The compact JSON bytes of a style: two styles have one key exactly when their written
// forms are equal (a non-finite size has the key of no size).
std::string style_key(const CellStyle& style);

}  // namespace velmora_model::calc
