/*
 * Builds JSON texts by joining string constants, so that one metadata, theme or parts fragment
 * serves in several payloads. The finished payloads go through envelope(), which wraps them with
 * their kind. Tests compare these texts byte for byte with what the writer puts out, so key order,
 * spacing and number forms such as 612.0 matter as much as the values.
 */
#pragma once
// Small payloads of each kind in their written form, shared by the envelope tests.

#include <string>

namespace velmora_model::common::samples {

inline const std::string kMeta =
    R"({"title":"Bütçe","author":"Ayşe","subject":"","keywords":"a, b","createdAt":"2024-05-01T10:00:00.000Z","modifiedAt":null,"language":"tr"})";
inline const std::string kEmptyMeta =
    R"({"title":"","author":"","subject":"","keywords":"","createdAt":null,"modifiedAt":null,"language":null})";
inline const std::string kParts = R"([{"path":"customXml/item1.xml","contentBase64":"PHg+"}])";

// Constants joined here must stay defined above this one, because they are initialized in order of
// definition and kCalc copies their text at that moment.
inline const std::string kCalc = R"({"metadata":)" + kMeta +
                                 R"(,"activeSheet":0,"formulaLocale":"tr","sheets":[],"definedNames":{"Oran":"Sayfa1!$A$1"},"passthrough":)" +
                                 kParts + "}";
inline const std::string kBand = R"({"left":"","center":"","right":"","showPageNumber":false})";
inline const std::string kSetup =
    R"({"size":"letter","widthPt":612.0,"heightPt":792.0,"landscape":true,"margins":{"topPt":36.0,"bottomPt":36.0,"leftPt":54.5,"rightPt":54.5},"watermark":"TASLAK","columns":2})";
inline const std::string kWriter = R"({"metadata":)" + kMeta + R"(,"pageSetup":)" + kSetup +
                                   R"(,"header":)" + kBand + R"(,"footer":)" + kBand +
                                   R"(,"blocks":[],"comments":[],"passthrough":)" + kParts + "}";
inline const std::string kTheme =
    R"({"name":"Deep Sea Glass","background":"#0b192c","surface":"#122640","primary":"#38bdf8","accent":"#2dd4bf","textPrimary":"#f1f5f9","textMuted":"#94a3b8","fontHeading":"Inter, -apple-system, sans-serif","fontBody":"Inter, -apple-system, sans-serif"})";
inline const std::string kSlides = R"({"metadata":)" + kEmptyMeta +
                                   R"(,"aspect":"standard4x3","widthPt":720.0,"heightPt":540.0,"theme":)" +
                                   kTheme + R"(,"showSlideNumbers":true,"footerText":null,"slides":[],"passthrough":[]})";
inline const std::string kPdf = R"({"metadata":)" + kEmptyMeta +
                                R"(,"pdfBase64":"JVBERi0xLjQK","pageCount":3,"annotations":[],"signatures":[]})";

// Both arguments are pasted in unescaped, so payload must already be JSON and kind must need no
// escaping: envelope("pdf", "{}") gives {"kind":"pdf","payload":{}}.
inline std::string envelope(const std::string& kind, const std::string& payload) {
  return R"({"kind":")" + kind + R"(","payload":)" + payload + "}";
}

}  // namespace velmora_model::common::samples
