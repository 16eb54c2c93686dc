#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velmora_model::calc {

// Past Right: text spread to both edges on every line but the last ("justify") or on every
// line ("distributed"), repeated to fill the cell ("fill"), and centred over the cell and the
// empty cells to its right that are aligned the same way ("centerAcross").
enum class CellHAlign : std::uint8_t { General, Left, Center, Right, Justify, Fill, CenterAcross, Distributed };
// Past Bottom: lines spread from top to bottom ("justify", "distributed").
enum class CellVAlign : std::uint8_t { Top, Middle, Bottom, Justify, Distributed };

inline constexpr std::array<std::string_view, 8> kCellHAlignNames = {
    "general", "left", "center", "right", "justify", "fill", "centerAcross", "distributed"};
inline constexpr std::array<std::string_view, 5> kCellVAlignNames = {"top", "middle", "bottom", "justify",
                                                                    "distributed"};

std::string_view cell_h_align_name(CellHAlign align);  // "general", "left", ...
std::string_view cell_v_align_name(CellVAlign align);  // "top", "middle", "bottom"

// One side's line as the file named it: "thin", "medium", "thick", "double", "dashed", "dotted",
// "hair", "mediumDashed", ... and its colour ("#RRGGBB"), none for the program's automatic one.
struct BorderLine {
  std::string style;
  std::optional<std::string> color;

  friend bool operator==(const BorderLine&, const BorderLine&) = default;
};

// The lines of a cell's four sides and its two diagonals (JSON "diagonalDown", from the top left
// corner, and "diagonalUp", from the bottom left); a side without one has none.
struct CellBorders {
  std::optional<BorderLine> left;
  std::optional<BorderLine> right;
  std::optional<BorderLine> top;
  std::optional<BorderLine> bottom;
  std::optional<BorderLine> diagonal_down;
  std::optional<BorderLine> diagonal_up;

  friend bool operator==(const CellBorders&, const CellBorders&) = default;
};

// A colour a file gave as one of its theme's: the theme's colour by the file's number, lightened
// (tint > 0) or darkened by the tint, and the colour it was then ("#RRGGBB").
struct ThemeColor {
  std::uint32_t theme = 0;
  double tint = 0;
  std::string rgb;

  friend bool operator==(const ThemeColor&, const ThemeColor&) = default;
};

// The formatting of one cell. Plain data: nothing is checked or normalised.
struct CellStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::optional<std::string> font_family;
  std::optional<double> font_size_pt;
  std::optional<std::string> text_color;
  std::optional<std::string> fill_color;
  CellHAlign h_align = CellHAlign::General;
  // Not set is drawn at the bottom, the default of both file formats, and written nowhere.
  std::optional<CellVAlign> v_align;
  bool wrap_text = false;
  bool border_all = false;
  std::optional<std::string> format_code;
  // The lines a file gave each side (JSON "borders"); where set they are written in place of
  // the one thin frame `border_all` stands for, which is set with them.
  std::optional<CellBorders> borders;
  // A line through the text (JSON "strike").
  bool strike = false;
  // The text turned by so many degrees, counter-clockwise from -90 to 90 (JSON "rotation"), or
  // its letters stacked one under the other (JSON "stacked").
  std::optional<std::int32_t> rotation;
  bool stacked = false;
  // Indent levels from the aligned side (JSON "indent"); the text shrunk to fit the cell
  // (JSON "shrinkToFit").
  std::optional<std::uint32_t> indent;
  bool shrink_to_fit = false;
  // A fill drawn as a pattern (JSON "fillPattern": the xlsx pattern name, "darkGrid",
  // "lightUp", "gray125", ...) in `fill_color` over the colour "patternBack"; none for a solid fill.
  std::optional<std::string> fill_pattern;
  std::optional<std::string> pattern_back;
  // Protection once the sheet is protected: the cell left editable (JSON "unlocked"), its
  // formula kept from view (JSON "hideFormula").
  bool unlocked = false;
  bool hide_formula = false;
  // The colours above a file gave as its theme's (JSON "themeColors"), by which: "text", "fill",
  // "patternBack", and the border sides "left", "right", "top", "bottom", "diagonal". Saved as
  // the theme's again while the colour is still the one it was.
  std::map<std::string, ThemeColor> theme_colors;
  // The underline drawn twice (JSON "doubleUnderline", set with `underline`); the text raised or
  // lowered and made smaller (JSON "superscript", "subscript").
  bool double_underline = false;
  bool superscript = false;
  bool subscript = false;

  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

}  // namespace velmora_model::calc
