// What a slide takes from its layout and master: placeholder geometry and text, the
// background, the master's text styles and colour mapping, and the theme's colours and fonts.
// Layouts and masters are read by the same pass as slides, which records these on the side.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pptx/pptx_colour.h"
#include "pptx/pptx_table_style.h"
#include "velmora/model/slides/presentation.h"
#include "velmora/ooxml/pptx_reader.h"
#include "velmora/ooxml/rels.h"
#include "velmora/zipxml/safe_zip.h"

namespace velmora_ooxml::pptx::detail {

// A level's bullet as a part gives it: a character, a numbering scheme, or neither (none).
struct Bullet {
  std::optional<std::string> chr, numbering;
  // The label's size over its text's, its colour and its face, where the part gives them.
  std::optional<double> scale;
  std::optional<std::string> colour, font;
  // A size in points instead of a share, settled against the text's size once that is known.
  std::optional<double> points;
  // The number a numbered list counts from, where the file gives one.
  std::optional<std::int32_t> start;
};

// Text properties of the first level and the bullets of every level, each unset until some
// part gives it.
struct TextProps {
  std::optional<double> size_pt;
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<velmora_model::writer::TextAlign> align;
  std::optional<std::string> colour;
  std::optional<std::string> font;
  std::optional<bool> caps;
  // The line under the words: "single", "double" or "none" (a level that takes a line away).
  std::optional<std::string> underline;
  // The lines' spacing as a share of single spacing (lnSpc spcPct), or in points (lnSpc spcPts):
  // one of the two, from the nearest level that gives either.
  std::optional<double> line_spacing;
  std::optional<double> line_height_pt;
  // The room above and below each paragraph, in points (spcBef and spcAft spcPts), or as a share
  // of the font's size (spcPct): one of the two, from the nearest level that gives either.
  std::optional<double> space_before_pt, space_after_pt;
  std::optional<double> space_before_share, space_after_share;
  std::array<std::optional<Bullet>, 9> bullets;
  // Each level's marL and indent, in points.
  std::array<std::optional<double>, 9> margins, indents;
  // Takes every property this one does not have yet.
  void inherit(const TextProps& from);
};

struct PlaceholderDesign {
  std::string type;  // as written; empty when the placeholder names none
  std::optional<std::string> idx;
  std::optional<std::array<double, 4>> rect;  // x, y, width, height in points
  TextProps text;
  // The text's insets left, top, right and bottom in points, each where this part or one above gave it.
  std::array<std::optional<double>, 4> insets;
  // Where the text sits between the box's top and bottom (bodyPr anchor), where given.
  std::optional<std::string> anchor;
};

// What one layout or master gives the parts that use it.
struct PartDesign {
  std::optional<std::string> background;  // text form; pictures as url(data URL)
  std::vector<PlaceholderDesign> placeholders;
  TextProps title_style, body_style, other_style;  // masters only
  ColourMap colour_map = default_colour_map();
  std::string master_path;  // layouts only
  // Pictures placed on the part itself, which every slide under it shows.
  std::vector<velmora_model::slides::SlideElement> pictures;
  bool shows_master_shapes = true;  // layouts only: false hides the master's pictures
};

// The parts above one slide; any of them may be missing.
struct Inheritance {
  const PartDesign* layout = nullptr;
  const PartDesign* master = nullptr;
  const ThemePart* theme = nullptr;
  const TableStyles* table_styles = nullptr;

  // The placeholder a slide's placeholder of this type and index takes after, in the layout
  // and then in the master; null when neither has one.
  const PlaceholderDesign* layout_placeholder(std::string_view type, const std::optional<std::string>& idx) const;
  const PlaceholderDesign* master_placeholder(std::string_view type) const;
  // The master text style a placeholder of this type starts from (other text for none).
  TextProps base_style(std::optional<std::string_view> type) const;
  const ColourMap* colour_map() const { return master ? &master->colour_map : nullptr; }
};

// The font list a typeface name stands for ("+mj-lt" and "+mn-lt" through the theme).
std::optional<std::string> font_list(std::string_view typeface, const ThemePart* theme);

// Layouts, masters and themes of one package, each read once. A layout whose master is
// missing, and parts that are missing or malformed, give what could be read (possibly nothing).
class DesignCache {
 public:
  explicit DesignCache(const velmora_zipxml::SafeZipArchive& archive) : archive_(archive) {}

