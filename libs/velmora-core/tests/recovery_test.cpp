#include "velmora/core/recovery.h"

#include <gtest/gtest.h>

#include <thread>

#include "temp_dir.h"

namespace velmora_core::recovery {
namespace {

namespace fs = std::filesystem;
using velmora_core::testing::read_file;
using velmora_core::testing::TempDir;
using velmora_core::testing::write_file;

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
  EXPECT_NE(read_file(base / "recovery" / "abc.json").find("\"originalPath\":null"), std::string::npos);

  for (const char* id : {"abc", "a/b c.ğ"}) {
    auto loaded = load_recovery_snapshot(base, id);
    ASSERT_TRUE(loaded.ok() && loaded.value().has_value()) << id;
    EXPECT_EQ(loaded.value()->entry, saved.value());
    EXPECT_EQ(write_stored_recovery(*loaded.value()), write_stored_recovery({saved.value(), document}));
  }
  EXPECT_EQ(listed_ids(base), std::vector<std::string>{"abc"});

  clear_recovery_snapshot(base, "a.b.c");
  auto gone = load_recovery_snapshot(base, "abc");
  ASSERT_TRUE(gone.ok());
  EXPECT_FALSE(gone.value().has_value());
}

TEST(Recovery, IdWithoutUsableCharactersIsRefused) {
  TempDir dir;
  auto saved = save_recovery_snapshot(dir.path(), "./ğ", "T", std::nullopt, FileFormat::docx, sample_document());
  ASSERT_FALSE(saved.ok());
  EXPECT_TRUE(saved.error().message().starts_with("I/O error: ")) << saved.error().message();
  EXPECT_FALSE(fs::exists(dir.path() / "recovery" / ".json"));
}

TEST(Recovery, ListsNewestFirstAndSkipsWhatDoesNotRead) {
  TempDir dir;
  const fs::path folder = dir.path() / "recovery";
  fs::create_directories(folder / "dir.json");
  auto snapshot = [&](const std::string& id, const std::string& at) {
    StoredRecovery stored{RecoveryEntry{}, sample_document()};
    stored.entry.id = id;
    stored.entry.title = "T";
    stored.entry.saved_at = at;
    return write_stored_recovery(stored);
  };
  write_file(folder / "whole.json", snapshot("whole", "2026-01-01T10:00:00+00:00"));
  write_file(folder / "frac.json", snapshot("frac", "2026-01-01T10:00:00.5+00:00"));
  write_file(folder / "old.json", snapshot("old", "2025-12-31T23:59:59+00:00"));
  write_file(folder / "two.dots.json", snapshot("two", "2026-01-01T09:00:00+00:00"));
  // Not listed:
  write_file(folder / "upper.JSON", snapshot("upper", "2027-01-01T00:00:00+00:00"));
  write_file(folder / ".json", snapshot("empty", "2027-01-01T00:00:00+00:00"));
  write_file(folder / "notjson.json", "not json");
  write_file(folder / "noentry.json", "{\"document\":{\"kind\":\"writer\",\"payload\":{}}}");
  write_file(folder / "nodoc.json", "{\"entry\":" + entry_json("nodoc", "2027-01-01T00:00:00+00:00") + "}");
  write_file(folder / "badkind.json", "{\"entry\":" + entry_json("badkind", "2027-01-01T00:00:00+00:00") +
                                          ",\"document\":{\"kind\":\"sheet\",\"payload\":{}}}");
  write_file(folder / "trailing.json", snapshot("trailing", "2027-01-01T00:00:00+00:00") + "x");
  // Well-formed, with a valid entry and kind, but the document does not read: restoring it
  // would fail, so the hub must not offer it.
  write_file(folder / "emptycalc.json", "{\"entry\":" + entry_json("emptycalc", "2027-01-01T00:00:00+00:00") +
                                            ",\"document\":{\"kind\":\"calc\",\"payload\":{}}}");
  write_file(folder / "badentry.json", "{\"entry\":{\"id\":\"x\"},\"document\":{\"kind\":\"writer\",\"payload\":{}}}");

  EXPECT_EQ(listed_ids(dir.path()), (std::vector<std::string>{"frac", "whole", "two", "old"}));
  for (const std::string& id : listed_ids(dir.path())) EXPECT_TRUE(load_recovery_snapshot(dir.path(), id).ok()) << id;
  EXPECT_FALSE(load_recovery_snapshot(dir.path(), "emptycalc").ok());

  auto broken = load_recovery_snapshot(dir.path(), "notjson");
  ASSERT_FALSE(broken.ok());
  EXPECT_TRUE(broken.error().message().starts_with("Serialization error: ")) << broken.error().message();
}

TEST(Recovery, ConcurrentSaveAndLoadSeeWholeSnapshots) {
  TempDir dir;
  OfficeDocument document = sample_document();
  ASSERT_TRUE(save_recovery_snapshot(dir.path(), "tab", "T", std::nullopt, FileFormat::docx, document).ok());
  std::thread saver([&] {
    for (int i = 0; i < 50; ++i)
      ASSERT_TRUE(save_recovery_snapshot(dir.path(), "tab", "T" + std::to_string(i), "/p", FileFormat::odt, document).ok());
  });
  for (int i = 0; i < 50; ++i) {
    auto loaded = load_recovery_snapshot(dir.path(), "tab");
    ASSERT_TRUE(loaded.ok()) << loaded.error().message();
    ASSERT_TRUE(loaded.value().has_value());
    EXPECT_EQ(listed_ids(dir.path()).size(), 1u);
  }
  saver.join();
}

}  // namespace
}  // namespace velmora_core::recovery
