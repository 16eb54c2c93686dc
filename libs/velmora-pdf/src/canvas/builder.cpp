#include "velmora/pdf/canvas/builder.h"

#include <algorithm>

#include "canvas/deflate.h"
#include "canvas/embedded_font.h"
#include "canvas/fonts.h"
#include "canvas/pdf_number.h"
#include "velmora/pdf/canvas/text.h"

namespace velmora_pdf::canvas {

namespace {

constexpr std::string_view kHeader("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", 15);

// The URI inside a literal string: parentheses and backslashes escaped, bytes beyond ASCII
// kept as percent-encoded UTF-8 (a dropped letter would lead elsewhere), controls dropped.
std::string escape_uri(std::string_view uri) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(uri.size());
  for (char ch : uri) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '(' || c == ')' || c == '\\') {
      out.push_back('\\');
      out.push_back(ch);
    } else if (c >= 32 && c <= 126) {
      out.push_back(ch);
    } else if (c >= 0x80) {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

std::string num(std::size_t n) { return std::to_string(n); }

}  // namespace

std::string PdfBuilder::register_image(PdfImage image) {
  std::string name = "Im" + num(images_.size() + 1);
  images_.emplace_back(name, std::move(image));
  return name;
}

std::string PdfBuilder::build() && {
  if (pages_.empty()) pages_.emplace_back(595.28, 841.89);
  const std::size_t I = images_.size();
  const std::size_t P = pages_.size();
  const std::size_t B = bookmarks_.size();
  const std::size_t O = 10 + I + 2 * P;
  const std::size_t first_link = B > 0 ? O + B + 1 : O;
  std::size_t link_count = 0;
  for (const auto& page : pages_) link_count += page.links().size();
  const bool uses_lira = std::any_of(pages_.begin(), pages_.end(), [](const PdfPage& p) { return p.uses_lira_font(); });
  const std::size_t lira_font = first_link + link_count;
  auto page_object = [&](std::size_t i) { return 10 + I + 2 * i; };

  // The system fonts, in the order the pages first use them, each with every character drawn
  // from it; they come after everything else, so that no other object changes its number.
  struct DocumentFont {
    int face;
    std::vector<std::uint32_t> code_points;
  };
  std::vector<DocumentFont> fonts;
  auto document_font = [&](int face) {
    auto it = std::find_if(fonts.begin(), fonts.end(), [&](const DocumentFont& f) { return f.face == face; });
    return it == fonts.end() ? fonts.size() : static_cast<std::size_t>(it - fonts.begin());
  };
  for (const auto& page : pages_) {
    for (const auto& use : page.font_uses()) {
      const std::size_t k = document_font(use.face);
      if (k == fonts.size()) fonts.push_back({use.face, {}});
      fonts[k].code_points.insert(fonts[k].code_points.end(), use.code_points.begin(), use.code_points.end());
    }
  }
  std::vector<detail::FontCodes> codes(fonts.size());
  for (std::size_t k = 0; k < fonts.size(); ++k) codes[k] = detail::font_codes(std::move(fonts[k].code_points));
  for (auto& page : pages_) {
    page.number_wide_codes([&](int face, std::uint32_t cp) { return detail::code_of(codes[document_font(face)], cp); });
  }
  // The serif faces follow the lira font, only where a page draws with them.
  const bool uses_times = std::any_of(pages_.begin(), pages_.end(), [](const PdfPage& p) { return p.uses_times_fonts(); });
  const std::size_t times_font = lira_font + (uses_lira ? 3 : 0);
  const std::size_t first_font = times_font + (uses_times ? 4 : 0);

  std::vector<std::string_view> contents;
  contents.reserve(P);
  for (const auto& page : pages_) contents.push_back(page.content());
  const std::vector<std::string> compressed = detail::deflate_each_level6(contents);

  std::string out;
  std::size_t expected = 8192 + 400 * (P + B + link_count);
  for (const auto& stream : compressed) expected += stream.size();
  for (const auto& image : images_) expected += image.second.data.size() + 200;
  out.reserve(expected);
  out.append(kHeader);
  std::vector<std::size_t> offsets;
  offsets.reserve(first_link + link_count);
  auto begin = [&](std::size_t number) {
    offsets.push_back(out.size());
    out.append(num(number)).append(" 0 obj\n");
  };
  auto end = [&] { out.append("\nendobj\n"); };
  auto object = [&](std::size_t number, std::string_view body) {
    begin(number);
    out.append(body);
    end();
  };

  if (B > 0) {
    object(1, "<< /Type /Catalog /Pages 2 0 R /Outlines " + num(O) + " 0 R /PageMode /UseOutlines >>");
  } else {
    object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  }
  std::string kids;
  for (std::size_t i = 0; i < P; ++i) kids.append(num(page_object(i))).append(" 0 R ");
  object(2, "<< /Type /Pages /Kids [ " + kids + "] /Count " + num(P) + " >>");
  object(3, detail::kTurkishEncoding);
  for (std::size_t f = 0; f < 5; ++f) {
    object(4 + f, "<< /Type /Font /Subtype /Type1 /BaseFont /" + std::string(detail::kBaseFonts[f]) +
                      " /Encoding 3 0 R >>");
  }
  object(9, "<< /Title " + encode_pdf_text_string(title_) + " /Author " + encode_pdf_text_string(author_) +
                " /Producer (Velmora 1.1.48) >>");

  for (std::size_t k = 0; k < I; ++k) {
    const PdfImage& image = images_[k].second;
    begin(10 + k);
    out.append("<< /Type /XObject /Subtype /Image /Width ").append(num(image.width));
    out.append(" /Height ").append(num(image.height)).append(" /ColorSpace /").append(image.color_space);
    out.append(" /BitsPerComponent 8 /Filter /").append(image.filter);
    out.append(" /Length ").append(num(image.data.size())).append(" >>\nstream\n");
    out.append(image.data).append("\nendstream");
    end();
  }

  std::size_t next_link = first_link;
  for (std::size_t i = 0; i < P; ++i) {
    const PdfPage& page = pages_[i];
    begin(page_object(i));
    out.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ");
    detail::append_fixed_list(out, 2, page.width(), page.height());
    out.append("] /Resources << /Font << /F1 4 0 R /F2 5 0 R /F3 6 0 R /F4 7 0 R /F5 8 0 R");
    if (page.uses_lira_font()) out.append(" /F6 ").append(num(lira_font)).append(" 0 R");
    if (page.uses_times_fonts()) {
      for (std::size_t t = 0; t < 4; ++t) out.append(" /F").append(num(7 + t)).append(" ").append(num(times_font + t)).append(" 0 R");
    }
    for (std::size_t u = 0; u < page.font_uses().size(); ++u) {
      const std::size_t k = document_font(page.font_uses()[u].face);
      out.append(" /E").append(num(u + 1)).append(" ").append(num(first_font + detail::kEmbeddedFontObjects * k)).append(" 0 R");
    }
    out.append(" >>");
    if (!page.images_used().empty()) {
      out.append(" /XObject << ");
      for (const auto& name : page.images_used()) {
        for (std::size_t k = 0; k < I; ++k) {
          if (images_[k].first == name) {
            out.append("/").append(name).append(" ").append(num(10 + k)).append(" 0 R ");
            break;
          }
        }
      }
      out.append(">>");
    }
    out.append(" >>");
    if (!page.links().empty()) {
      out.append(" /Annots [ ");
      for (std::size_t l = 0; l < page.links().size(); ++l) out.append(num(next_link++)).append(" 0 R ");
      out.append("]");
    }
    out.append(" /Contents ").append(num(page_object(i) + 1)).append(" 0 R >>");
    end();

    begin(page_object(i) + 1);
    out.append("<< /Length ").append(num(compressed[i].size())).append(" /Filter /FlateDecode >>\nstream\n");
    out.append(compressed[i]).append("\nendstream");
    end();
  }

  if (B > 0) {
    object(O, "<< /Type /Outlines /First " + num(O + 1) + " 0 R /Last " + num(O + B) +
                  " 0 R /Count " + num(B) + " >>");
    for (std::size_t j = 0; j < B; ++j) {
      std::string body = "<< /Title " + encode_pdf_utf16be_hex(bookmarks_[j].title) + " /Parent " + num(O) + " 0 R";
      if (j > 0) body += " /Prev " + num(O + j) + " 0 R";
      if (j + 1 < B) body += " /Next " + num(O + 2 + j) + " 0 R";
      body += " /Dest [" + num(page_object(std::min(bookmarks_[j].page_index, P - 1))) + " 0 R /Fit] >>";
      object(O + 1 + j, body);
    }
  }

  std::size_t link_number = first_link;
  for (const auto& page : pages_) {
    for (const auto& link : page.links()) {
      std::string body = "<< /Type /Annot /Subtype /Link /Rect [";
      detail::append_fixed_list(body, 2, link.x1, link.y1, link.x2, link.y2);
      if (link.page) {
        body += "] /Border [0 0 0] /Dest [" + num(page_object(std::min(*link.page, P - 1))) + " 0 R /Fit] >>";
      } else {
        body += "] /Border [0 0 0] /A << /S /URI /URI (" + escape_uri(link.uri) + ") >> >>";
      }
      object(link_number++, body);
    }
  }

  auto refs = [](std::size_t first, std::size_t n) {
    std::vector<std::string> out;
    for (std::size_t k = 0; k < n; ++k) out.push_back(num(first + k) + " 0 R");
    return out;
  };
  // The lira font goes last, so that every other object keeps its number.
  if (uses_lira) {
    const auto bodies = detail::lira_font_objects(refs(lira_font, 3));
    for (std::size_t o = 0; o < bodies.size(); ++o) object(lira_font + o, bodies[o]);
  }
  if (uses_times) {
    for (std::size_t t = 0; t < 4; ++t) {
      object(times_font + t, "<< /Type /Font /Subtype /Type1 /BaseFont /" + std::string(detail::kTimesFonts[t]) + " /Encoding 3 0 R >>");
    }
  }

  for (std::size_t k = 0; k < fonts.size(); ++k) {
    const std::size_t number = first_font + detail::kEmbeddedFontObjects * k;
    const auto bodies = detail::embedded_font_objects(fonts[k].face, codes[k], refs(number, detail::kEmbeddedFontObjects));
    for (std::size_t o = 0; o < bodies.size(); ++o) object(number + o, bodies[o]);
  }

  const std::size_t xref = out.size();
  const std::size_t size = offsets.size() + 1;
  out.append("xref\n0 ").append(num(size)).append("\n0000000000 65535 f \n");
  for (std::size_t offset : offsets) {
    const std::string digits = num(offset);
    out.append(digits.size() < 10 ? 10 - digits.size() : 0, '0').append(digits).append(" 00000 n \n");
  }
  out.append("trailer\n<< /Size ").append(num(size)).append(" /Root 1 0 R /Info 9 0 R >>\nstartxref\n");
  out.append(num(xref)).append("\n%%EOF\n");
  return out;
}

}  // namespace velmora_pdf::canvas