  // What a slide with these relationships inherits, `folder` being the slide's folder.
  Inheritance for_part(const rels::RelationshipMap& rels, std::string_view folder);
  Inheritance for_master(const std::string& master_path);
  Inheritance for_layout(const std::string& layout_path);

  // The deck's theme from a master: scheme colours, fonts and the master's background.
  static velmora_model::slides::SlideTheme slide_theme(const Inheritance& master);
  // Every part the layouts and masters read point at.
  const std::set<std::string>& referenced() const { return referenced_; }
  // The deck's table styles, read the first time a slide asks.
  const TableStyles* table_styles();

 private:
  const PartDesign* master(const std::string& path, const ThemePart** theme);
  const PartDesign* layout(const std::string& path);
  const ThemePart* theme(const std::string& path);

  const velmora_zipxml::SafeZipArchive& archive_;
  std::map<std::string, std::unique_ptr<PartDesign>> layouts_, masters_;
  std::map<std::string, std::unique_ptr<ThemePart>> themes_;
  std::map<std::string, std::string> master_theme_;  // master path -> theme path
  std::set<std::string> referenced_;
  std::string table_styles_text_;
  std::optional<TableStyles> table_styles_;
  void note_targets(const rels::RelationshipMap& rels, std::string_view folder);
};

// Where a slide part's shapes lie in its text, so that a save can write them back as they were.
struct SlideOutline {
  std::string root_attrs;  // the attributes of the part's root element: its namespaces
  struct Piece {
    std::size_t begin = 0, end = 0;    // byte range of one child of the shape tree
    std::size_t first = 0, count = 0;  // the elements it gave, in the slide's element list
  };
  std::vector<Piece> pieces;  // in document order
};

// One slide, layout or master part through the slide pass; `design`, when given, receives what
// the part passes on to the parts below it, `outline` where the slide's shapes lie.
// How the slide reader marks a jump to another slide of the deck: this, then the slide's part
// name; the package reader puts the slide's name in its place once every slide is read.
inline constexpr std::string_view kSlidePartLink = "#\x01";

velmora_model::slides::Slide read_part(std::string_view xml, std::size_t position, std::string notes,
                                       const rels::RelationshipMap& rels, std::string_view folder,
                                       const velmora_zipxml::SafeZipArchive* archive, SlideReadContext* context,
                                       const Inheritance* inherit, PartDesign* design,
                                       SlideOutline* outline = nullptr);

// A slide of a deck from another program: it inherits from its layout (else from the first
// master), shows the background it inherits unless that is the deck theme's, and names its
// layout's part as its layout. The reader and the writer's check for untouched slides both
// read slides through this, so that the two agree.
velmora_model::slides::Slide read_foreign_slide(std::string_view xml, std::size_t position, std::string notes,
                                                const rels::RelationshipMap& rels, std::string_view folder,
                                                const velmora_zipxml::SafeZipArchive& archive,
                                                SlideReadContext* context, DesignCache& designs,
                                                const std::optional<std::string>& first_master,
                                                const velmora_model::slides::SlideTheme& theme,
                                                SlideOutline* outline = nullptr);

std::string folder_of(std::string_view part);
std::string rels_path_of(std::string_view part);
// The first relationship of a type ending in `kind` that points inside the package.
std::optional<std::string> related_part(const rels::RelationshipMap& rels, std::string_view kind,
                                        std::string_view folder);

}  // namespace velmora_ooxml::pptx::detail
