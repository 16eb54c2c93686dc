// Source files for the page copying tests: a five-page review file (links inside and out, a text
// field and a check box on page 1, a /Rotate 90 page inherited from its page-tree node, a
// compressed content stream, an offset media box) and a plain n-page file.
#pragma once

#include <zlib.h>

#include <string>
#include <vector>

namespace velmora_pdf::pages::testing {

inline std::string assemble_pdf(const std::vector<std::string>& bodies) {
  std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    std::string digits = std::to_string(offset);
    out += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
  }
  out += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

inline std::string stream_object(const std::string& data, const std::string& extra = "") {
  return "<< /Length " + std::to_string(data.size()) + extra + " >>\nstream\n" + data + "\nendstream";
}

inline std::string text_content(const std::string& word, int x = 72, int y = 760) {
  return "BT /F1 14 Tf " + std::to_string(x) + " " + std::to_string(y) + " Td (" + word + ") Tj ET";
}

inline std::string deflated(const std::string& data) {
  uLongf size = compressBound(data.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()), data.size());
  out.resize(size);
  return out;
}

// Pages say "alphaword", "bravoword", "charlieword", "deltaword", "echoword". Page 1 links to
// page 3 (explicit destination) and to a web address and holds the fields; page 3 sits under a
// second page-tree node with /Rotate 90; page 4's content is compressed and its box is offset.
inline std::string review_pdf() {
  // 1 catalog, 2 root pages, 3 font, 4-8 pages, 9-13 contents, 14 inner pages node,
  // 15 internal link, 16 web link, 17 text field, 18 check box.
  std::vector<std::string> b;
  b.push_back("<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [17 0 R 18 0 R] >> >>");
  b.push_back("<< /Type /Pages /Kids [4 0 R 5 0 R 14 0 R 7 0 R 8 0 R] /Count 5 /Resources << /Font << /F1 3 0 R >> >> /MediaBox [0 0 595 842] >>");
  b.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  b.push_back("<< /Type /Page /Parent 2 0 R /Contents 9 0 R /Annots [15 0 R 16 0 R 17 0 R 18 0 R] >>");
  b.push_back("<< /Type /Page /Parent 2 0 R /Contents 10 0 R >>");
  b.push_back("<< /Type /Page /Parent 14 0 R /Contents 11 0 R >>");
  b.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [100 100 695 942] /Contents 12 0 R >>");
  b.push_back("<< /Type /Page /Parent 2 0 R /Contents 13 0 R >>");
  b.push_back(stream_object(text_content("alphaword")));
  b.push_back(stream_object(text_content("bravoword")));
  b.push_back(stream_object(text_content("charlieword")));
  b.push_back(stream_object(deflated(text_content("deltaword", 172, 860)), " /Filter /FlateDecode"));
  b.push_back(stream_object(text_content("echoword")));
  b.push_back("<< /Type /Pages /Parent 2 0 R /Kids [6 0 R] /Count 1 /Rotate 90 >>");
  b.push_back("<< /Type /Annot /Subtype /Link /Rect [72 600 272 620] /Border [0 0 0] /Dest [6 0 R /XYZ 0 842 0] >>");
  b.push_back("<< /Type /Annot /Subtype /Link /Rect [72 560 272 580] /Border [0 0 0] /A << /S /URI /URI (https://example.org/docs) >> >>");
  b.push_back("<< /Type /Annot /Subtype /Widget /FT /Tx /T (fullName) /V (Ada) /Rect [72 440 292 464] /F 4 /P 4 0 R /DA (/F1 12 Tf 0 g) >>");
  b.push_back("<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /Rect [72 400 90 418] /F 4 /P 4 0 R /V /Off /AS /Off >>");
  return assemble_pdf(b);
}

// n pages of 300 x 200 points, page i saying "Plain page {i}".
inline std::string plain_pdf(int n) {
  std::vector<std::string> b{"<< /Type /Catalog /Pages 2 0 R >>", "",
                             "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  std::string kids;
  for (int i = 0; i < n; ++i) {
    const int page = 4 + 2 * i;
    kids += std::to_string(page) + " 0 R ";
    b.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                std::to_string(page + 1) + " 0 R >>");
    b.push_back(stream_object(text_content("Plain page " + std::to_string(i + 1), 20, 100)));
  }
  b[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>";
  return assemble_pdf(b);
}

// Three plain pages under an outline: "Part A" (open, page 1) holding "A.1" (page 2 by a named
// destination) and "A.2" (page 3 by a go-to action); "Web" (a web address); "Closed" (closed,
// no destination of its own) holding "C.1" (page 3). Page 1 links to named places: page 2 by
// /Dest and by a go-to action (the name tree), page 3 by a name of the older /Dests dictionary.
inline std::string outlined_pdf() {
  std::string plain = plain_pdf(3);
  // Objects 1-9 are plain_pdf's; the catalog is rewritten with the outline and names.
  std::vector<std::string> b{"<< /Type /Catalog /Pages 2 0 R /Outlines 10 0 R /Names << /Dests 17 0 R >> /Dests 21 0 R >>",
                             "<< /Type /Pages /Kids [4 0 R 6 0 R 8 0 R] /Count 3 >>",
                             "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  for (int i = 0; i < 3; ++i) {
    const int page = 4 + 2 * i;
    b.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                std::to_string(page + 1) + " 0 R" + (i == 0 ? " /Annots [18 0 R 19 0 R 20 0 R]" : "") + " >>");
    b.push_back(stream_object(text_content("Plain page " + std::to_string(i + 1), 20, 100)));
  }
  b.push_back("<< /Type /Outlines /First 11 0 R /Last 15 0 R /Count 5 >>");
  b.push_back("<< /Title (Part A) /Parent 10 0 R /Next 14 0 R /First 12 0 R /Last 13 0 R /Count 2 /Dest [4 0 R /XYZ 0 200 0] /C [1 0 0] /F 2 >>");
  b.push_back("<< /Title (A.1) /Parent 11 0 R /Next 13 0 R /Dest (second) >>");
  b.push_back("<< /Title (A.2) /Parent 11 0 R /Prev 12 0 R /A << /S /GoTo /D [8 0 R /Fit] >> >>");
  b.push_back("<< /Title (Web) /Parent 10 0 R /Prev 11 0 R /Next 15 0 R /A << /S /URI /URI (https://example.org/) >> >>");
  b.push_back("<< /Title (Closed) /Parent 10 0 R /Prev 14 0 R /First 16 0 R /Last 16 0 R /Count -1 >>");
  b.push_back("<< /Title (C.1) /Parent 15 0 R /Dest [8 0 R /Fit] >>");
  b.push_back("<< /Names [(second) [6 0 R /FitH 150]] >>");
  b.push_back("<< /Type /Annot /Subtype /Link /Rect [20 20 80 40] /Dest (second) >>");
  b.push_back("<< /Type /Annot /Subtype /Link /Rect [20 50 80 70] /A << /S /GoTo /D (second) >> >>");
  b.push_back("<< /Type /Annot /Subtype /Link /Rect [20 80 80 100] /Dest /third >>");
  b.push_back("<< /third << /D [8 0 R /Fit] >> >>");
  return assemble_pdf(b);
}

}  // namespace velmora_pdf::pages::testing
