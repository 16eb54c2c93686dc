// Seeded mutations of small archives and XML parts: every outcome is a value or one of the
// container's errors, never a crash or a read outside the input (worth most under the
// sanitizers). The fuzz targets in tools/fuzz explore the same space without a seed.
#include <gtest/gtest.h>

#include <random>

#include "raw_zip.h"
#include "velmora/zipxml/safe_zip.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_zipxml {
namespace {

using testing::RawEntry;

std::vector<std::string> seed_archives() {
  RawEntry zip64("z.xml", "<zip64/>");
  zip64.zip64 = true;
  RawEntry described("d.xml", std::string(3000, 'd'));
  described.data_descriptor = true;
  testing::RawArchiveOptions z64end;
  z64end.zip64_end = true;
  return {
      testing::raw_zip({RawEntry("a.xml", "<a>text &amp; more</a>"), RawEntry("b.bin", "bb", 0)}),
      testing::raw_zip({zip64, described}, z64end),
      testing::raw_zip({RawEntry("mimetype", "application/vnd.oasis.opendocument.text", 0),
                        RawEntry("dir/", "", 0), RawEntry("content.xml", std::string(20000, 'c'))}),
  };
}

void mutate(std::mt19937& rng, std::string& s) {
  if (s.empty()) return;
  std::uniform_int_distribution<std::size_t> at(0, s.size() - 1);
  switch (rng() % 4) {
    case 0:
      s[at(rng)] = static_cast<char>(rng());
      break;
    case 1:
      s.resize(at(rng));
      break;
    case 2: {  // a field driven to an extreme
      const std::size_t p = at(rng);
      for (std::size_t k = p; k < std::min(s.size(), p + 4); ++k) s[k] = (rng() & 1) ? '\xFF' : '\0';
      break;
    }
    default:
      s.insert(at(rng), std::string(1 + rng() % 8, static_cast<char>(rng())));
  }
}

TEST(Mutation, ArchivesOpenOrFailWithAContainerError) {
  std::mt19937 rng(1405);
  const ZipLimits limits{100, 1'000'000, 2'000'000, 250};
  for (const std::string& seed : seed_archives()) {
    for (int i = 0; i < 1500; ++i) {
      std::string bytes = seed;
      for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) mutate(rng, bytes);
      auto r = SafeZipArchive::from_bytes_with_limits(bytes, limits);
      if (r.ok()) {
        std::uint64_t total = 0;
        for (const auto& [name, data] : r->entries()) total += data.size();
        EXPECT_LE(total, limits.max_total_size);
        (void)r->collect_passthrough(std::set<std::string>{});
      } else {
        const auto kind = r.error().kind();
        EXPECT_TRUE(kind == ZipXmlError::Kind::Zip || kind == ZipXmlError::Kind::Io ||
                    kind == ZipXmlError::Kind::LimitExceeded || kind == ZipXmlError::Kind::UnsafePath ||
                    kind == ZipXmlError::Kind::Symlink)
            << r.error().message();
      }
    }
  }
}

TEST(Mutation, XmlPassesEndAndHelpersAcceptEveryEvent) {
  std::mt19937 rng(2903);
  const std::string seed =
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"x\">]><r a='1' b=\"&amp;&#10;\"><![CDATA[c]]>"
      "<!-- k --><x:y z:w='v'/>t&lt;&#x41;&e;<?p i?></r>";
  for (int i = 0; i < 5000; ++i) {
    std::string doc = seed;
    for (int k = 1 + static_cast<int>(rng() % 4); k > 0; --k) mutate(rng, doc);
    XmlReader r(doc);
    std::size_t events = 0;
    for (Event e = r.next(); e.kind != EventKind::Eof; e = r.next()) {
      ASSERT_LE(++events, doc.size() + 1) << "each event consumes input";
      if (e.kind == EventKind::Start || e.kind == EventKind::Empty) {
        (void)xml_utils::get_attr(e.tag, "a");
        (void)e.tag.attributes();
      } else if (e.kind == EventKind::Text) {
        (void)xml_utils::decode_text(e.text);
      } else if (e.kind == EventKind::GeneralRef) {
        (void)xml_utils::decode_general_ref(e.text);
      }
    }
  }
}

}  // namespace
}  // namespace velmora_zipxml
