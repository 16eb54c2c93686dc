#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pdf_fixture.h"
#include "qpdf_fixture.h"
#include "velmora/pdf/sign/sign.h"

namespace velmora_pdf::sign {
namespace {

using namespace testing;

// A two-level page tree: the inner node holds the media box the pages inherit, and /Count
// values that are wrong on purpose (the tree, not /Count, tells the pages).
std::string nested_tree() {
  return pdf_of({"<< /Type /Catalog /Pages 2 0 R >>",
                 "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 40 >>",
                 "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 1 /MediaBox [0 0 200 200] >>",
                 "<< /Type /Page /Parent 3 0 R >>",
                 "<< /Type /Page /Parent 3 0 R >>",
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>"});
}

// A page whose content shows page-like tokens, as a scan of the text would count them.
std::string tokens_in_content() {
  return pdf_of({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>",
                 stream_body("% /Type /Page /Type /Page /Type /Page\n")});
}

std::string with_broken_offsets(std::string pdf) {
  const std::size_t table = pdf.find("0000000000 65535 f");
  for (std::size_t at = pdf.find(" 00000 n", table); at != std::string::npos; at = pdf.find(" 00000 n", at + 1))
    pdf.replace(at - 10, 10, "0000000003");
  return pdf;
}

std::string many_pages(int count) {
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (int i = 0; i < count; ++i) {
    kids += std::to_string(3 + i) + " 0 R ";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>");
  }
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
  return pdf_of(bodies);
}

struct CountCase {
  const char* name;
  std::function<std::string()> file;
  std::uint32_t pages;
};

class PageCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(PageCount, CountsThePageTree) {
  auto counted = count_pdf_pages(GetParam().file());
  ASSERT_TRUE(counted.ok()) << counted.error().message();
  EXPECT_EQ(counted.value(), GetParam().pages);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PageCount,
    ::testing::Values(
        CountCase{"flat", [] { return minimal_pdf(3); }, 3},
        CountCase{"inherited_and_wrong_counts", nested_tree, 3},
        CountCase{"page_tokens_in_content", tokens_in_content, 1},
        CountCase{"object_streams", [] { return rewritten(nested_tree(), {.object_streams = true}); }, 3},
        CountCase{"page_added_by_update",
                  [] {
                    return updated(minimal_pdf(1), {{2, "<< /Type /Pages /Kids [4 0 R 6 0 R] /Count 2 >>"},
                                                    {6, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] >>"}});
                  },
                  2},
        CountCase{"junk_before_header", [] { return pdf_of({"<< /Type /Catalog /Pages 2 0 R >>",
                                                            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                                            "<< /Type /Page /Parent 2 0 R >>"},
                                                           std::string(1000, 'x')); }, 1},
        CountCase{"broken_offsets_rebuilt", [] { return with_broken_offsets(minimal_pdf(2)); }, 2},
        CountCase{"table_missing_trailer_kept",
                  [] {
                    std::string pdf = minimal_pdf(2);
                    return pdf.erase(pdf.find("xref\n"), pdf.find("trailer") - pdf.find("xref\n"));
                  },
                  2},
        CountCase{"empty_user_password", [] { return rewritten(minimal_pdf(2), {.user_password = ""}); }, 2},
        CountCase{"user_password_counts_one", [] { return rewritten(minimal_pdf(2), {.user_password = "u"}); }, 1},
        CountCase{"ten_thousand_pages", [] { return many_pages(10000); }, 10000}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  std::function<std::string()> file;
  const char* message;
};

class PageCountRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(PageCountRefused, NamesTheReason) {
  auto counted = count_pdf_pages(GetParam().file());
  ASSERT_FALSE(counted.ok());
  EXPECT_EQ(counted.error().message().substr(0, std::string(GetParam().message).size()), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PageCountRefused,
    ::testing::Values(
        RefusedCase{"empty", [] { return std::string(); }, "Invalid PDF document: File does not begin with %PDF- header"},
        RefusedCase{"header_after_a_kilobyte", [] { return std::string(1024, ' ') + minimal_pdf(1); },
                    "Invalid PDF document: File does not begin with %PDF- header"},
        RefusedCase{"header_only", [] { return std::string("%PDF-1.7\nnothing else\n"); },
                    "Invalid PDF document: the file cannot be read as PDF ("},
        RefusedCase{"no_trailer_anywhere",
                    [] {
                      std::string pdf = minimal_pdf(2);
                      return pdf.substr(0, pdf.find("xref\n"));
                    },
                    "Invalid PDF document: the file cannot be read as PDF (unable to find trailer"},
        RefusedCase{"no_pages", [] { return pdf_of({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}); },
                    "Invalid PDF document: the file has no pages"},
        RefusedCase{"catalog_without_pages", [] { return pdf_of({"<< /Type /Catalog >>"}); },
                    "Invalid PDF document: the file "}),
    [](const auto& info) { return std::string(info.param.name); });

// Damage that makes readers loop: a cross-reference chain pointing at itself and a page tree
// holding its own root. Both end with an answer.
TEST(PageCount, LoopsEnd) {
  std::string pdf = minimal_pdf(1);
  const std::size_t at = pdf.rfind("startxref\n");
  const std::string prev = pdf.substr(at + 10, pdf.find('\n', at + 10) - at - 10);
  pdf.insert(pdf.rfind(">>\nstartxref"), "/Prev " + prev + " ");
  auto looped = count_pdf_pages(pdf);
  EXPECT_TRUE(!looped.ok() || looped.value() == 1u);

  std::string tree = pdf_of({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 2 0 R] /Count 2 >>",
                             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>"});
  auto counted = count_pdf_pages(tree);
  EXPECT_TRUE(!counted.ok() || counted.value() == 1u);
}

// Page trees that loop back into themselves. Object 2 is the root node; pages carry their
// number as text, and the root holds the media box and resources they inherit.
std::string looped_tree(const std::string& root_kids, const std::string& inner_kids) {
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [" + root_kids + "] /Count 9 /MediaBox [0 0 300 200] /Resources << /Font << /F1 3 0 R >> >> >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Type /Pages /Parent 2 0 R /Kids [" + inner_kids + "] /Count 1 >>"};
  for (int i = 0; i < 3; ++i) {
    bodies.push_back("<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(6 + 2 * i) + " 0 R >>");
    bodies.push_back(stream_body("BT /F1 18 Tf 40 100 Td (Page " + std::string(1, static_cast<char>('A' + i)) + ") Tj ET"));
  }
  return pdf_of(bodies);
}

struct LoopCase {
  const char* name;
  std::string file;
  std::uint32_t pages;  // 0: nothing can be recovered
};

// Pages reachable without the loop are kept in tree order, also those after it; the repaired
// file reads without repair, with the pages, their inherited boxes and their text.
TEST(PageCount, LoopedTreesOpenWithThePagesReachableWithoutTheLoop) {
  const LoopCase cases[] = {
      {"loop_last", looped_tree("5 0 R 4 0 R", "7 0 R 2 0 R"), 2},
      {"pages_after_the_loop", looped_tree("5 0 R 4 0 R 9 0 R", "7 0 R 2 0 R"), 3},
      {"node_holding_itself", looped_tree("5 0 R 4 0 R", "4 0 R 7 0 R"), 2},
      {"root_holding_only_itself", looped_tree("2 0 R", "7 0 R"), 0},
  };
  for (const auto& c : cases) {
    auto read = read_pdf_pages(c.file);
    if (c.pages == 0) {
      ASSERT_FALSE(read.ok()) << c.name;
      EXPECT_NE(read.error().message().find("Loop detected in /Pages structure"), std::string::npos) << c.name << ": " << read.error().message();
      continue;
    }
    ASSERT_TRUE(read.ok()) << c.name << ": " << read.error().message();
    EXPECT_EQ(read.value().pages, c.pages) << c.name;
    ASSERT_TRUE(read.value().repaired.has_value()) << c.name;
    EXPECT_EQ(count_pdf_pages(c.file).value(), c.pages) << c.name;
    const std::string& repaired = *read.value().repaired;
    auto again = read_pdf_pages(repaired);
    ASSERT_TRUE(again.ok()) << c.name;
    EXPECT_EQ(again.value().pages, c.pages) << c.name;
    EXPECT_FALSE(again.value().repaired.has_value()) << c.name;
    QPDF q;
    q.processMemoryFile("repaired", repaired.data(), repaired.size());
    std::vector<QPDFObjectHandle> pages = q.getAllPages();
    for (std::size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(pages[i].getKey("/MediaBox").unparse(), "[ 0 0 300 200 ]") << c.name << " page " << i;
      EXPECT_TRUE(pages[i].getKey("/Resources").isDictionary()) << c.name << " page " << i;
    }
  }
  // A sound file is not rewritten.
  auto sound = read_pdf_pages(minimal_pdf(2));
  ASSERT_TRUE(sound.ok());
  EXPECT_FALSE(sound.value().repaired.has_value());
}

}  // namespace
}  // namespace velmora_pdf::sign
