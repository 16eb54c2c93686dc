/*
 * Checks how PDF states, signing requests and seal records are read from JSON and written back.
 * Reading cases run through three readers, for JSON text, buffered content and a parsed value, and
 * the shared test support compares their outcomes. The state tests use kReaders, while the signing
 * request test builds its own set. Writing is compared with exact text, so member order, number
 * forms and explicit nulls are part of what is fixed here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "pdf/pdf_codecs.h"
#include "velmora/model/pdf/pdf_json.h"
#include "writer/json_test_support.h"

namespace velmora_model::pdf {
namespace {

using test::Case;

// The order is text, buffered content, parsed value. Case and StringCase list their expected
// results in another order, value, content, text, so the two must not be lined up by position.
const test::PayloadReaders<PdfDocumentState> kReaders{read_pdf_document_state_json,
                                                      read_pdf_document_state_buffered,
                                                      read_pdf_document_state_value};

std::string write(const PdfDocumentState& state) {
  std::string out;
  write_pdf_document_state_json(state, out);
  return out;
}

// Owns its JSON, since many cases are joined at run time, but only points to the expected
// messages, which must outlive it. The content and text fields are filled where those readers
// answer differently from the value reader: a repeated pageCount is "ok" as a parsed value but an
// error for the other two.
struct StringCase {
  std::string json;
  const char* value;
  const char* content = nullptr;
  const char* text = nullptr;
};

void expect(const StringCase& c) {
  test::expect_case(kReaders, Case{c.json.c_str(), c.value, c.content, c.text});
}

// The fixed part ends without a comma, so members must start with one or be empty. It leaves out
// only the required kind, so an empty argument gives "missing field `kind`".
std::string with_annotation(const std::string& members) {
  return R"({"pdfBase64":"JVBERg==","pageCount":2,"annotations":[{"id":"a-1","pageIndex":0,)"
         R"("xNorm":0.1,"yNorm":0.2,"widthNorm":0.3,"heightNorm":0.4,"color":"#ffeb3b",)"
         R"("author":"Ada","createdAt":"2024-05-01T10:00:00.000Z")" +
         members + "}]}";
}

// Needs a leading comma in members, as with_annotation does. The caller has to supply verified and
// pageIndex for the record to be accepted.
std::string with_signature(const std::string& members) {
  return R"({"pdfBase64":"","pageCount":1,"signatures":[{"id":"s","signerName":"n","reason":"r",)"
         R"("location":"l","signedAt":"t","sha256Hex":"h","algorithm":"SHA-256 / Velmora Seal")" +
         members + "}]}";
}

// The names stand in the order in which the reader's message lists them, so a new or moved kind
// has to be changed here too.
constexpr const char* kKinds = "`highlight`, `ink`, `stickyNote`, `stamp`, `signature`";

TEST(PdfDocumentStateJsonTest, ReadingCases) {
  // These strings are named locals because the cases keep only their c_str() pointers; a temporary
  // would be gone before the loop reads it.
  const std::string unknown_ink =
      std::string("unknown variant `Ink`, expected one of ") + kKinds;
  const std::string unknown_underline =
      std::string("unknown variant `underline`, expected one of ") + kKinds;
  // Array forms may stop early once the required elements are there: a state of metadata, text and
  // 3 is accepted, since both lists have defaults, but one without the page count fails at length
  // 2. An annotation needs all 13 elements because createdAt is last and required, so 12 are
  // refused. A seal record with nine elements lacks the required tenth, pageIndex. A point must be
  // an array of exactly two numbers; a map with x and y is refused.
  const StringCase cases[] = {
      {R"({"pdfBase64":"JVBERg==","pageCount":1})", "ok"},
      {R"({"pdfBase64":"JVBERg=="})", "missing field `pageCount`"},
      {R"({"annotations":[]})", "missing field `pdfBase64`"},
      {R"({"pdfBase64":5,"pageCount":1})", "invalid type: integer `5`, expected a string"},
      {R"({"pdfBase64":"","pageCount":4294967296})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"pdfBase64":"","pageCount":4294967295})", "ok"},
      {R"({"pdfBase64":"","pageCount":-1})", "invalid value: integer `-1`, expected u32"},
      {R"({"pdfBase64":"","pageCount":1.5})", "invalid type: floating point `1.5`, expected u32"},
      {R"({"pdfBase64":"","pageCount":1,"pageCount":2})", "ok", "duplicate field `pageCount`",
       "duplicate field `pageCount` at line 1 column"},
      {R"({"pdfBase64":"","pageCount":1,"annotations":null})",
       "invalid type: null, expected a sequence"},
      {R"("x")", "invalid type: string \"x\", expected struct PdfDocumentState"},
      {R"([])", "invalid length 1, expected struct PdfDocumentState with 5 elements"},
      {R"([{"title":"","author":"","subject":"","keywords":""},""])",
       "invalid length 2, expected struct PdfDocumentState with 5 elements"},
      {R"([{"title":"","author":"","subject":"","keywords":""},"",3])", "ok"},
      {R"([{"title":"","author":"","subject":"","keywords":""},"",3,[],[],1])",
       "invalid length 6, expected fewer elements in array",
       "invalid length 6, expected 5 elements in sequence", "trailing characters at line 1"},
      // Annotations.
      {with_annotation(R"(,"kind":"ink","note":"dropped")"), "ok"},
      {with_annotation(R"(,"kind":"Ink")"), unknown_ink.c_str()},
      {with_annotation(R"(,"kind":"underline")"), unknown_underline.c_str()},
      {with_annotation(R"(,"kind":{"stamp":null})"), "ok"},
      {with_annotation(R"()"), "missing field `kind`"},
      {with_annotation(R"(,"kind":"ink","points":[[0.1,0.2,0.3]])"),
       "invalid length 3, expected an array of length 2"},
      {with_annotation(R"(,"kind":"ink","points":[[0.5]])"),
       "invalid length 1, expected an array of length 2"},
      {with_annotation(R"(,"kind":"ink","points":[[]])"),
       "invalid length 0, expected an array of length 2"},
      {with_annotation(R"(,"kind":"ink","points":[5])"),
       "invalid type: integer `5`, expected an array of length 2"},
      {with_annotation(R"(,"kind":"ink","points":[{"x":1,"y":2}])"),
       "invalid type: map, expected an array of length 2"},
      {with_annotation(R"(,"kind":"ink","points":[["a",1]])"),
       "invalid type: string \"a\", expected f64"},
      {with_annotation(R"(,"kind":"ink","text":5)"), "invalid type: integer `5`, expected a string"},
      {R"({"pdfBase64":"","pageCount":1,"annotations":[{"id":"a","pageIndex":-1}]})",
       "invalid value: integer `-1`, expected u32"},
      {R"({"pdfBase64":"","pageCount":1,"annotations":[{"id":"a","pageIndex":1.5}]})",
       "invalid type: floating point `1.5`, expected u32"},
      {R"({"pdfBase64":"","pageCount":1,"annotations":[["a",0,"stamp",0,0,1,1,"red",)"
       R"("APPROVED",null,null,"Ada","t"]]})",
       "ok"},
      {R"({"pdfBase64":"","pageCount":1,"annotations":[["a",0,"stamp",0,0,1,1,"red",)"
       R"("APPROVED",null,null,"Ada"]]})",
       "invalid length 12, expected struct PdfAnnotation with 13 elements"},
      {R"({"pdfBase64":"","pageCount":1,"annotations":[true]})",
       "invalid type: boolean `true`, expected struct PdfAnnotation"},
      // Seal records.
      {with_signature(R"(,"verified":true,"pageIndex":0)"), "ok"},
      {with_signature(R"(,"pageIndex":0)"), "missing field `verified`"},
      {with_signature(R"(,"verified":"yes","pageIndex":0)"),
       "invalid type: string \"yes\", expected a boolean"},
      {R"({"pdfBase64":"","pageCount":1,"signatures":[["s","n","r","l","t","h","a",true,null]]})",
       "invalid length 9, expected struct PdfSignatureInfo with 12 elements"},
  };
  for (const auto& c : cases) expect(c);
}

TEST(PdfDocumentStateJsonTest, MinimalStateTakesDefaultsAndWritesAllFiveMembers) {
  PdfDocumentState state;
  ASSERT_EQ(test::read_three(kReaders, R"({"pageCount":1,"pdfBase64":"JVBERg=="})", &state).text,
            "ok");
  // The input gives pageCount before pdfBase64, but the output has its own fixed order. Absent
  // metadata is written as a full object with empty strings and nulls, and absent lists as empty
  // arrays.
  EXPECT_EQ(write(state),
            R"({"metadata":{"title":"","author":"","subject":"","keywords":"","createdAt":null,)"
            R"("modifiedAt":null,"language":null},"pdfBase64":"JVBERg==","pageCount":1,)"
            R"("annotations":[],"signatures":[]})");
}

TEST(PdfDocumentStateJsonTest, AnnotationsAndSealsRoundTripByteForByteOnEverySide) {
  // One piece uses the ~ delimiter because the colour text contains a closing parenthesis followed
  // by a quote, which would end a plain raw string early. The values are picked for forms that are
  // easily changed on the way: 1.0, 0.0 and 1e-7, letters outside ASCII, escaped quotes, and
  // 4294967295, the largest u32.
  const std::string text =
      R"({"metadata":{"title":"a.pdf","author":"","subject":"","keywords":"","createdAt":null,)"
      R"("modifiedAt":null,"language":null},"pdfBase64":"JVBERi0xLjQK","pageCount":3,)"
      R"("annotations":[{"id":"ink-1","pageIndex":2,"kind":"ink","xNorm":0.1,"yNorm":0.25,)"
      R"~("widthNorm":0.5,"heightNorm":1.0,"color":"rgba(0, 0, 0, 0.5)","text":null,)~"
      R"("imageDataUrl":null,"points":[[0.1,0.2],[0.3,1e-7]],"author":"Ada",)"
      R"("createdAt":"2024-05-01T10:00:00.000Z"},{"id":"sig-1","pageIndex":0,)"
      R"("kind":"signature","xNorm":0.0,"yNorm":0.0,"widthNorm":0.2,"heightNorm":0.1,)"
      R"("color":"transparent","text":"İmza: \"Ada\"","imageDataUrl":"data:image/png;base64,AA==",)"
      R"("points":[],"author":"Ada","createdAt":"t"}],"signatures":[{"id":)"
      R"("0f8fad5b-d9cb-469f-a165-70867728950e","signerName":"Ada","reason":"Onay",)"
      R"("location":"İzmir","signedAt":"2024-05-01T10:00:00+00:00","sha256Hex":"ab12",)"
      R"("algorithm":"PKCS#12 X.509 + SHA-256","verified":false,"certificateSubject":"CN=Ada",)"
      R"("pageIndex":4294967295,"note":"certificateSignatureMissing","signerTrusted":null}]})";
  // The targets are filled in the order text, value, content. Comparing the three states finds a
  // member that one reader drops or reads differently, which comparing the "ok" outcomes alone
  // would miss.
  PdfDocumentState t, v, c;
  const auto o = test::read_three(kReaders, text, &t, &v, &c);
  ASSERT_EQ(o.text, "ok");
  ASSERT_EQ(o.value, "ok");
  ASSERT_EQ(o.content, "ok");
  EXPECT_EQ(t, v);
  EXPECT_EQ(t, c);
  ASSERT_TRUE(t.annotations[0].points.has_value());
  EXPECT_EQ(t.annotations[0].points->size(), 2u);
  // An empty points array must stay apart from an absent one: the first is written as [] and the
  // second as null, so reading it as nullopt would change the text on the way back.
  EXPECT_EQ(t.annotations[1].points, std::optional<std::vector<PdfPoint>>(std::vector<PdfPoint>{}));
  EXPECT_EQ(write(t), text);
  EXPECT_EQ(write(v), text);
}

TEST(PdfDocumentStateJsonTest, AnnotationWithoutOptionalMembersWritesThemAsNull) {
  PdfDocumentState state;
  // The text member is given as null while imageDataUrl and points are left out; both ways must
  // end in an empty optional and be written as null.
  ASSERT_EQ(test::read_three(kReaders, with_annotation(R"(,"kind":"highlight","text":null)"),
                             &state)
                .text,
            "ok");
  const PdfAnnotation& a = state.annotations.at(0);
  EXPECT_FALSE(a.text.has_value());
  EXPECT_FALSE(a.image_data_url.has_value());
  EXPECT_FALSE(a.points.has_value());
  EXPECT_NE(write(state).find(
                R"("color":"#ffeb3b","text":null,"imageDataUrl":null,"points":null,"author":"Ada")"),
            std::string::npos);
}

// JSON has no form for NaN or infinity, so the writer puts zero in their place and the result can
// still be read. This holds for single members and inside points, where {nan, 0.5} comes back as
// {0.0, 0.5} with its finite half kept.
TEST(PdfDocumentStateJsonTest, NonFiniteGeometryIsWrittenAsZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  PdfDocumentState state;
  PdfAnnotation a;
  a.kind = PdfAnnotationKind::ink;
  a.x_norm = nan;
  a.height_norm = std::numeric_limits<double>::infinity();
  a.points = std::vector<PdfPoint>{{nan, 0.5}};
  state.annotations.push_back(a);
  PdfDocumentState back;
  const std::string text = write(state);
  ASSERT_EQ(test::read_three(kReaders, text, &back).text, "ok") << text;
  EXPECT_EQ(back.annotations[0].x_norm, 0.0);
  EXPECT_EQ(back.annotations[0].height_norm, 0.0);
  EXPECT_EQ(back.annotations[0].points->at(0), (PdfPoint{0.0, 0.5}));
}

TEST(PdfSignRequestJsonTest, ReadingCases) {
  const test::PayloadReaders<PdfSignRequest> readers{
      read_pdf_sign_request_json,
      [](const velmora_json::Content& c) -> velmora_json::Result<PdfSignRequest> {
        PdfSignRequest r{};
        VJ_TRY(velmora_json::from_content(c, r));
        return r;
      },
      read_pdf_sign_request_value};
  // The first eight of the twelve members are required and the last four optional, so an array of
  // eight is accepted and one of seven fails with length 7. Bad values are reported before missing
  // members: a pageIndex of -1 is named although xNorm and the members after it are absent.
  const Case cases[] = {
      {R"({"signerName":"Ada","reason":"r","location":"l","pageIndex":0,"xNorm":0.1,)"
       R"("yNorm":0.2,"widthNorm":0.3,"heightNorm":0.4})",
       "ok"},
      {R"(["Ada","r","l",0,0.1,0.2,0.3,0.4])", "ok"},
      {R"(["Ada","r","l",0,0.1,0.2,0.3])",
       "invalid length 7, expected struct PdfSignRequest with 12 elements"},
      {R"({"signerName":"Ada"})", "missing field `reason`"},
      {R"(null)", "invalid type: null, expected struct PdfSignRequest"},
      {R"({"signerName":"Ada","reason":"r","location":"l","pageIndex":-1})",
       "invalid value: integer `-1`, expected u32"},
  };
  for (const auto& c : cases) test::expect_case(readers, c);

  // The integer 1 is accepted for a floating point member. A null p12Password and the absent
  // p12Path and image must all leave empty optionals, while certificateLabel keeps its value.
  auto value = velmora_json::parse_value(
      R"({"signerName":"Ada","reason":"r","location":"l","pageIndex":3,"xNorm":1,"yNorm":0,)"
      R"("widthNorm":0.5,"heightNorm":0.5,"certificateLabel":"Kurum","p12Password":null})");
  ASSERT_TRUE(value.ok());
  auto request = read_pdf_sign_request_value(*value);
  ASSERT_TRUE(request.ok()) << request.message();
  EXPECT_EQ(request->page_index, 3u);
  EXPECT_EQ(request->x_norm, 1.0);
  EXPECT_EQ(request->certificate_label, std::optional<std::string>("Kurum"));
  EXPECT_FALSE(request->signature_image_data_url.has_value());
  EXPECT_FALSE(request->p12_path.has_value());
  EXPECT_FALSE(request->p12_password.has_value());
}

TEST(PdfSealRepliesJsonTest, SealOutputAndListsUseTheStateBytes) {
  // The values follow the order of the struct's fields; nullopt is the certificate subject and 2
  // the page index. The two fields after it are left to their defaults, which is why note and
  // signerTrusted are null in the expected record.
  PdfSignatureInfo info{"id-1", "Ada", "r", "l", "2024-05-01T10:00:00+00:00", "ab",
                        "SHA-256 / Velmora Seal", true, std::nullopt, 2};
  const std::string record =
      R"({"id":"id-1","signerName":"Ada","reason":"r","location":"l",)"
      R"("signedAt":"2024-05-01T10:00:00+00:00","sha256Hex":"ab",)"
      R"("algorithm":"SHA-256 / Velmora Seal","verified":true,"certificateSubject":null,)"
      R"("pageIndex":2,"note":null,"signerTrusted":null})";
  std::string one, list, empty, output;
  write_pdf_signature_info_json(info, one);
  // Two equal records show the comma between entries, and the empty list must still give [] so
  // that the output is valid JSON.
  write_pdf_signature_list_json({info, info}, list);
  write_pdf_signature_list_json({}, empty);
  write_sign_pdf_output_json(SignPdfOutput{"JVBE", info}, output);
  EXPECT_EQ(one, record);
  EXPECT_EQ(list, "[" + record + "," + record + "]");
  EXPECT_EQ(empty, "[]");
  EXPECT_EQ(output, R"({"pdfBase64":"JVBE","signature":)" + record + "}");

  PdfDocumentState state;
  state.signatures.push_back(info);
  // The closing "]}" in the searched text also pins signatures as the last member of the state.
  EXPECT_NE(write(state).find(R"("signatures":[)" + record + "]}"), std::string::npos);
}

}  // namespace
}  // namespace velmora_model::pdf
