// A document LibreOffice wrote in one family (OpenDocument or OOXML), read and saved in the other,
// holds no entry of the first family: no Configurations2/, Thumbnails/, settings.xml or styles.xml
// at the root of an OOXML package, no word/, xl/, ppt/ or relationship parts in an OpenDocument
// one. Needs soffice (label interop).
#include <gtest/gtest.h>

#include <functional>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/model/common/package_family.h"
#include "velmora/odf/odp.h"
#include "velmora/odf/ods.h"
#include "velmora/odf/odt.h"
#include "velmora/ooxml/docx_reader.h"
#include "velmora/ooxml/docx_writer.h"
#include "velmora/ooxml/pptx_reader.h"
#include "velmora/ooxml/pptx_writer.h"
#include "velmora/ooxml/xlsx_reader.h"
#include "velmora/ooxml/xlsx_writer.h"
#include "velmora/zipxml/safe_zip.h"

namespace {

using namespace velmora_odf::interop;
using velmora_model::common::is_odf_package_part;
using velmora_model::common::is_ooxml_package_part;

const fs::path kSource = VELMORA_SOURCE_DIR;

// Reads bytes of one format and writes them in another; empty when either step failed.
template <class Read, class Write>
std::function<std::string(const std::string&)> resave(Read read, Write write) {
  return [=](const std::string& bytes) -> std::string {
    auto doc = read(bytes);
    if (!doc.ok()) return {};
    auto saved = write(doc.value());
    return saved.ok() ? saved.value() : std::string();
  };
}

struct Pair {
  std::string source;     // flat file LibreOffice starts from
  std::string original;   // what LibreOffice writes it as ("odt", "docx:…")
  std::string extension;  // of the original
  bool from_odf;
  std::function<std::string(const std::string&)> to_other;
};

std::vector<std::string> entries(const std::string& bytes) {
  std::vector<std::string> out;
  auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(bytes, velmora_zipxml::ZipLimits{});
  if (!archive.ok()) return out;
  for (const auto& [name, bytes] : archive.value().entries()) out.push_back(name);
  return out;
}

TEST(PackageInterop, ASaveInTheOtherFamilyHoldsNoEntryOfTheFirst) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  namespace odt = velmora_odf::odt;
  namespace ods = velmora_odf::ods;
  namespace odp = velmora_odf::odp;
  namespace docx = velmora_ooxml::docx;
  namespace xlsx = velmora_ooxml::xlsx;
  namespace pptx = velmora_ooxml::pptx;
  auto read_ods = [](const std::string& b) { return ods::read_ods(b); };
  auto read_xlsx = [](const std::string& b) { return xlsx::read_xlsx(b); };
  auto read_odt = [](const std::string& b) { return odt::read_odt(b); };
  auto read_docx = [](const std::string& b) { return docx::read_docx(b); };
  auto read_odp = [](const std::string& b) { return odp::read_odp(b); };
  auto read_pptx = [](const std::string& b) { return pptx::read_pptx(b); };
  auto write_xlsx = [](const auto& wb) { return xlsx::write_xlsx(wb); };
  const std::vector<Pair> pairs = {
      {"tests/interop/text/notes.fodt", "odt", ".odt", true, resave(read_odt, docx::write_docx)},
      {"tests/interop/text/notes.fodt", "docx:MS Word 2007 XML", ".docx", false, resave(read_docx, odt::write_odt)},
      {"libs/velmora-odf/tests/ods/fixtures/lo_mixed.fods", "ods", ".ods", true, resave(read_ods, write_xlsx)},
      {"libs/velmora-odf/tests/ods/fixtures/lo_mixed.fods", "xlsx:Calc MS Excel 2007 XML", ".xlsx", false,
       resave(read_xlsx, ods::write_ods)},
      {"libs/velmora-odf/tests/odp/fixtures/lo_deck.fodp", "odp", ".odp", true, resave(read_odp, pptx::write_pptx)},
      {"libs/velmora-odf/tests/odp/fixtures/lo_deck.fodp", "pptx:Impress MS PowerPoint 2007 XML", ".pptx", false,
       resave(read_pptx, odp::write_odp)},
  };
  const fs::path dir = scratch("package");
  for (const Pair& p : pairs) {
    const fs::path source = kSource / p.source;
    fs::copy_file(source, dir / source.filename(), fs::copy_options::overwrite_existing);
    ASSERT_TRUE(convert(dir, p.original, {source.filename().string()})) << p.original;
    const std::string original = slurp(dir / "out" / (source.stem().string() + p.extension));
    ASSERT_FALSE(original.empty()) << p.original;
    // The original holds entries the other family must not receive.
    const auto own = entries(original);
    const auto foreign_in_original = std::count_if(own.begin(), own.end(), [&](const std::string& e) {
      return p.from_odf ? !is_ooxml_package_part(e) && e != "mimetype" : !is_odf_package_part(e);
    });
    EXPECT_GT(foreign_in_original, 0) << p.original;
    const std::string saved = p.to_other(original);
    ASSERT_FALSE(saved.empty()) << p.original;
    for (const std::string& e : entries(saved)) {
      if (p.from_odf) {
        EXPECT_FALSE(is_odf_package_part(e) && e != "[Content_Types].xml") << p.original << " gave " << e;
      } else {
        EXPECT_FALSE(is_ooxml_package_part(e)) << p.original << " gave " << e;
      }
    }
  }
  fs::remove_all(dir);
}

}  // namespace
