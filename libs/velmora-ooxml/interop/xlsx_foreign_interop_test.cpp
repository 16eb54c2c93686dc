// Workbooks in the forms other programs write (rows and cells without numbers, built-in
// number formats, the 1904 date system, phonetic guides, error constants, table references,
// chart sheets) opened and saved again: LibreOffice shows every sheet we kept as it shows the
// original, and python3-openpyxl reads the same cells from both.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/ooxml/xlsx_reader.h"
#include "velmora/ooxml/xlsx_writer.h"
#include "velmora/zipxml/zip_builder.h"

namespace velmora_ooxml::xlsx {
namespace {

namespace fs = std::filesystem;

using interop::quote;
using interop::read_file;
using interop::run;
using interop::write_file;

const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

struct SheetPart {
  std::string name;
  std::string body;  // the worksheet's children; a chart sheet when it starts with "<chartsheet"
};

struct Fixture {
  std::string stem;
  std::vector<SheetPart> sheets;
  std::string workbook_pr;                                 // e.g. "<workbookPr date1904=\"1\"/>"
  std::vector<std::string> shared_strings;                 // <si> bodies
  std::vector<int> formats;                                // numFmtId of cellXfs 1..n (0 is General)
  std::vector<std::pair<std::string, std::string>> extra;  // further parts
  std::map<std::string, std::string> sheet_rels;           // sheet index ("1") -> rels body
  std::string workbook_after_sheets;                       // e.g. "<externalReferences>...</externalReferences>"
  std::string workbook_rels;                               // further relationships of the workbook
  // What our save's first worksheet holds, for a sheet LibreOffice cannot show from our save.
  std::string saved_sheet_holds;
};

std::string package(const Fixture& f) {
  std::string types = kDecl + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                              "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                              "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                              "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                              "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
  std::string sheets, rels = kDecl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  velmora_zipxml::zip_builder::ZipBuilder zip;
  for (std::size_t i = 0; i < f.sheets.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    const bool chart = f.sheets[i].body.starts_with("<chartsheet");
    const std::string path = chart ? "chartsheets/sheet" + n + ".xml" : "worksheets/sheet" + n + ".xml";
    sheets += "<sheet name=\"" + f.sheets[i].name + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + kRel + (chart ? "/chartsheet" : "/worksheet") +
            "\" Target=\"" + path + "\"/>";
    types += "<Override PartName=\"/xl/" + path + "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml." +
             (chart ? "chartsheet" : "worksheet") + "+xml\"/>";
    const std::string xml = chart ? kDecl + f.sheets[i].body
                                  : kDecl + "<worksheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel + "\">" + f.sheets[i].body +
                                        "</worksheet>";
    EXPECT_TRUE(zip.add_bytes("xl/" + path, xml).ok());
    if (const auto r = f.sheet_rels.find(n); r != f.sheet_rels.end()) {
      const std::string folder = chart ? "xl/chartsheets/_rels/" : "xl/worksheets/_rels/";
      EXPECT_TRUE(zip.add_bytes(folder + "sheet" + n + ".xml.rels",
                                kDecl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                                    r->second + "</Relationships>")
                      .ok());
    }
  }
  const std::size_t n = f.sheets.size();
  rels += "<Relationship Id=\"rId" + std::to_string(n + 1) + "\" Type=\"" + kRel + "/styles\" Target=\"styles.xml\"/>";
  rels += "<Relationship Id=\"rId" + std::to_string(n + 2) + "\" Type=\"" + kRel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
  rels += f.workbook_rels + "</Relationships>";
  std::string xfs = "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
  for (int id : f.formats) {
    xfs += "<xf numFmtId=\"" + std::to_string(id) + "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
  }
  const std::string styles = kDecl + "<styleSheet xmlns=\"" + kMain + "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
                             "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
                             "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                             "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
                             "<cellXfs count=\"" + std::to_string(f.formats.size() + 1) + "\">" + xfs + "</cellXfs></styleSheet>";
  std::string sst = kDecl + "<sst xmlns=\"" + kMain + "\" count=\"" + std::to_string(f.shared_strings.size()) + "\">";
  for (const std::string& si : f.shared_strings) sst += "<si>" + si + "</si>";
  sst += "</sst>";
  for (const auto& [name, bytes] : f.extra) {
    EXPECT_TRUE(zip.add_bytes(name, bytes).ok());
    if (name.ends_with(".xml") && name.find("tables/") != std::string::npos) {
      types += "<Override PartName=\"/" + name + "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml\"/>";
    }
    if (name.ends_with(".xml") && name.find("externalLinks/") != std::string::npos) {
      types += "<Override PartName=\"/" + name + "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml\"/>";
    }
  }
  types += "</Types>";
  EXPECT_TRUE(zip.add_bytes("[Content_Types].xml", types).ok());
  EXPECT_TRUE(zip.add_bytes("_rels/.rels", kDecl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                                    "<Relationship Id=\"rId1\" Type=\"" + kRel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>")
                  .ok());
  EXPECT_TRUE(zip.add_bytes("xl/workbook.xml", kDecl + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel + "\">" + f.workbook_pr +
                                                   "<sheets>" + sheets + "</sheets>" + f.workbook_after_sheets + "</workbook>")
                  .ok());
  EXPECT_TRUE(zip.add_bytes("xl/_rels/workbook.xml.rels", rels).ok());
  EXPECT_TRUE(zip.add_bytes("xl/styles.xml", styles).ok());
  EXPECT_TRUE(zip.add_bytes("xl/sharedStrings.xml", sst).ok());
  auto bytes = std::move(zip).finish();
  EXPECT_TRUE(bytes.ok());
  return bytes.ok() ? std::move(bytes).value() : std::string();
}

std::vector<Fixture> fixtures() {
  std::vector<Fixture> all;
  // Rows and cells without numbers follow the ones before them.
  all.push_back({"positions",
                 {{"Data", "<sheetData><row><c><v>1</v></c><c t=\"inlineStr\"><is><t>b</t></is></c><c><v>3</v></c></row>"
                           "<row><c><v>4</v></c></row><row r=\"6\"><c r=\"C6\"><v>5</v></c><c><v>6</v></c></row>"
                           "<row><c r=\"B7\"><v>7</v></c><c><f>B7*2</f><v>14</v></c></row></sheetData>"}}});
  // Built-in number formats by id, dates and times among them; 14 and 22 differ by locale
  // between programs, so they are left to openpyxl.
  {
    Fixture f{"formats", {{"Formats", ""}}};
    f.formats = {1, 2, 3, 4, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 37, 38, 45, 46, 47, 48, 49};
    std::string row;
    const char* cols = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (std::size_t i = 0; i < f.formats.size(); ++i) {
      const std::string value = f.formats[i] == 49 ? "<c r=\"" + std::string(1, cols[i]) + "1\" s=\"" + std::to_string(i + 1) + "\" t=\"inlineStr\"><is><t>x7</t></is></c>"
                                                   : "<c r=\"" + std::string(1, cols[i]) + "1\" s=\"" + std::to_string(i + 1) + "\"><v>40575.5625</v></c>";
      row += value;
    }
    f.sheets[0].body = "<sheetData><row r=\"1\">" + row + "</row><row r=\"2\"><c r=\"A2\" s=\"10\"><v>-1234.5</v></c>"
                       "<c r=\"B2\" s=\"4\"><v>-1234.5</v></c><c r=\"C2\" s=\"17\"><v>1.75</v></c></row></sheetData>";
    all.push_back(std::move(f));
  }
  // Serials counted from 1904: dates move, plain numbers do not.
  {
    Fixture f{"dates1904", {{"Dates", "<sheetData><row r=\"1\"><c r=\"A1\" s=\"1\"><v>39113</v></c><c r=\"B1\" s=\"2\"><v>39113.75</v></c>"
                                      "<c r=\"C1\"><v>39113</v></c><c r=\"D1\" s=\"3\"><v>0.25</v></c><c r=\"E1\" s=\"1\"><f>A1+1</f><v>39114</v></c></row></sheetData>"}}};
    f.workbook_pr = "<workbookPr date1904=\"1\"/>";
    f.formats = {15, 16, 20};
    all.push_back(std::move(f));
  }
  // Phonetic guides and error constants.
  {
    Fixture f{"texts", {{"Texts", "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                                  "<c r=\"C1\" t=\"inlineStr\"><is><r><t>名</t></r><rPh sb=\"0\" eb=\"1\"><t>ナ</t></rPh><r><t>前</t></r></is></c></row>"
                                  "<row r=\"2\"><c r=\"A2\" t=\"e\"><v>#N/A</v></c><c r=\"B2\" t=\"e\"><v>#DIV/0!</v></c><c r=\"C2\" t=\"e\"><v>#REF!</v></c>"
                                  "<c r=\"D2\" t=\"e\"><v>#NULL!</v></c><c r=\"E2\" t=\"e\"><v>#VALUE!</v></c></row></sheetData>"}}};
    f.shared_strings = {"<r><t>豊</t></r><rPh sb=\"0\" eb=\"1\"><t>トヨ</t></rPh><r><t>田</t></r><phoneticPr fontId=\"0\" type=\"noConversion\"/>",
                        "<t>東京</t><rPh sb=\"0\" eb=\"2\"><t>トウキョウ</t></rPh>"};
    all.push_back(std::move(f));
  }
  // A formula the engine does not read keeps its cached value; a chart sheet stays out.
  {
    Fixture f{"tables", {{"Sales", "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Item</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><t>Amount</t></is></c></row>"
                                   "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>a</t></is></c><c r=\"B2\"><v>10</v></c></row>"
                                   "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>b</t></is></c><c r=\"B3\"><v>20</v></c>"
                                   "<c r=\"D3\"><f>SUM(Table1[Amount])</f><v>30</v></c></row></sheetData>"
                                   "<tableParts count=\"1\"><tablePart r:id=\"rId1\"/></tableParts>"},
                         {"Chart", "<chartsheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel + "\"><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
                                   "<drawing r:id=\"rId1\"/></chartsheet>"}}};
    f.sheet_rels["1"] = "<Relationship Id=\"rId1\" Type=\"" + kRel + "/table\" Target=\"../tables/table1.xml\"/>";
    f.sheet_rels["2"] = "<Relationship Id=\"rId1\" Type=\"" + kRel + "/drawing\" Target=\"../drawings/drawing1.xml\"/>";
    // The table's definition is not kept, so LibreOffice no longer reads the reference; the
    // formula and its value go back as they came.
    f.saved_sheet_holds = "<f>SUM(Table1[Amount])</f><v>30</v>";
    f.extra = {{"xl/drawings/drawing1.xml", kDecl + "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\"/>"},
               {"xl/tables/table1.xml", kDecl + "<table xmlns=\"" + kMain + "\" id=\"1\" name=\"Table1\" displayName=\"Table1\" ref=\"A1:B3\">"
                                                 "<autoFilter ref=\"A1:B3\"/><tableColumns count=\"2\"><tableColumn id=\"1\" name=\"Item\"/>"
                                                 "<tableColumn id=\"2\" name=\"Amount\"/></tableColumns></table>"}};
    all.push_back(std::move(f));
  }
  // A reference into another workbook keeps the value the file cached, and the link goes back.
  {
    Fixture f{"external", {{"Links", "<sheetData><row r=\"1\"><c r=\"A1\"><f>[1]Sheet1!A1</f><v>7</v></c><c r=\"B1\"><f>A1*2</f><v>14</v></c>"
                                     "<c r=\"C1\"><f>SUM([1]Sheet1!A1:A2)</f><v>9</v></c></row></sheetData>"}}};
    f.workbook_after_sheets = "<externalReferences><externalReference r:id=\"rIdExt\"/></externalReferences>";
    f.workbook_rels = "<Relationship Id=\"rIdExt\" Type=\"" + kRel + "/externalLink\" Target=\"externalLinks/externalLink1.xml\"/>";
    f.extra = {{"xl/externalLinks/externalLink1.xml",
                kDecl + "<externalLink xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel + "\"><externalBook r:id=\"rId1\"><sheetNames>"
                        "<sheetName val=\"Sheet1\"/></sheetNames><sheetDataSet><sheetData sheetId=\"0\"><row r=\"1\"><cell r=\"A1\">"
                        "<v>7</v></cell></row><row r=\"2\"><cell r=\"A2\"><v>2</v></cell></row></sheetData></sheetDataSet>"
                        "</externalBook></externalLink>"},
               {"xl/externalLinks/_rels/externalLink1.xml.rels",
                kDecl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                        "Id=\"rId1\" Type=\"" + kRel + "/externalLinkPath\" Target=\"other.xlsx\" TargetMode=\"External\"/>"
                        "</Relationships>"}};
    all.push_back(std::move(f));
  }
  return all;
}

// CSV texts of every sheet of the files as LibreOffice shows them, by "<stem>-<sheet>".
std::map<std::string, std::string> libreoffice_csv(const fs::path& dir, const std::vector<fs::path>& files) {
  const fs::path out = dir / "csv";
  fs::create_directories(out);
  std::string args;
  for (const fs::path& f : files) args += " " + quote(f);
  int status = -1;
  const std::string log = run("soffice -env:UserInstallation=file://" + (dir / "profile").string() +
                                  " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true,"
                                  "false,false,-1' --outdir " + quote(out) + args,
                              &status);
  EXPECT_EQ(status, 0) << log.substr(0, 2000);
  std::map<std::string, std::string> csv;
  for (const auto& e : fs::directory_iterator(out)) csv[e.path().stem().string()] = read_file(e.path());
  return csv;
}

// Cells openpyxl reads, "sheet!A1 kind value" per line, of one file.
std::set<std::string> openpyxl_cells(const fs::path& file) {
  int status = -1;
  const std::string dump = run("/usr/bin/python3 " + quote(fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-ooxml/interop/xlsx_dump.py") +
                                   " " + quote(file),
                               &status);
  EXPECT_EQ(status, 0) << dump.substr(0, 2000);
  std::set<std::string> cells;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("cell\t")) continue;
    // Drop the file name.
    const std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
    cells.insert(line.substr(b + 1));
  }
  return cells;
}

TEST(XlsxForeignInterop, SavedAgainLibreOfficeAndOpenpyxlSeeTheOriginal) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"openpyxl"}));
  const fs::path dir = fs::path(VELMORA_BINARY_DIR) / "test-artifacts" / "xlsx-foreign-interop";
  fs::remove_all(dir);
  fs::create_directories(dir / "original");
  fs::create_directories(dir / "saved");
  std::vector<fs::path> originals, saved;
  std::map<std::string, std::vector<std::string>> kept_sheets;
  std::map<std::string, std::string> holds;
  for (const Fixture& f : fixtures()) {
    const fs::path original = dir / "original" / (f.stem + ".xlsx");
    write_file(original, package(f));
    std::vector<std::string> warnings;
    auto read = read_xlsx(read_file(original), &warnings);
    ASSERT_TRUE(read.ok()) << f.stem << ": " << read.error().message();
    if (f.saved_sheet_holds.empty()) {
      for (const Sheet& s : read->sheets) kept_sheets[f.stem].push_back(s.name);
    } else {
      holds[f.stem] = f.saved_sheet_holds;
    }
    auto bytes = write_xlsx(*read);
    ASSERT_TRUE(bytes.ok()) << f.stem;
    write_file(dir / "saved" / (f.stem + ".xlsx"), *bytes);
    originals.push_back(original);
    saved.push_back(dir / "saved" / (f.stem + ".xlsx"));
  }
  const auto theirs = libreoffice_csv(dir / "original", originals);
  const auto ours = libreoffice_csv(dir / "saved", saved);
  for (const auto& [stem, sheets] : kept_sheets) {
    for (const std::string& sheet : sheets) {
      // A workbook of one sheet is converted under its own name.
      auto find = [&](const std::map<std::string, std::string>& csv) -> const std::string* {
        for (const std::string& key : {stem + "-" + sheet, stem}) {
          if (const auto it = csv.find(key); it != csv.end()) return &it->second;
        }
        return nullptr;
      };
      const std::string* a = find(theirs);
      const std::string* b = find(ours);
      ASSERT_TRUE(a && b) << stem << " / " << sheet;
      EXPECT_EQ(*b, *a) << stem << " / " << sheet;
    }
  }
  // The external link goes back whole, named by the workbook again; its formulas keep their values.
  const fs::path linked = dir / "saved" / "external.xlsx";
  EXPECT_EQ(run("unzip -p " + quote(linked) + " xl/externalLinks/externalLink1.xml"),
            run("unzip -p " + quote(dir / "original" / "external.xlsx") + " xl/externalLinks/externalLink1.xml"));
  EXPECT_NE(run("unzip -p " + quote(linked) + " xl/workbook.xml").find("<externalReferences><externalReference r:id="),
            std::string::npos);
  const std::string links_sheet = run("unzip -p " + quote(linked) + " xl/worksheets/sheet1.xml");
  EXPECT_NE(links_sheet.find("<f>[1]Sheet1!A1</f><v>7</v>"), std::string::npos) << links_sheet;
  EXPECT_NE(links_sheet.find("<f>A1*2</f><v>14</v>"), std::string::npos) << links_sheet;
  EXPECT_NE(links_sheet.find("<f>SUM([1]Sheet1!A1:A2)</f><v>9</v>"), std::string::npos) << links_sheet;
  for (const auto& [stem, piece] : holds) {
    const std::string xml = run("unzip -p " + quote(dir / "saved" / (stem + ".xlsx")) + " xl/worksheets/sheet1.xml");
    EXPECT_NE(xml.find(piece), std::string::npos) << stem << ": " << xml;
  }
  int status = -1;
  run("/usr/bin/python3 -c 'import openpyxl'", &status);
  if (status != 0) return;
  for (std::size_t i = 0; i < originals.size(); ++i) {
    std::set<std::string> want = openpyxl_cells(originals[i]);
    // The chart sheet stays out of the save; openpyxl reads no cells of it anyway.
    EXPECT_EQ(openpyxl_cells(saved[i]), want) << originals[i];
  }
}

}  // namespace
}  // namespace velmora_ooxml::xlsx
