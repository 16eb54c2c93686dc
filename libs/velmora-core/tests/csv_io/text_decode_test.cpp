#include "velmora/core/text_decode.h"

#include <gtest/gtest.h>

namespace velmora_core::csv_io {
namespace {

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::string text;
  std::string_view label;
};

class DecodeSmartText : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeSmartText, GivesTextAndLabel) {
  const DecodeCase& c = GetParam();
  DecodedText decoded = decode_smart_text(c.bytes);
  EXPECT_EQ(decoded.text, c.text);
  EXPECT_EQ(decoded.label, c.label);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeSmartText,
    ::testing::Values(
        DecodeCase{"empty", "", "", kLabelUtf8},
        DecodeCase{"utf8", "a\xC4\x9F", "a\xC4\x9F", kLabelUtf8},
        DecodeCase{"utf8_mark", "\xEF\xBB\xBF" "a;b", "a;b", kLabelUtf8Bom},
        DecodeCase{"mark_only", "\xEF\xBB\xBF", "", kLabelUtf8Bom},
        // A mark before malformed bytes: one replacement per malformed sequence.
        DecodeCase{"mark_then_malformed", "\xEF\xBB\xBF" "a\xFD" "b\xE2\x82", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD",
                   kLabelUtf8Lossy},
        // FD is the dotless i, D0 G with breve, DD capital I with dot, 80 the euro sign.
        DecodeCase{"windows_1254", "\xFD\xD0\xDD\x80", "\xC4\xB1\xC4\x9E\xC4\xB0\xE2\x82\xAC",
                   kLabelWindows1254},
        DecodeCase{"windows_1254_undefined_slot", "\xFD\x8E", "\xC4\xB1\xC2\x8E", kLabelWindows1254},
        // Without a letter only Turkish has, single bytes are western: "café", "naïve", "€ 5",
        // "Žar", and the Icelandic "þú" beside a Turkish "ı" stays Turkish.
        DecodeCase{"windows_1252_cafe", "caf\xE9;na\xEFve;\x80 5", "caf\xC3\xA9;na\xC3\xAFve;\xE2\x82\xAC 5",
                   kLabelWindows1252},
        DecodeCase{"windows_1252_z_caron", "\x8E" "ar \x9E", "\xC5\xBD" "ar \xC5\xBE", kLabelWindows1252},
        // UTF-16 under its mark is not Turkish text: it gets a label without "Windows-1254".
        DecodeCase{"utf16_le", std::string("\xFF\xFE" "a\0\x1F\x01", 6), "a\xC4\x9F", kLabelUtf8Bom},
        DecodeCase{"utf16_be", std::string("\xFE\xFF\0a\xD8\x3D\xDE\x00", 8), "a\xF0\x9F\x98\x80",
                   kLabelUtf8Bom},
        DecodeCase{"utf16_lone_surrogate_and_odd_byte", std::string("\xFF\xFE\x00\xD8" "a", 5),
                   "\xEF\xBF\xBD\xEF\xBF\xBD", kLabelUtf8Bom}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeSmartText, OnlyWindows1254IsLabelledAsTurkish) {
  EXPECT_TRUE(is_windows_1254_label(kLabelWindows1254));
  EXPECT_FALSE(is_windows_1254_label(kLabelUtf8));
  EXPECT_FALSE(is_windows_1254_label(kLabelUtf8Bom));
  EXPECT_FALSE(is_windows_1254_label(kLabelUtf8Lossy));
  EXPECT_FALSE(is_windows_1254_label(kLabelWindows1252));
}

}  // namespace
// Bytes that a file in each encoding holds, and the encoding a save over it must write.
TEST(TextEncoding, SniffedAndWrittenBack) {
  const struct {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
  } cases[] = {
      {"empty", "", TextEncoding::Utf8},
      {"utf8", "a\xC4\x9F", TextEncoding::Utf8},
      {"utf8_mark", "\xEF\xBB\xBF" "a\xC4\x9F", TextEncoding::Utf8Bom},
      {"utf16_le", std::string("\xFF\xFE" "a\0\x1F\x01", 6), TextEncoding::Utf16Le},
      {"utf16_be_pair", std::string("\xFE\xFF\0a\xD8\x3D\xDE\x00", 8), TextEncoding::Utf16Be},
      {"windows_1254", "\xFD\xD0\xDD\x80 x", TextEncoding::Windows1254},
      {"windows_1252", "caf\xE9 \x8E\x80", TextEncoding::Windows1252},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sniff_text_encoding(c.bytes), c.encoding);
    EXPECT_EQ(encode_text(decode_smart_text(c.bytes).text, c.encoding), c.bytes);
  }
  // The head of a long UTF-8 file may end inside a character: still UTF-8, not Windows text.
  for (std::string head : {"ab\xC4", "ab\xE2\x82", "ab\xF0\x9F\x98"}) {
    EXPECT_EQ(sniff_text_encoding(head), TextEncoding::Utf8) << head.size();
  }
  EXPECT_EQ(sniff_text_encoding("ab\xC4x"), TextEncoding::Windows1252);
  EXPECT_EQ(sniff_text_encoding("ab\xFDx"), TextEncoding::Windows1254);
  // Windows-1254 cannot hold a CJK character: marked UTF-8 keeps it.
  EXPECT_EQ(encode_text("\xC5\x9E\xE6\x97\xA5", TextEncoding::Windows1254), "\xEF\xBB\xBF\xC5\x9E\xE6\x97\xA5");
}

}  // namespace velmora_core::csv_io
