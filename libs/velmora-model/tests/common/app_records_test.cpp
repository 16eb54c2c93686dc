// The application records: settings, recent files, recovery entries, log lines,
// assistant requests and the command replies.
#include "velmora/model/common/app_records_json.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "envelope_samples.h"
#include "velmora/json/rfc3339.h"
#include "velmora/model/common/document_value.h"

namespace velmora_model::ipc {
namespace {

namespace vj = velmora_json;

const std::string kDefaults =
    R"({"language":"tr","theme":"deep-sea-light","formulaLocale":"tr","defaultPaperSize":"a4","autosaveIntervalSec":30,"ornivelUrl":"http://127.0.0.1:11439","ornivelModel":"auto","recentFiles":[]})";
const std::string kRecent =
    R"({"path":"/home/a/Bütçe.xlsx","name":"Bütçe.xlsx","kind":"calc","format":"xlsx","openedAt":"2024-05-01T10:00:00.5+00:00"})";

std::string with(const std::string& base, const std::string& from, const std::string& to) {
  std::string s = base;
  s.replace(s.find(from), from.size(), to);
  return s;
}

std::string unlocated(std::string s) {
  auto at = s.rfind(" at line ");
  if (at != std::string::npos) s.erase(at);
  return s;
}

// Reads `text` as T from the file's text and from an argument tree; gives the
// compact written form, or "error: <message>" (file side without position).
template <class T>
std::string file_side(const std::string& text) {
  auto r = vj::parse_json<T>(text);
  return r.ok() ? vj::to_json(*r) : "error: " + unlocated(r.message());
}
template <class T>
std::string command_side(const std::string& text) {
  auto v = vj::parse_value(text);
  if (!v.ok()) return "parse: " + v.message();
  T out{};
  vj::Status st = vj::from_value(*v, out);
  return st.ok() ? vj::to_json(out) : "error: " + st.message();
}

struct Case {
  std::string text;
  std::string file;          // written form or "error: …"
  std::string command = "";  // empty: as `file`
};

template <class T>
void run(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(file_side<T>(c.text), c.file);
    EXPECT_EQ(command_side<T>(c.text), c.command.empty() ? c.file : c.command);
  }
}

TEST(AppRecords, Settings) {
  const std::string settings = with(kDefaults, R"("recentFiles":[])", R"("recentFiles":[)" + kRecent + "]");
  run<AppSettings>({
      {kDefaults, kDefaults},
      {settings, settings},
      {with(kDefaults, "{", R"({"windowWidth":{"a":[1,2]},)"), kDefaults},
      {with(kDefaults, R"(,"recentFiles":[])", ""), "error: missing field `recentFiles`"},
      {with(kDefaults, R"("language":"tr",)", ""), "error: missing field `language`"},
      {R"(["tr","deep-sea-light","tr","a4",30,"http://127.0.0.1:11439","auto",[]])", kDefaults},
      {R"(["tr","deep-sea-light","tr","a4",30,"http://127.0.0.1:11439","auto"])",
       "error: invalid length 7, expected struct AppSettings with 8 elements"},
      {R"(["tr","deep-sea-light","tr","a4",30,"http://127.0.0.1:11439","auto",[],0])",
       "error: trailing characters", "error: invalid length 9, expected fewer elements in array"},
      {with(kDefaults, ":30,", ":0,"), with(kDefaults, ":30,", ":0,")},
      {with(kDefaults, ":30,", ":4294967295,"), with(kDefaults, ":30,", ":4294967295,")},
      {with(kDefaults, ":30,", ":30.0,"), "error: invalid type: floating point `30.0`, expected u32"},
      {with(kDefaults, ":30,", ":3e1,"), "error: invalid type: floating point `30.0`, expected u32"},
      {with(kDefaults, ":30,", ":-1,"), "error: invalid value: integer `-1`, expected u32"},
      {with(kDefaults, ":30,", ":4294967296,"), "error: invalid value: integer `4294967296`, expected u32"},
      {with(kDefaults, R"("formulaLocale":"tr")", R"("formulaLocale":"TR")"),
       "error: unknown variant `TR`, expected `en` or `tr`"},
      {with(kDefaults, R"("formulaLocale":"tr")", R"("formulaLocale":{"en":null})"),
       with(kDefaults, R"("formulaLocale":"tr")", R"("formulaLocale":"en")")},
      {with(kDefaults, "{", R"({"theme":"x",)"), "error: duplicate field `theme`", kDefaults},
      {with(kDefaults, R"("recentFiles":[])", R"("recentFiles":null)"),
       "error: invalid type: null, expected a sequence"},
      {"[]", "error: invalid length 0, expected struct AppSettings with 8 elements"},
      {R"("tr")", "error: invalid type: string \"tr\", expected struct AppSettings"},
  });
  EXPECT_EQ(vj::to_json(AppSettings::defaults()), kDefaults);
}

TEST(AppRecords, SettingsFileLayoutIsIndentedByTwoSpaces) {
  AppSettings s;
  EXPECT_EQ(vj::to_json(s, true),
            "{\n  \"language\": \"tr\",\n  \"theme\": \"deep-sea-light\",\n  \"formulaLocale\": \"tr\",\n"
            "  \"defaultPaperSize\": \"a4\",\n  \"autosaveIntervalSec\": 30,\n"
            "  \"ornivelUrl\": \"http://127.0.0.1:11439\",\n  \"ornivelModel\": \"auto\",\n"
            "  \"recentFiles\": []\n}");
  s.recent_files.push_back({"/a.csv", "a.csv", common::DocumentKind::calc, common::FileFormat::csv, "t"});
  const std::string pretty = vj::to_json(s, true);
  EXPECT_EQ(pretty.substr(pretty.find("  \"recentFiles\"")),
            "  \"recentFiles\": [\n    {\n      \"path\": \"/a.csv\",\n      \"name\": \"a.csv\",\n"
            "      \"kind\": \"calc\",\n      \"format\": \"csv\",\n      \"openedAt\": \"t\"\n    }\n  ]\n}");
  auto back = vj::parse_json<AppSettings>(pretty);
  ASSERT_TRUE(back.ok()) << back.message();
  EXPECT_EQ(*back, s);
}

TEST(AppRecords, RecentFilesAndRecoveryEntries) {
  run<RecentFileEntry>({
      {kRecent, kRecent},
      {R"({"openedAt":"t","format":{"csv":null},"kind":{"calc":null},"name":"n","path":"p"})",
       R"({"path":"p","name":"n","kind":"calc","format":"csv","openedAt":"t"})"},
      {R"(["p","n","slides","odp","t"])", R"({"path":"p","name":"n","kind":"slides","format":"odp","openedAt":"t"})"},
      {R"(["p","n","slides","odp"])", "error: invalid length 4, expected struct RecentFileEntry with 5 elements"},
      {with(kRecent, R"("kind":"calc")", R"("kind":"Calc")"),
       "error: unknown variant `Calc`, expected one of `writer`, `calc`, `slides`, `pdf`"},
      {with(kRecent, R"("format":"xlsx")", R"("format":"Xlsx")"),
       "error: unknown variant `Xlsx`, expected one of `docx`, `odt`, `xlsx`, `ods`, `pptx`, `odp`, "
       "`pdf`, `markdown`, `csv`, `tsv`, `html`, `plainText`"},
      {with(kRecent, R"("kind":"calc")", R"("kind":3)"), "error: expected value",
       "error: invalid type: integer `3`, expected string or map"},
      {with(kRecent, R"("name":"Bütçe.xlsx",)", ""), "error: missing field `name`"},
  });
  const std::string entry =
      R"({"id":"tab-1","title":"Adsız","originalPath":null,"kind":"writer","format":"docx","savedAt":"2024-05-01T10:00:00+00:00"})";
  run<RecoveryEntry>({
      {entry, entry},
      {with(entry, R"("originalPath":null,)", ""), entry},
      {with(entry, "null", R"("/x/a.docx")"), with(entry, "null", R"("/x/a.docx")")},
      {R"(["tab-1","Adsız",null,"writer","docx","2024-05-01T10:00:00+00:00"])", entry},
      {R"(["tab-1","Adsız","writer","docx","2024-05-01T10:00:00+00:00"])",
       "error: unknown variant `docx`, expected one of `writer`, `calc`, `slides`, `pdf`"},
  });
}

TEST(AppRecords, LogEntriesAndAssistantRequests) {
  const std::string line =
      R"json({"timestamp":"2024-05-01T10:00:00.123+00:00","level":"INFO","module":"io","message":"Opened a.xlsx (Xlsx)"})json";
  run<LogEntry>({
      {line, line},
      {R"(["t","INFO","app","Velmora desktop shell started"])",
       R"({"timestamp":"t","level":"INFO","module":"app","message":"Velmora desktop shell started"})"},
      {R"({"timestamp":"t","level":"INFO","module":"io"})", "error: missing field `message`"},
      {"\"plain text\"", "error: invalid type: string \"plain text\", expected struct LogEntry"},
      {R"(["t","INFO","app"])", "error: invalid length 3, expected struct LogEntry with 4 elements"},
  });
  const std::string request =
      R"({"task":"formula","prompt":"topla","context":"","language":"tr","endpointOverride":null,"modelOverride":null})";
  run<AiAssistRequest>({
      {R"({"task":"formula","prompt":"topla","context":"","language":"tr"})", request},
      {request, request},
      {R"({"task":"slides","prompt":"p","context":"c","language":"en","modelOverride":"m","endpointOverride":"http://localhost:1"})",
       R"({"task":"slides","prompt":"p","context":"c","language":"en","endpointOverride":"http://localhost:1","modelOverride":"m"})"},
      {R"(["formula","topla","","tr",null,null])", request},
      {R"(["formula","topla","","tr"])",
       "error: invalid length 4, expected struct AiAssistRequest with 6 elements"},
      {R"({"task":"formula","prompt":"topla","context":"","language":"tr","modelOverride":5})",
       "error: invalid type: integer `5`, expected a string"},
      {"5", "error: invalid type: integer `5`, expected struct AiAssistRequest"},
  });
}

TEST(AppRecords, RepliesAreWrittenWithEveryKeyInOrder) {
  EXPECT_EQ(vj::to_json(AiAssistResponse{"=TOPLA(A1:A3)", "llama3.2", "Ornivel Local Gateway", 1234}),
            R"json({"content":"=TOPLA(A1:A3)","model":"llama3.2","provider":"Ornivel Local Gateway","elapsedMs":1234})json");
  EXPECT_EQ(vj::to_json(SuiteBridgeStatus{true, false, false, true, {"a", "b"}, "linux"}),
            R"({"tabrixAvailable":true,"paglioAvailable":false,"pintrovaAvailable":false,"ornivelReachable":true,"ornivelModels":["a","b"],"platform":"linux"})");
  EXPECT_EQ(vj::to_json(SaveDocumentResult{"/a.odt", common::FileFormat::odt, 18446744073709551615u, "s"}),
            R"({"path":"/a.odt","format":"odt","bytesWritten":18446744073709551615,"savedAt":"s"})");
  EXPECT_EQ(vj::to_json(AppInfo{"Velmora", "1.1.48", "153", "com.example", "linux", "/l"}),
            R"({"name":"Velmora","version":"1.1.48","build":"153","bundleId":"com.example","platform":"linux","logDir":"/l"})");

  auto v = vj::parse_value(common::samples::envelope("pdf", common::samples::kPdf));
  ASSERT_TRUE(v.ok());
  auto doc = common::read_document_value(*v);
  ASSERT_TRUE(doc.ok()) << doc.message();
  OpenDocumentResult opened{"/a.pdf", "a.pdf", common::FileFormat::pdf, *doc, {"uyarı \"x\""}};
  EXPECT_EQ(vj::to_json(opened), R"({"path":"/a.pdf","name":"a.pdf","format":"pdf","document":)" +
                                     common::samples::envelope("pdf", common::samples::kPdf) +
                                     R"(,"warnings":["uyarı \"x\""]})");

  FormulaRecalcResult recalc;
  recalc.evaluated_cells = 2;
  recalc.circular_refs = {"A1", "B2"};
  recalc.elapsed_ms = std::nan("");
  const std::string text = vj::to_json(recalc);
  EXPECT_EQ(text.substr(text.find(",\"evaluatedCells\"")),
            R"(,"evaluatedCells":2,"circularRefs":["A1","B2"],"elapsedMs":null})");
  EXPECT_EQ(text.rfind(R"({"workbook":{"metadata":)", 0), 0u) << text;
}

TEST(AppRecords, TimeStampsShowAFractionOnlyWhenThereIsOne) {
  using std::chrono::nanoseconds;
  const vj::SystemTime second{std::chrono::seconds(1714557600)};  // 2024-05-01T10:00:00Z
  const std::pair<long long, const char*> cases[] = {
      {0, "2024-05-01T10:00:00+00:00"},
      {500'000'000, "2024-05-01T10:00:00.500+00:00"},
      {120'000, "2024-05-01T10:00:00.000120+00:00"},
      {7, "2024-05-01T10:00:00.000000007+00:00"},
  };
  for (const auto& [ns, want] : cases) EXPECT_EQ(vj::format_rfc3339(second + nanoseconds(ns)), want);
}

}  // namespace
}  // namespace velmora_model::ipc
