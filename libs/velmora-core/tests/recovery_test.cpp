/*
 * Tests recovery snapshots, the files that keep an open document with a small entry about it. A
 * save reduces the identifier to a file name and writes entry and document into the recovery
 * folder; loading and clearing reduce it the same way, and listing reads the folder itself. A
 * document can be saved as an object or as its JSON text, and both must load alike. The rule tying
 * the tests together is that what is listed can be restored, and what cannot be read is not
 * offered.
 */
#include "velmora/core/recovery.h"

#include <gtest/gtest.h>

#include <thread>

#include "temp_dir.h"
#include "velmora/json/codec.h"
#include "velmora/model/common/app_records_json.h"
#include "velmora/model/common/document_json.h"

namespace velmora_core::recovery {
namespace {

namespace fs = std::filesystem;
using velmora_core::testing::read_file;
using velmora_core::testing::TempDir;
using velmora_core::testing::write_file;

// Both values go into the JSON without escaping, so they must not contain quotes, backslashes or
// control characters.
std::string entry_json(const std::string& id, const std::string& saved_at) {
  return "{\"id\":\"" + id + "\",\"title\":\"T\",\"originalPath\":null,\"kind\":\"writer\",\"format\":\"docx\",\"savedAt\":\"" +
         saved_at + "\"}";
}

OfficeDocument sample_document() {
  return OfficeDocument{velmora_model::writer::WriterDocument::blank("Rapor ğüş")};
}

std::vector<std::string> listed_ids(const fs::path& base) {
  std::vector<std::string> ids;
  for (const auto& e : list_recovery_snapshots(base)) ids.push_back(e.id);
  return ids;
}

TEST(Recovery, ReducesIdentifiers) {
  struct Case {
    const char* id;
    const char* reduced;
  };
  // ASCII letters, digits, hyphens and underscores survive; dots, slashes, spaces and the ğ are
  // dropped. Without dots and slashes a name such as "../../etc/passwd" cannot lead out of the
  // folder.
  const Case cases[] = {
      {"tab-lq2x9k-a8z_0", "tab-lq2x9k-a8z_0"},
      {"a/b c.ğ", "abc"},
      {"../../etc/passwd", "etcpasswd"},
      {"./ .", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(reduce_id(c.id), c.reduced) << c.id;
}

TEST(Recovery, SaveLoadClearRoundTrip) {
  TempDir dir;
  const fs::path base = dir.path() / "data";
  // Nothing has been saved yet, so the folder is absent. Listing gives an empty result, loading
  // succeeds without a value, and clearing does nothing; none of them treats this as an error.
  EXPECT_TRUE(list_recovery_snapshots(base).empty());
  auto nothing = load_recovery_snapshot(base, "a/bc");
  ASSERT_TRUE(nothing.ok());
  EXPECT_FALSE(nothing.value().has_value());
  clear_recovery_snapshot(base, "a/bc");

  OfficeDocument document = sample_document();
  auto saved = save_recovery_snapshot(base, "a/b c.ğ", "Rapor", std::nullopt, FileFormat::docx, document);
  ASSERT_TRUE(saved.ok()) << saved.error().message();
  EXPECT_EQ(saved.value().id, "abc");
  EXPECT_EQ(saved.value().title, "Rapor");
  EXPECT_FALSE(saved.value().original_path.has_value());
  EXPECT_EQ(saved.value().kind, document.kind());
  EXPECT_TRUE(fs::exists(base / "recovery" / "abc.json"));
  std::string document_text;
  velmora_model::common::write_document_json(document, document_text);
  // The layout of the file is fixed to the byte: the entry first, then the document, with no white
  // space between.
  EXPECT_EQ(read_file(base / "recovery" / "abc.json"),
            "{\"entry\":" + velmora_json::to_json(saved.value()) + ",\"document\":" + document_text + "}");
  EXPECT_NE(read_file(base / "recovery" / "abc.json").find("\"originalPath\":null"), std::string::npos);

  // The reduced identifier and the one first given lead to the same file, so a caller may use
  // either.
  for (const char* id : {"abc", "a/b c.ğ"}) {
    auto loaded = load_recovery_snapshot(base, id);
    ASSERT_TRUE(loaded.ok() && loaded.value().has_value()) << id;
    EXPECT_EQ(loaded.value()->entry, saved.value());
    // The snapshots are compared through their written JSON, which covers the whole document.
    EXPECT_EQ(write_stored_recovery(*loaded.value()), write_stored_recovery({saved.value(), document}));
  }
  EXPECT_EQ(listed_ids(base), std::vector<std::string>{"abc"});

  // A third spelling that also reduces to "abc", so it removes the same file.
  clear_recovery_snapshot(base, "a.b.c");
  auto gone = load_recovery_snapshot(base, "abc");
  ASSERT_TRUE(gone.ok());
  EXPECT_FALSE(gone.value().has_value());
}

TEST(Recovery, IdWithoutUsableCharactersIsRefused) {
  TempDir dir;
  // Nothing of this identifier survives the reduction. The file would be called ".json", a name
  // that every such identifier would share, so the save must fail.
  auto saved = save_recovery_snapshot(dir.path(), "./ğ", "T", std::nullopt, FileFormat::docx, sample_document());
  ASSERT_FALSE(saved.ok());
  EXPECT_TRUE(saved.error().message().starts_with("I/O error: ")) << saved.error().message();
  EXPECT_FALSE(fs::exists(dir.path() / "recovery" / ".json"));
}

TEST(Recovery, ListsNewestFirstAndSkipsWhatDoesNotRead) {
  TempDir dir;
  const fs::path folder = dir.path() / "recovery";
  // A directory whose name ends like a snapshot's must be passed over too.
  fs::create_directories(folder / "dir.json");
  auto snapshot = [&](const std::string& id, const std::string& at) {
    StoredRecovery stored{RecoveryEntry{}, sample_document()};
    stored.entry.id = id;
    stored.entry.title = "T";
    stored.entry.saved_at = at;
    return write_stored_recovery(stored);
  };
  write_file(folder / "whole.json", snapshot("whole", "2026-01-01T10:00:00+00:00"));
  // Half a second later than "whole", so the fraction has to count for this one to be listed
  // first.
  write_file(folder / "frac.json", snapshot("frac", "2026-01-01T10:00:00.5+00:00"));
  write_file(folder / "old.json", snapshot("old", "2025-12-31T23:59:59+00:00"));
  // The listed identifier comes from the entry inside, "two", not from the file name.
  write_file(folder / "two.dots.json", snapshot("two", "2026-01-01T09:00:00+00:00"));
  // Not listed:
  write_file(folder / "upper.JSON", snapshot("upper", "2027-01-01T00:00:00+00:00"));
  // The snapshots that must stay out carry dates in 2027, so one that slipped through would stand
  // at the head of the list.
  write_file(folder / ".json", snapshot("empty", "2027-01-01T00:00:00+00:00"));
  write_file(folder / "notjson.json", "not json");
  write_file(folder / "noentry.json", "{\"document\":{\"kind\":\"writer\",\"payload\":{}}}");
  write_file(folder / "nodoc.json", "{\"entry\":" + entry_json("nodoc", "2027-01-01T00:00:00+00:00") + "}");
  write_file(folder / "badkind.json", "{\"entry\":" + entry_json("badkind", "2027-01-01T00:00:00+00:00") +
                                          ",\"document\":{\"kind\":\"sheet\",\"payload\":{}}}");
  // The snapshot is complete, but text after its end makes the whole file unreadable.
  write_file(folder / "trailing.json", snapshot("trailing", "2027-01-01T00:00:00+00:00") + "x");
  // Well-formed, with a valid entry and kind, but the document does not read: restoring it
  // would fail, so the hub must not offer it.
  write_file(folder / "emptycalc.json", "{\"entry\":" + entry_json("emptycalc", "2027-01-01T00:00:00+00:00") +
                                            ",\"document\":{\"kind\":\"calc\",\"payload\":{}}}");
  write_file(folder / "badentry.json", "{\"entry\":{\"id\":\"x\"},\"document\":{\"kind\":\"writer\",\"payload\":{}}}");

  EXPECT_EQ(listed_ids(dir.path()), (std::vector<std::string>{"frac", "whole", "two", "old"}));
  // For "two" there is no file two.json, so the load finds nothing; that still counts as ok,
  // because an absent snapshot is not an error.
  for (const std::string& id : listed_ids(dir.path())) EXPECT_TRUE(load_recovery_snapshot(dir.path(), id).ok()) << id;
  EXPECT_FALSE(load_recovery_snapshot(dir.path(), "emptycalc").ok());

  auto broken = load_recovery_snapshot(dir.path(), "notjson");
  // A file that exists but does not parse is an error, unlike an absent one, which gives an empty
  // value.
  ASSERT_FALSE(broken.ok());
  EXPECT_TRUE(broken.error().message().starts_with("Serialization error: ")) << broken.error().message();
}

std::string written(const OfficeDocument& document) {
  std::string out;
  velmora_model::common::write_document_json(document, out);
  return out;
}

// A document handed over as text is stored as that very text, and loads as what the text says
// whatever its spelling: white space, whole numbers, escapes, the payload before the kind, the
// array form.
TEST(Recovery, DocumentTextIsStoredAsItCameAndLoads) {
  // Three spellings of a cell: fields in the usual order, fields reversed with an escape in the
  // text, and a bare array of values in which even the cell's value is an array.
  const std::string cells =
      R"([{"row":0,"col":0,"raw":"21","formula":null,"value":{"type":"number","v":21},"style":{"bold":true}},)"
      R"({"style":null,"value":{"type":"text","v":"\u00e7 \"q\" ğ"},"raw":"x","col":1,"row":0},)"
      R"([1,0,"=A1*2","=A1*2",["empty"]]])";
  // The payload stands before the kind here, so a reader meets the content before it knows what
  // type of document it belongs to.
  const std::string calc = R"({"payload": {"sheets": [{"id":"s1","name":"Sayfa 1","cells":)" + cells +
                           R"(}]}, "kind": "calc"})";
  // The third text is the array form of the same workbook. It is cut from calc: from the payload's
  // opening brace, the first one after position 0, up to the last comma, which stands before
  // "kind".
  const std::string texts[] = {
      written(sample_document()),
      calc,
      "[\"calc\"," + calc.substr(calc.find('{', 1), calc.rfind(',') - calc.find('{', 1)) + "]",
      written(OfficeDocument{velmora_model::slides::Presentation{}}),
      written(OfficeDocument{velmora_model::pdf::PdfDocumentState{}}),
  };
  TempDir dir;
  for (const std::string& text : texts) {
    // The white space around the value must not become part of the stored text, while the white
    // space inside it must stay.
    const std::string padded = "  " + text + " ";
    velmora_json::Reader r(padded);
    auto document = read_document_text(r);
    ASSERT_TRUE(document.ok()) << document.error().message() << "\n" << text;
    EXPECT_EQ(document.value().json, text);
    // Building the document from the same text gives the reference for the kind and for the
    // content after loading.
    auto built = velmora_json::parse_json<OfficeDocument>(text);
    ASSERT_TRUE(built.ok()) << built.error().message();
    EXPECT_EQ(document.value().kind, built.value().kind());

    // Each round uses the same identifier and so replaces the snapshot before it, which is why the
    // listing at the end of the round holds one entry.
    auto saved = save_recovery_snapshot(dir.path(), "t", "T", "/a/b.xlsx", FileFormat::xlsx, document.value());
    ASSERT_TRUE(saved.ok()) << saved.error().message();
    EXPECT_EQ(saved.value().kind, built.value().kind());
    EXPECT_EQ(read_file(dir.path() / "recovery" / "t.json"),
              "{\"entry\":" + velmora_json::to_json(saved.value()) + ",\"document\":" + text + "}");
    auto loaded = load_recovery_snapshot(dir.path(), "t");
    ASSERT_TRUE(loaded.ok() && loaded.value().has_value()) << text;
    // The file keeps the original spelling, but the loaded document is written out afresh, so it
    // must match the built one in normal form.
    EXPECT_EQ(write_stored_recovery(*loaded.value()), write_stored_recovery({saved.value(), built.value()}));
    EXPECT_EQ(listed_ids(dir.path()), std::vector<std::string>{"t"});
  }
}

// Reading a document's text only checks it, keeping one cell of a list at a time; it must refuse
// exactly what building the document refuses, or a snapshot would be stored that never loads.
TEST(Recovery, DocumentTextReadsWhereBuildingReads) {
  auto calc = [](const std::string& cells) {
    return R"({"kind":"calc","payload":{"sheets":[{"id":"s1","name":"S","cells":[)" + cells + "]}]}}";
  };
  // In many of the texts this valid cell comes first, so the fault appears only after one cell has
  // been read and let go.
  const std::string good = R"({"row":0,"col":0,"raw":"4","formula":"=1","value":{"type":"number","v":4},"style":null})";
  const std::string texts[] = {
      calc(good + "," + good),
      calc(R"({"row":0,"col":0,"raw":"4","formula":null,"value":{"type":"empty"},"style":null},)" + good),
      calc(good + R"(,{"row":0,"raw":"4"})"),
      calc(good + R"(,{"row":0,"col":0,"raw":4})"),
      calc(good + R"(,{"row":-1,"col":0,"raw":"4"})"),
      calc(good + R"(,{"row":0,"col":0,"raw":"4","value":{"type":"number","v":1e999}})"),
      calc(good + R"(,{"row":0,"col":0,"raw":"4","value":{"type":"numbr","v":4}})"),
      calc(good + R"(,{"row":0,"col":0,"raw":"4","style":{"bold":1}})"),
      calc(good + R"(,{"row":0,"col":0,"raw":"4","x":"\udc00"})"),
      calc(good + R"(,[0,0])"),
      calc(good + ","),
      R"({"kind":"calc","payload":{}})",
      R"({"kind":"sheet","payload":{}})",
      R"({"payload":{"sheets":[]}})",
      R"(["writer"])",
      "null",
      "",
  };
  for (const std::string& text : texts) {
    velmora_json::Reader checked(text);
    auto document = read_document_text(checked);
    auto built = velmora_json::parse_json<OfficeDocument>(text);
    // No text is marked as valid or invalid; the builder's verdict is the measure, so a change to
    // it must be matched by the checking reader.
    ASSERT_EQ(document.ok(), built.ok()) << text;
    if (!built.ok()) {
      // The wording must agree as well, so a caller sees the same error whichever way the text was
      // read.
      EXPECT_EQ(document.error().message(), built.error().message()) << text;
    }
  }
}

TEST(Recovery, ConcurrentSaveAndLoadSeeWholeSnapshots) {
  TempDir dir;
  OfficeDocument document = sample_document();
  // This first save comes before the thread starts, so each load below must find a snapshot; an
  // empty result would mean a save had taken the file away for a moment.
  ASSERT_TRUE(save_recovery_snapshot(dir.path(), "tab", "T", std::nullopt, FileFormat::docx, document).ok());
  std::thread saver([&] {
    for (int i = 0; i < 50; ++i)
      ASSERT_TRUE(save_recovery_snapshot(dir.path(), "tab", "T" + std::to_string(i), "/p", FileFormat::odt, document).ok());
  });
  for (int i = 0; i < 50; ++i) {
    auto loaded = load_recovery_snapshot(dir.path(), "tab");
    ASSERT_TRUE(loaded.ok()) << loaded.error().message();
    ASSERT_TRUE(loaded.value().has_value());
    // One identifier means one listed entry at any moment. None would mean the file was missing or
    // half written, and two that a file still being written was listed.
    EXPECT_EQ(listed_ids(dir.path()).size(), 1u);
  }
  saver.join();
}

}  // namespace
}  // namespace velmora_core::recovery
