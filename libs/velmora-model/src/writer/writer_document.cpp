#include "velmora/model/writer/writer_document.h"

namespace velmora_model::writer {

std::string_view text_align_name(TextAlign align) {
  switch (align) {
    case TextAlign::left: return "left";
    case TextAlign::center: return "center";
    case TextAlign::right: return "right";
    case TextAlign::justify: return "justify";
  }
  return "left";
}

namespace {

std::string folded(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

bool is_code_face(std::string_view face) {
  static constexpr std::string_view kFaces[] = {
      "courier new",  "courier",          "liberation mono", "dejavu sans mono", "consolas",
      "lucida console", "menlo",          "monaco",          "source code pro",  "noto sans mono",
      "noto mono",    "ubuntu mono",      "cascadia code",   "cascadia mono",    "fira mono",
      "fira code",    "andale mono",      "cousine",         "inconsolata",      "jetbrains mono",
      "roboto mono",  "sf mono",          "monospace",       "freemono",         "nimbus mono ps",
      "nimbus mono l", "bitstream vera sans mono", "droid sans mono", "pt mono", "ibm plex mono"};
  const std::string f = folded(face);
  for (std::string_view known : kFaces) {
    if (f == known) return true;
  }
  return false;
}

bool is_code_style_name(std::string_view name) {
  static constexpr std::string_view kNames[] = {"source text",     "html code",       "html keyboard",
                                                "html typewriter", "html sample",     "preformatted text",
                                                "html preformatted", "verbatim char"};
  const std::string n = folded(name);
  for (std::string_view known : kNames) {
    if (n == known) return true;
  }
  return false;
}

WriterDocument WriterDocument::blank(std::string_view title) {
  WriterDocument doc;
  doc.metadata.title = std::string(title);
  doc.footer.show_page_number = true;
  WriterBlock::Paragraph paragraph;
  paragraph.runs.push_back(InlineNode{InlineNode::Text{}});
  doc.blocks.push_back(WriterBlock{std::move(paragraph)});
  return doc;
}

}  // namespace velmora_model::writer
