// Small PDF files for the seal, annotation and page tests, written here so that each shows one
// thing: numbered objects with a correct cross-reference table, updates appended to them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace velmora_pdf::sign::testing {

inline std::string xref_entry(std::size_t offset) {
  std::string digits = std::to_string(offset);
  return std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
}

// Objects 1, 2, ... with the given bodies, the catalog being object 1; `junk` goes in front of
// the header, and the offsets count from the header as readers count them.
inline std::string pdf_of(const std::vector<std::string>& bodies, const std::string& junk = "") {
  std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
  }
  std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) out += xref_entry(offset);
  out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return junk + out;
}

// `file` with an update that writes the objects (number, body) and points back at its last
// section.
inline std::string updated(const std::string& file, const std::vector<std::pair<int, std::string>>& objects) {
  const std::size_t at = file.rfind("startxref\n");
  const std::string prev = file.substr(at + 10, file.find('\n', at + 10) - at - 10);
  const std::size_t size_at = file.rfind("/Size ");
  int size = std::stoi(file.substr(size_at + 6));
  std::string out = file;
  std::string table = "xref\n";
  for (const auto& [number, body] : objects) {
    table += std::to_string(number) + " 1\n" + xref_entry(out.size());
    out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    size = std::max(size, number + 1);
  }
  const std::size_t xref = out.size();
  out += table + "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R /Prev " + prev + " >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// A content stream object's body.
inline std::string stream_body(const std::string& data) {
  return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// One text line per page, under a flat page tree: catalog, pages, font, then page and content
// for each page.
inline std::string minimal_pdf(int pages = 2) {
  std::vector<std::string> bodies;
  bodies.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (int i = 0; i < pages; ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
  bodies.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  bodies.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (int i = 0; i < pages; ++i) {
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /Font << /F1 3 0 R >> >> "
                     "/Contents " + std::to_string(5 + 2 * i) + " 0 R >>");
    bodies.push_back(stream_body("BT /F1 18 Tf 40 100 Td (Page " + std::to_string(i + 1) + " text) Tj ET"));
  }
  return pdf_of(bodies);
}

}  // namespace velmora_pdf::sign::testing
