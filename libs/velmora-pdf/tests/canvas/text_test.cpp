#include "velmora/pdf/canvas/text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora_pdf::canvas {
namespace {

TEST(EncodeTurkishPdfLiteral, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {"Ağaç (İş)", "A\\360a\\347 \\(\\335\\376\\)"},
      {"ÇÖÜçöü", "\\307\\326\\334\\347\\366\\374"},
      {"Ğğİış", "\\320\\360\\335\\375\\376"},
      {"₺5", "TL5"},
      {"a\tb\nc", "a?b?c"},
      {"–—•€", "\\226\\227\\225\\200"},
      {"‚ƒ„…†‡ˆ‰Š‹ŒŽ", "\\202\\203\\204\\205\\206\\207\\210\\211\\212\\213\\214\\216"},  // WinAnsi's own
      {"‘’“”˜™š›œžŸ", "\\221\\222\\223\\224\\230\\231\\232\\233\\234\\236\\237"},
      {"Ð é ý", "? \\351 ?"},  // Ð Ý Þ ð ý þ gave their places to Ğ İ Ş ğ ı ş
      {"back\\slash", "back\\\\slash"},
      {"中\x7f\xc2\x85", "???"},
      {"\xff", "?"},  // not UTF-8
  };
  for (auto [in, out] : cases) EXPECT_EQ(encode_turkish_pdf_literal(in), out) << in;
}

TEST(EncodePdfUtf16BeHex, UnitsWithByteOrderMark) {
  EXPECT_EQ(encode_pdf_utf16be_hex("Aş"), "<FEFF0041015F>");
  EXPECT_EQ(encode_pdf_utf16be_hex(""), "<FEFF>");
  EXPECT_EQ(encode_pdf_utf16be_hex("\xF0\x9F\x98\x80"), "<FEFFD83DDE00>");
}

TEST(EstimateTextWidth, FontsAndClasses) {
  EXPECT_DOUBLE_EQ(estimate_text_width("Wi", "F1", 10), 10.5);
  EXPECT_DOUBLE_EQ(estimate_text_width("Wi", "F2", 10), 11.025);
  EXPECT_DOUBLE_EQ(estimate_text_width("ab", "F4", 10), 12);
  EXPECT_DOUBLE_EQ(estimate_text_width("şö", "F4", 10), 12);  // characters, not bytes
  EXPECT_DOUBLE_EQ(estimate_text_width("İı ", "F1", 1), 0.25 + 0.25 + 0.28);
  EXPECT_DOUBLE_EQ(estimate_text_width("ÇŞ", "F3", 1), 1.32);  // upper case beyond ASCII
  EXPECT_DOUBLE_EQ(estimate_text_width("ç1", "F1", 1), 1.04);
}

