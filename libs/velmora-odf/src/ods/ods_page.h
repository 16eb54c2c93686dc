// How sheets print and the default cell font, between ods and the model: page layouts and
// master pages in styles.xml, a sheet's print ranges on its table, the default font on the
// default cell style.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ods/ods_header.h"
#include "velmora/model/workbook/workbook.h"
#include "velmora/zipxml/xml_reader.h"

namespace velmora_odf::ods::detail {

// The default font a workbook's cells show: family and size, either may be missing.
struct DefaultFont {
  std::optional<std::string> family;
  std::optional<double> size_pt;
};

// Page layouts, master pages, the master page of each table style and the default cell font,
// met tag by tag in styles.xml and content.xml.
class OdsPageReader {
 public:
  void start(const velmora_zipxml::Tag& tag, bool in_styles_part);
  void end(std::string_view local_name);
  void text(std::string_view text);

  // How a table of this style prints; none where its page is the program's default.
  std::optional<velmora_model::calc::SheetPage> page_of_table_style(std::string_view style) const;
  const DefaultFont& default_font() const { return font_; }

 private:
  // What a master page's bands show, as codes: header and footer of all pages, then of even
  // (left) pages and of the first page where they differ (empty: none shown there).
  struct Bands {
    std::string layout;
    std::optional<std::string> codes[6];
    bool header_shown = false, footer_shown = false;
  };
  // 1 to 6 for header, footer, header-left, footer-left, header-first and footer-first; 0 else.
  static int band_of(std::string_view local_name);
  std::map<std::string, velmora_model::calc::SheetPage, std::less<>> layouts_;
  // The heights of a layout's header and footer bands, which a shown band stands in the margin by.
  std::map<std::string, std::pair<std::optional<double>, std::optional<double>>, std::less<>> band_heights_;
  std::string layout_name_;
  std::map<std::string, Bands, std::less<>> masters_;
  Bands* master_ = nullptr;
  // The band of the master page being read (1 to 6, as Bands::codes counts from 0), and its codes.
  int master_band_ = 0;
  HeaderCodesReader codes_;
  std::map<std::string, std::string, std::less<>> table_masters_;  // table style -> master page
  velmora_model::calc::SheetPage* layout_ = nullptr;
  // Inside a header-style (1) or footer-style (2) of the layout being read.
  int band_ = 0;
  // Inside the default cell style (1) or the named "Default" one (2), which wins.
  int font_style_ = 0;
  DefaultFont font_;
  bool named_font_ = false;
};

// "Sheet1.A1:Sheet1.E10" -> "A1:E10" (the first range of several).
std::string print_range_from_ods(std::string_view ranges);
// Every range of the list, with commas between: "S.A1:S.B2 S.D1:S.E5" -> "A1:B2,D1:E5".
std::string print_area_from_ods(std::string_view ranges);
// The `table:print-ranges` value of a sheet's print area, or empty.
std::string print_range_to_ods(std::string_view sheet, std::string_view area);

// Zero-based rows ("1:2") or columns ("A:B") printed on every page, as the sheet's page gives
// them, and back; nothing for text that names no such span.
std::string print_titles_text(std::uint32_t first, std::uint32_t last, bool rows);
std::optional<std::pair<std::uint32_t, std::uint32_t>> print_titles_span(std::string_view text, bool rows);

// The page layouts and master pages of the sheets that have a page of their own (the master
// page of sheet i is "Page<i+1>"), the default cell style with the workbook's font, and the named
// cell styles given (those conditional formats apply, which LibreOffice finds only by name).
std::string build_ods_styles_xml(const velmora_model::calc::Workbook& workbook, std::string_view named_cell_styles = {});

}  // namespace velmora_odf::ods::detail
