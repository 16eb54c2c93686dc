#include <gtest/gtest.h>

#include <string>

#include "velmora/pdf/sign/sign.h"

namespace velmora_pdf::sign {
namespace {

struct PageCase {
  const char* name;
  std::string text;
  std::uint32_t pages;
};

class PageCount : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageCount, CountsPageTokens) { EXPECT_EQ(count_pdf_pages(GetParam().text), GetParam().pages); }

INSTANTIATE_TEST_SUITE_P(
    Tokens, PageCount,
    ::testing::Values(
        PageCase{"three_pages_one_tree", "/Type /Page /Type /Page\n/Type /Pages /Type /Page>>", 3},
        PageCase{"no_type_counts_one", "%PDF-1.7 nothing here", 1},
        PageCase{"empty_counts_one", "", 1},
        PageCase{"page_label_not_a_page", "/Type /PageL /Type/Page /Type/Page", 2},
        PageCase{"other_excluded_letters", "/Type/PageM /Type/PageS /Type/Pages /Type/Page", 1},
        PageCase{"other_letters_count", "/Type/Pagex /Type/Page/ /Type/Page", 3},
        PageCase{"line_feed_between", "/Type\n/Page /Type\r\n\t/Page", 2},
        PageCase{"page_at_end_of_text", "/Type /Page /Type /Page", 2},
        PageCase{"nul_is_not_space", std::string("/Type\0/Page /Type /Page /Type /Page", 35), 2},
        PageCase{"unicode_space_skipped", "/Type\xC2\xA0/Page /Type\xE3\x80\x80/Page", 2},
        PageCase{"invalid_byte_stops_skip", "/Type\xA0/Page /Type /Page /Type /Page", 2},
        PageCase{"type_after_type", "/Type/Type /Page /Type /Page", 2},
        PageCase{"lower_case_type_ignored", "/type /Page /Type /Page /Type /Page", 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora_pdf::sign