TEST(TextAdvanceWidth, GlyphsAsWrittenInEachFace) {
  // Helvetica's and Times' advance widths in thousandths of an em, as viewers draw the standard fonts.
  const struct {
    const char* text;
    const char* font;
    double width;  // at size 10
  } cases[] = {
      {"paragraph ", "F1", 10 * (556 * 7 + 333 * 2 + 278) / 1000.0},
      {"paragraph ", "F2", 10 * (611 * 4 + 556 * 3 + 389 * 2 + 278) / 1000.0},
      {"Wi", "F3", 10 * (944 + 222) / 1000.0},
      {"Wi", "F5", 10 * (944 + 278) / 1000.0},
      {"ğış", "F1", 10 * (556 + 278 + 500) / 1000.0},       // the Turkish codes
      {"İĞŞ", "F2", 10 * (278 + 778 + 667) / 1000.0},
      {"é€–", "F1", 10 * (556 + 556 + 556) / 1000.0},       // Latin-1 and WinAnsi extras
      {"(\\)", "F1", 10 * (333 + 278 + 333) / 1000.0},      // escaped, drawn once
      {"₺", "F1", 10 * 556 / 1000.0},                       // the lira font's glyph
      {"…‰™", "F1", 10 * (1000 + 1000 + 1000) / 1000.0},     // WinAnsi's own
      {"a\tb", "F1", 10 * (556 + 278 + 556) / 1000.0},       // a control character as a space
      {"ab₺ş", "F4", 10 * (0.6 * 3 + 0.556)},               // Courier: every glyph 600, ₺ its own
      {"Wi ", "F7", 10 * (944 + 278 + 250) / 1000.0},       // Times' own widths, face by face
      {"Wi", "F8", 10 * (1000 + 278) / 1000.0},
      {"Wix", "F9", 10 * (833 + 278 + 444) / 1000.0},
      {"Wiı", "F10", 10 * (889 + 278 + 278) / 1000.0},
      {"x", "F11", 10 * 500 / 1000.0},                      // an unknown name as F1
      {"", "F1", 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(text_advance_width(c.text, c.font, 10), c.width, 1e-9) << c.text << " " << c.font;
}

TEST(WrapTextToWidth, MeasuredLinesAndWordsCutWhereTheyStopFitting) {
  using L = std::vector<std::string>;
  struct Case {
    std::string text;
    const char* font;
    double width;
    L want;
  };
  // In F1 at 10 points "i" is 2.22 points wide and "W" 9.44: thirty narrow letters fit 100
  // points where a count of characters would break them.
  const Case cases[] = {
      {std::string(30, 'i'), "F1", 100, {std::string(30, 'i')}},
      {"WWWW WWWW WWWW", "F1", 100, {"WWWW WWWW", "WWWW"}},
      {std::string(12, 'W'), "F1", 50, {"WWWWW", "WWWWW", "WW"}},
      {"a\n\nb", "F2", 100, {"a", "", "b"}},
      {"   ", "F1", 100, {""}},
      {"\xC3\xBC\xC3\xBC\xC3\xBC", "F1", 6, {"\xC3\xBC", "\xC3\xBC", "\xC3\xBC"}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrap_text_to_width(c.text, c.font, 10, c.width), c.want) << c.text;
  EXPECT_EQ(fit_text("Short", "F2", 10, 100), "Short");
  const std::string cut = fit_text(std::string(200, 'W'), "F2", 10, 100);
  EXPECT_TRUE(cut.ends_with("..."));
  EXPECT_LE(text_advance_width(cut, "F2", 10), 100);
}

TEST(WrapText, CapacityParagraphsAndLongWords) {
  using L = std::vector<std::string>;
  // size 10, width 100: 19 characters per line
  EXPECT_EQ(wrap_text("aaaa bbbb cccc dddd eeee", 10, 100), (L{"aaaa bbbb cccc dddd", "eeee"}));
  // width 10 still allows 8
  EXPECT_EQ(wrap_text("aaaa bbb cc", 10, 10), (L{"aaaa bbb", "cc"}));
  EXPECT_EQ(wrap_text("a\n\nb", 10, 100), (L{"a", "", "b"}));
  EXPECT_EQ(wrap_text("a\n", 10, 100), (L{"a", ""}));
  EXPECT_EQ(wrap_text("   ", 10, 100), (L{""}));
  EXPECT_EQ(wrap_text("", 10, 100), (L{""}));
  EXPECT_EQ(wrap_text("x " + std::string(30, 'w') + " y", 10, 100), (L{"x", std::string(30, 'w'), "y"}));
  EXPECT_EQ(wrap_text("a  \t b\r c", 10, 100), (L{"a b c"}));
  EXPECT_EQ(wrap_text("a b", 10, NAN), (L{"a b"}));
  EXPECT_EQ(wrap_text("a b", 0, 10), (L{"a b"}));
}

TEST(ParseHexRgb, ColoursAndFallback) {
  EXPECT_EQ(parse_hex_rgb("#1e293b"), (Rgb{30 / 255.0, 41 / 255.0, 59 / 255.0}));
  EXPECT_EQ(parse_hex_rgb(" ##1E293B "), (Rgb{30 / 255.0, 41 / 255.0, 59 / 255.0}));
  for (const char* bad : {"#1e293", "#1e29g3", "", "red", "#fff"}) EXPECT_EQ(parse_hex_rgb(bad), kFallbackColor) << bad;
}

// The colours the viewer writes: its swatches, highlight tints and stamp colours.
TEST(ParseCssColour, ViewerForms) {
  struct Case {
    const char* text;
    std::optional<Rgba> colour;
  };
  const Rgb amber{254 / 255.0, 240 / 255.0, 138 / 255.0};
  for (const Case& c : {Case{"#fef08a", Rgba{amber, 1}},
                        Case{" #FEF08A ", Rgba{amber, 1}},
                        Case{"#fe0", Rgba{{1, 238 / 255.0, 0}, 1}},
                        Case{"#fef08a80", Rgba{amber, 128 / 255.0}},
                        Case{"rgba(254, 240, 138, 0.55)", Rgba{amber, 0.55}},
                        Case{"RGB(254,240,138)", Rgba{amber, 1}},
                        Case{"rgb(100%, 0%, 50%)", Rgba{{1, 0, 0.5}, 1}},
                        Case{"rgba(300, -5, 0, 2)", Rgba{{1, 0, 0}, 1}},
                        Case{"transparent", Rgba{{0, 0, 0}, 0}},
                        Case{"red", std::nullopt},
                        Case{"#12345", std::nullopt},
                        Case{"rgb(1, 2)", std::nullopt},
                        Case{"rgba(1, 2, 3, 4, 5)", std::nullopt},
                        Case{"rgb(1, x, 3)", std::nullopt},
                        Case{"", std::nullopt}}) {
    EXPECT_EQ(parse_css_colour(c.text), c.colour) << c.text;
  }
}

TEST(EncodePdfTextString, LiteralOnlyForPrintableAscii) {
  EXPECT_EQ(encode_pdf_text_string("Report (Q1)"), "(Report \\(Q1\\))");
  EXPECT_EQ(encode_pdf_text_string("Aş"), "<FEFF0041015F>");
  EXPECT_EQ(encode_pdf_text_string("a\nb"), "<FEFF0061000A0062>");
}

}  // namespace
}  // namespace velmora_pdf::canvas
