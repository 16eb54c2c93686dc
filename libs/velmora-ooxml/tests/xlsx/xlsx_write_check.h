// Structural checks every package the xlsx writer gives must pass: a content type per part,
// every internal relationship target present, well-formed XML (xmllint) in every XML part,
// rows ascending and no cell written twice.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "velmora/model/workbook/cell_ref.h"
#include "velmora/ooxml/rels.h"
#include "velmora/zipxml/safe_zip.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_ooxml::xlsx::testing {

inline std::string lower_ext(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Runs xmllint --noout over the XML parts written into one scratch folder; "" when all pass.
inline std::string xmllint_all(const velmora_zipxml::SafeZipArchive& zip) {
  namespace fs = std::filesystem;
  static int serial = 0;
  const fs::path dir = fs::temp_directory_path() / ("velmora-xlsx-lint-" + std::to_string(::getpid()) + "-" +
                                                     std::to_string(serial++));
  fs::create_directories(dir);
  std::string args;
  int k = 0;
  for (const auto& [name, entry] : zip.entries()) {
    const std::string ext = lower_ext(name);
    if (ext != "xml" && ext != "rels") continue;
    const auto bytes = zip.get_bytes(name);
    const fs::path file = dir / (std::to_string(k++) + ".xml");
    std::ofstream(file, std::ios::binary) << *bytes;
    args += " '" + file.string() + "'";
  }
  std::string out;
  if (!args.empty()) {
    FILE* pipe = popen(("xmllint --noout" + args + " 2>&1").c_str(), "r");
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    if (pclose(pipe) != 0 && out.empty()) out = "xmllint failed";
  }
  fs::remove_all(dir);
  return out;
}

inline void check_package(const std::string& bytes) {
  using velmora_zipxml::EventKind;
  auto opened = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(bytes, velmora_zipxml::ZipLimits{});
  ASSERT_TRUE(opened.ok());
  const auto& zip = opened.value();
  const auto types = zip.get_utf8("[Content_Types].xml");
  ASSERT_TRUE(types.ok() && types.value());
  std::set<std::string> defaults, overrides;
  velmora_zipxml::XmlReader reader(*types.value());
  for (auto e = reader.next(); e.kind != EventKind::Eof && e.kind != EventKind::Error; e = reader.next()) {
    if (e.kind != EventKind::Empty) continue;
    if (e.tag.local_name() == "Default") defaults.insert(*velmora_zipxml::xml_utils::get_attr(e.tag, "Extension"));
    if (e.tag.local_name() == "Override") overrides.insert(*velmora_zipxml::xml_utils::get_attr(e.tag, "PartName"));
  }
  for (const auto& [name, entry] : zip.entries()) {
    if (name == "[Content_Types].xml") continue;
    EXPECT_TRUE(defaults.contains(lower_ext(name)) || overrides.contains("/" + name)) << "no content type: " << name;
    if (name.ends_with(".rels")) {
      // "dir/_rels/x.rels" holds targets relative to "dir".
      std::string folder = name.substr(0, name.find("_rels/"));
      if (!folder.empty()) folder.pop_back();
      for (const auto& [id, rel] : rels::parse_rels(*zip.get_utf8(name).value())) {
        if (rel.target_mode) continue;
        const std::string target = rels::resolve_rel_path(folder, rel.target);
        EXPECT_TRUE(zip.entries().contains(target)) << name << " names missing " << target;
      }
    }
  }
  for (const std::string& part : overrides) EXPECT_TRUE(zip.entries().contains(part.substr(1))) << part;
  EXPECT_EQ(xmllint_all(zip), "");
  for (const auto& [name, entry] : zip.entries()) {
    if (!name.starts_with("xl/worksheets/sheet")) continue;
    const std::string text = *zip.get_utf8(name).value();
    velmora_zipxml::XmlReader sheet(text);
    std::uint64_t last_row = 0;
    std::set<std::string> seen;
    for (auto e = sheet.next(); e.kind != EventKind::Eof && e.kind != EventKind::Error; e = sheet.next()) {
      if (e.kind != EventKind::Start && e.kind != EventKind::Empty) continue;
      if (e.tag.local_name() == "row") {
        const std::uint64_t r = std::stoull(*velmora_zipxml::xml_utils::get_attr(e.tag, "r"));
        EXPECT_GT(r, last_row) << name;
        last_row = r;
      } else if (e.tag.local_name() == "c") {
        const std::string ref = *velmora_zipxml::xml_utils::get_attr(e.tag, "r");
        EXPECT_TRUE(seen.insert(ref).second) << name << " repeats " << ref;
        EXPECT_EQ(velmora_model::calc::parse_cell_ref(ref)->row + 1, last_row) << name << " " << ref;
      }
    }
  }
}

}  // namespace velmora_ooxml::xlsx::testing
