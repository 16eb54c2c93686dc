// PDF files other programs wrote (LibreOffice, then qpdf: linearized, packed into object
// streams, turned, encrypted with an empty user password) marked up, saved and sealed through
// velmora-cli: qpdf accepts the result, poppler reads the same text, pages and encryption, draws
// each mark where it was placed and finds the signatures valid (ours and one another program
// made), also after a later save, and the marks come back when the file is reopened. Signatures
// other programs made are listed as pdfsig reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "interop/interop_test.h"
#include "interop/marks.h"
#include "interop/run_tool.h"
#include "sign/certificates.h"
#include "velmora/json/base64.h"
#include "velmora/json/json.h"
#include "velmora/model/common/document_json.h"
#include "velmora/model/pdf/pdf_json.h"

namespace velmora_pdf::testing {
namespace {

namespace fs = std::filesystem;
namespace model_pdf = velmora_model::pdf;

class OtherWritersInterop : public InteropTest {
 protected:
  OtherWritersInterop() : InteropTest("velmora-other-writers-") {}

  std::string error_of_last() { return read_file(dir_ / "tool.err"); }
  std::string tool(const std::string& command) { return run_tool(command, dir_).out; }

  model_pdf::PdfDocumentState opened(const fs::path& path) {
    const auto reply = invoke("open_document_cmd", "{\"path\":\"" + path.string() + "\"}");
    EXPECT_EQ(reply.exit_code, 0) << error_of_last();
    auto tree = velmora_json::parse_value(reply.out);
    if (!tree.ok() || !tree.value().find("document")) return {};
    auto state = model_pdf::read_pdf_document_state_value(*tree.value().find("document")->find("payload"));
    return state.ok() ? state.value() : model_pdf::PdfDocumentState{};
  }
  bool save(const fs::path& target, const model_pdf::PdfDocumentState& state) {
    std::string args = "{\"path\":\"" + target.string() + "\",\"format\":\"pdf\",\"document\":";
    velmora_model::common::write_document_json(velmora_model::common::OfficeDocument{state}, args);
    const auto reply = invoke("save_document_cmd", args + "}");
    EXPECT_EQ(reply.exit_code, 0) << error_of_last();
    return reply.exit_code == 0;
  }

  // A letter page and a landscape A4 page of text, as LibreOffice prints a docx.
  fs::path libreoffice_pdf() {
    const fs::path docx = dir_ / "report.docx";
    const auto made = run_tool(
        "/usr/bin/python3 -c \"import docx; from docx.shared import Mm; from docx.enum.section import WD_ORIENT; "
        "d = docx.Document(); d.add_paragraph('Quarterly figures stay as written.'); "
        "s = d.add_section(); s.orientation = WD_ORIENT.LANDSCAPE; s.page_width, s.page_height = Mm(297), Mm(210); "
        "d.add_paragraph('The landscape page keeps its own text.'); d.save('" + docx.string() + "')\"",
        dir_);
    EXPECT_EQ(made.exit_code, 0) << "python3-docx: " << error_of_last();
    const auto converted = run_tool("soffice -env:UserInstallation=file://" + (dir_ / "lo").string() +
                                        " --headless --convert-to pdf --outdir '" + dir_.string() + "' '" + docx.string() + "'",
                                    dir_);
    EXPECT_EQ(converted.exit_code, 0) << "soffice: " << error_of_last();
    return dir_ / "report.pdf";
  }
  // The lines of pdfinfo that say each page's size and turn and how the file is encrypted.
  std::string pages_and_encryption(const fs::path& path) {
    const std::string info = tool("pdfinfo -f 1 -l 9 '" + path.string() + "'");
    std::string out;
    for (std::size_t from = 0, end; from < info.size(); from = end + 1) {
      end = std::min(info.find('\n', from), info.size());
      const std::string line = info.substr(from, end - from);
      if (line.starts_with("Page ") || line.starts_with("Encrypted:")) out += line + "\n";
    }
    return out;
  }
};

struct Kind {
  const char* name;
  const char* qpdf;  // what qpdf does to LibreOffice's file; empty for nothing
  bool drawn;        // whether other readers get the marks as annotations
  bool signable;     // whether the owner allows signing
};

// A highlight, a note and an ink stroke on the first page: each reader draws them where they were
// placed on the page as shown, whatever writer, packing, turn or encryption the file has; a file
// whose owner forbids annotating keeps its pages as they were, the marks in our list only. The
// saved file then takes a certificate's signature over all of it, which a later save with
// another mark leaves valid for the revision it signed; a file whose owner forbids filling in
// fields is not signed.
TEST_F(OtherWritersInterop, MarksSavedIntoTheirFilesAsReadersSeeThem) {
  const Kind kinds[] = {
      {"as LibreOffice wrote it", "", true, true},
      {"linearized", "--linearize", true, true},
      {"object streams", "--object-streams=generate", true, true},
      {"turned pages", "--rotate=+90:1 --rotate=+180:2", true, true},
      {"AES-256, empty user password", "--encrypt '' owner 256 --", true, true},
      {"AES-128", "--encrypt '' owner 128 --use-aes=y --", true, true},
      {"RC4 128-bit", "--allow-weak-crypto --encrypt '' owner 128 --use-aes=n --", true, true},
      {"RC4 40-bit", "--allow-weak-crypto --encrypt '' owner 40 --", true, true},
      {"annotating forbidden", "--encrypt '' owner 256 --annotate=n --", false, true},
      {"annotating and filling in forbidden", "--encrypt '' owner 256 --annotate=n --form=n --", false, false},
  };
  ASSERT_TRUE(sign::testing::make_certificates(dir_ / "certs"));
  const fs::path original = libreoffice_pdf();
  ASSERT_TRUE(fs::exists(original));
  const std::string text = tool("pdftotext -enc UTF-8 '" + original.string() + "' -");
  ASSERT_NE(text.find("Quarterly figures stay as written."), std::string::npos) << text;

  using model_pdf::PdfAnnotationKind;
  model_pdf::PdfAnnotation ink = mark("ink", PdfAnnotationKind::ink, 0, 0, 1, 1, "#0000ff", std::nullopt);
  ink.points = std::vector<model_pdf::PdfPoint>{{0.2, 0.8}, {0.8, 0.8}};
  const std::vector<model_pdf::PdfAnnotation> marks = {
      mark("highlight", PdfAnnotationKind::highlight, 0.1, 0.5, 0.3, 0.05, "#ff0000", std::nullopt),
      mark("note", PdfAnnotationKind::stickyNote, 0.6, 0.3, 0.3, 0.1, "#00ff00", "Checked twice"), ink};

  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    fs::path source = original;
    if (*kind.qpdf) {
      source = dir_ / "source.pdf";
      ASSERT_EQ(run_tool("qpdf " + std::string(kind.qpdf) + " '" + original.string() + "' '" + source.string() + "'", dir_)
                    .exit_code, 0) << error_of_last();
    }
    model_pdf::PdfDocumentState state = opened(source);
    ASSERT_EQ(state.page_count, 2u);
    state.annotations = marks;
    const fs::path saved = dir_ / "saved.pdf";
    ASSERT_TRUE(save(saved, state));

    EXPECT_EQ(run_tool("qpdf --check '" + saved.string() + "'", dir_).exit_code, 0) << tool("qpdf --check '" + saved.string() + "'");
    EXPECT_EQ(pages_and_encryption(saved), pages_and_encryption(source));
    const std::string saved_text = tool("pdftotext -enc UTF-8 '" + saved.string() + "' -");
    EXPECT_TRUE(in_order(saved_text, {"Quarterly figures stay as written.", "The landscape page keeps its own text."})) << saved_text;
    EXPECT_EQ(saved_text.find("Checked twice") != std::string::npos, kind.drawn) << saved_text;

    const Pixmap page = read_ppm(tool("pdftoppm -r 72 -f 1 -l 1 '" + saved.string() + "'"));
    ASSERT_GT(page.width, 500);
    auto at = [&](double fx, double fy) { return page.at(static_cast<int>(fx * page.width), static_cast<int>(fy * page.height)); };
    const std::array<int, 3> white{255, 255, 255};
    EXPECT_TRUE(near(at(0.25, 0.525), kind.drawn ? std::array<int, 3>{255, 0, 0} : white, 12)) << "highlight";
    EXPECT_TRUE(near(at(0.75, 0.37), kind.drawn ? std::array<int, 3>{0, 255, 0} : white, 12)) << "note";
    EXPECT_TRUE(near(at(0.5, 0.8), kind.drawn ? std::array<int, 3>{0, 0, 255} : white, 60)) << "ink";
    EXPECT_TRUE(near(at(0.5, 0.95), white, 3)) << "nothing else";

    EXPECT_EQ(opened(saved).annotations, marks);

    const auto sealed_reply = invoke(
        "sign_pdf_cmd", "{\"pdfBase64\":\"" + velmora_json::base64_encode(read_file(saved)) +
                            "\",\"request\":{\"signerName\":\"Ada\",\"reason\":\"Checked\",\"location\":\"Here\",\"pageIndex\":1,"
                            "\"xNorm\":0.1,\"yNorm\":0.1,\"widthNorm\":0.3,\"heightNorm\":0.1,\"p12Path\":\"" +
                            (dir_ / "certs" / "ada.p12").string() + "\",\"p12Password\":\"s3cret\"}}");
    if (!kind.signable) {
      EXPECT_EQ(sealed_reply.exit_code, 1);
      EXPECT_NE(error_of_last().find("the file's owner does not allow signing it"), std::string::npos) << error_of_last();
      continue;
    }
    ASSERT_EQ(sealed_reply.exit_code, 0) << error_of_last();
    auto reply = velmora_json::parse_value(sealed_reply.out);
    ASSERT_TRUE(reply.ok() && reply.value().find("pdfBase64"));
    const fs::path sealed = dir_ / "sealed.pdf";
    write_file(sealed, velmora_json::base64_decode(reply.value().find("pdfBase64")->as_string()).value());
    EXPECT_EQ(run_tool("qpdf --check '" + sealed.string() + "'", dir_).exit_code, 0);
    const std::string report = tool("pdfsig -nocert '" + sealed.string() + "'");
    EXPECT_TRUE(in_order(report, {"Total document signed", "Signature is Valid."})) << report;
    EXPECT_EQ(report.find("Not total"), std::string::npos) << report;
    EXPECT_EQ(pages_and_encryption(sealed), pages_and_encryption(source));

    model_pdf::PdfDocumentState signed_state = opened(sealed);
    ASSERT_EQ(signed_state.signatures.size(), 1u);
    EXPECT_TRUE(signed_state.signatures[0].verified);
    signed_state.annotations.push_back(mark("later", PdfAnnotationKind::stickyNote, 0.1, 0.1, 0.2, 0.1, "#ff00ff", "Later"));
    const fs::path later = dir_ / "later.pdf";
    ASSERT_TRUE(save(later, signed_state));
    const std::string later_report = tool("pdfsig -nocert '" + later.string() + "'");
    EXPECT_TRUE(in_order(later_report, {"Not total document signed", "Signature is Valid."})) << later_report;
    const model_pdf::PdfDocumentState reopened = opened(later);
    ASSERT_EQ(reopened.signatures.size(), 1u);
    EXPECT_TRUE(reopened.signatures[0].verified);
    EXPECT_EQ(reopened.signatures[0].note, model_pdf::PdfSealNote::coversEarlierRevision);
    EXPECT_EQ(reopened.annotations, signed_state.annotations);
  }
}

// A file another program signed (openssl's CMS in a signature field of its own update): marks
// saved into it, our seal after them and a later save of another mark each leave that signature
// valid over the revision it signed, as pdfsig checks it.
TEST_F(OtherWritersInterop, AnotherProgramsSignatureStaysValid) {
  const fs::path original = libreoffice_pdf();
  ASSERT_TRUE(fs::exists(original));
  ASSERT_TRUE(sign::testing::make_certificates(dir_ / "certs"));
  const fs::path signed_elsewhere = dir_ / "signed-elsewhere.pdf";
  ASSERT_EQ(run_tool("/usr/bin/python3 '" VELMORA_SOURCE_DIR "/libs/velmora-pdf/tests/interop/sign_elsewhere.py' '" +
                         original.string() + "' '" + signed_elsewhere.string() + "' '" + (dir_ / "certs" / "ada.pem").string() +
                         "' '" + (dir_ / "certs" / "ada.key").string() + "'",
                     dir_).exit_code, 0) << error_of_last();
  auto signatures = [&](const fs::path& path) {
    EXPECT_EQ(run_tool("qpdf --check '" + path.string() + "'", dir_).exit_code, 0) << path;
    return tool("pdfsig -nocert '" + path.string() + "'");
  };
  const std::string before = signatures(signed_elsewhere);
  ASSERT_TRUE(in_order(before, {"OtherSignature", "Total document signed", "Signature is Valid."})) << before;

  using model_pdf::PdfAnnotationKind;
  model_pdf::PdfDocumentState state = opened(signed_elsewhere);
  state.annotations = {mark("note", PdfAnnotationKind::stickyNote, 0.6, 0.3, 0.3, 0.1, "#00ff00", "Seen")};
  ASSERT_TRUE(save(dir_ / "marked.pdf", state));
  const std::string marked = signatures(dir_ / "marked.pdf");
  EXPECT_TRUE(in_order(marked, {"OtherSignature", "Not total document signed", "Signature is Valid."})) << marked;

  const auto sealed_reply = invoke(
      "sign_pdf_cmd", "{\"pdfBase64\":\"" + velmora_json::base64_encode(read_file(dir_ / "marked.pdf")) +
                          "\",\"request\":{\"signerName\":\"Ada\",\"reason\":\"Checked\",\"location\":\"Here\","
                          "\"pageIndex\":0,\"xNorm\":0.1,\"yNorm\":0.8,\"widthNorm\":0.3,\"heightNorm\":0.1,\"p12Path\":\"" +
                          (dir_ / "certs" / "ada.p12").string() + "\",\"p12Password\":\"s3cret\"}}");
  ASSERT_EQ(sealed_reply.exit_code, 0) << error_of_last();
  auto reply = velmora_json::parse_value(sealed_reply.out);
  ASSERT_TRUE(reply.ok() && reply.value().find("pdfBase64"));
  write_file(dir_ / "sealed.pdf", velmora_json::base64_decode(reply.value().find("pdfBase64")->as_string()).value());
  const std::string sealed = signatures(dir_ / "sealed.pdf");
  EXPECT_TRUE(in_order(sealed, {"OtherSignature", "Not total document signed", "Signature is Valid.", "Signature #2",
                                "Total document signed", "Signature is Valid."}))
      << sealed;

  model_pdf::PdfDocumentState again = opened(dir_ / "sealed.pdf");
  again.annotations.push_back(mark("later", PdfAnnotationKind::highlight, 0.1, 0.5, 0.3, 0.05, "#ff0000", std::nullopt));
  ASSERT_TRUE(save(dir_ / "later.pdf", again));
  const std::string later = signatures(dir_ / "later.pdf");
  EXPECT_TRUE(in_order(later, {"OtherSignature", "Not total document signed", "Signature is Valid.", "Signature #2",
                               "Not total document signed", "Signature is Valid."}))
      << later;
}

// A file no reader can open, one that needs a password and ones whose owner forbids a change:
// each tool that cannot do its work says why and reports a failure, never a file as if done.
TEST_F(OtherWritersInterop, ToolsRefuseWhatTheyCannotDoWithTheReason) {
  const fs::path original = libreoffice_pdf();
  ASSERT_TRUE(fs::exists(original));
  ASSERT_TRUE(sign::testing::make_certificates(dir_ / "certs"));
  const std::string password = "the file is encrypted and needs a password";
  const std::string unreadable = "the file cannot be read as PDF";
  const struct {
    const char* name;
    const char* qpdf;  // null: the bytes below
    const char* bytes;
    std::string seal;  // the reason each refuses with; empty: done
    std::string certificate;
    std::string organize;
  } kinds[] = {
      {"damaged", nullptr, "%PDF-1.7\n\x01\xff noise \x01\xff\n%%EOF\n", unreadable, unreadable, unreadable},
      {"only a header", nullptr, "%PDF-1.7\n", unreadable, unreadable, unreadable},
      {"a password to open", "--encrypt user owner 256 --", nullptr, password, password, password},
      {"filling in forbidden", "--encrypt '' owner 256 --form=n --", nullptr,
       "the file's owner does not allow signing it", "the file's owner does not allow signing it", ""},
      {"reorganising forbidden", "--encrypt '' owner 256 --assemble=n --", nullptr, "", "",
       "the file's owner does not allow reorganising its pages"},
  };
  auto seal_args = [&](const std::string& bytes, bool certificate) {
    return "{\"pdfBase64\":\"" + velmora_json::base64_encode(bytes) +
           "\",\"request\":{\"signerName\":\"Ada\",\"reason\":\"Checked\",\"location\":\"Here\",\"pageIndex\":0,"
           "\"xNorm\":0.1,\"yNorm\":0.1,\"widthNorm\":0.3,\"heightNorm\":0.1" +
           (certificate ? ",\"p12Path\":\"" + (dir_ / "certs" / "ada.p12").string() + "\",\"p12Password\":\"s3cret\"" : "") +
           "}}";
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::string bytes = kind.bytes ? kind.bytes : "";
    if (kind.qpdf) {
      const fs::path source = dir_ / "source.pdf";
      ASSERT_EQ(run_tool("qpdf " + std::string(kind.qpdf) + " '" + original.string() + "' '" + source.string() + "'", dir_)
                    .exit_code, 0) << error_of_last();
      bytes = read_file(source);
    }
    const struct {
      const char* tool;
      std::string command;
      std::string args;
      const std::string& reason;
    } tools[] = {
        {"seal", "sign_pdf_cmd", seal_args(bytes, false), kind.seal},
        {"certificate", "sign_pdf_cmd", seal_args(bytes, true), kind.certificate},
        {"organize", "rebuild_pdf_pages_cmd",
         "{\"sources\":[\"" + velmora_json::base64_encode(bytes) + "\"],\"pages\":[{\"source\":0,\"page\":1}],\"metadata\":{}}",
         kind.organize},
    };
    for (const auto& t : tools) {
      SCOPED_TRACE(t.tool);
      const auto reply = invoke(t.command, t.args);
      if (t.reason.empty()) {
        ASSERT_EQ(reply.exit_code, 0) << error_of_last();
        auto text = velmora_json::parse_value(reply.out);
        ASSERT_TRUE(text.ok());
        const velmora_json::Value* written = text.value().is_string() ? &text.value() : text.value().find("pdfBase64");
        ASSERT_NE(written, nullptr) << reply.out;
        write_file(dir_ / "done.pdf", velmora_json::base64_decode(written->as_string()).value());
        EXPECT_EQ(run_tool("qpdf --check '" + (dir_ / "done.pdf").string() + "'", dir_).exit_code, 0);
        continue;
      }
      EXPECT_EQ(reply.exit_code, 1) << reply.out;
      EXPECT_EQ(reply.out, "");
      EXPECT_NE(error_of_last().find(t.reason), std::string::npos) << error_of_last();
    }
  }
}

// The page organizer on the same files: the landscape page moved first, the first page turned
// and put after it. Readers find both pages with their sizes, turns and text, and the file as
// encrypted as it was, restrictions and all; a file whose owner forbids reorganising is refused.
TEST_F(OtherWritersInterop, PagesMovedAndTurnedAsReadersSeeThem) {
  const struct {
    const char* name;
    const char* qpdf;
    bool allowed;
  } kinds[] = {
      {"as LibreOffice wrote it", "", true},
      {"linearized", "--linearize", true},
      {"object streams", "--object-streams=generate", true},
      {"AES-256, empty user password, no printing", "--encrypt '' owner 256 --print=none --", true},
      {"RC4 128-bit", "--allow-weak-crypto --encrypt '' owner 128 --use-aes=n --", true},
      {"reorganising forbidden", "--encrypt '' owner 256 --assemble=n --", false},
  };
  const fs::path original = libreoffice_pdf();
  ASSERT_TRUE(fs::exists(original));
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    fs::path source = original;
    if (*kind.qpdf) {
      source = dir_ / "source.pdf";
      ASSERT_EQ(run_tool("qpdf " + std::string(kind.qpdf) + " '" + original.string() + "' '" + source.string() + "'", dir_)
                    .exit_code, 0) << error_of_last();
    }
    const auto reply = invoke("rebuild_pdf_pages_cmd",
                              "{\"sources\":[\"" + velmora_json::base64_encode(read_file(source)) +
                                  "\"],\"pages\":[{\"source\":0,\"page\":2},{\"source\":0,\"page\":1,\"rotation\":90}],"
                                  "\"metadata\":{\"title\":\"Moved\"}}");
    if (!kind.allowed) {
      EXPECT_EQ(reply.exit_code, 1);
      EXPECT_EQ(error_of_last(),
                "Invalid PDF document: file 1: the file's owner does not allow reorganising its pages\n");
      continue;
    }
    ASSERT_EQ(reply.exit_code, 0) << error_of_last();
    auto text = velmora_json::parse_value(reply.out);
    ASSERT_TRUE(text.ok() && text.value().is_string());
    const fs::path moved = dir_ / "moved.pdf";
    write_file(moved, velmora_json::base64_decode(text.value().as_string()).value());
    EXPECT_EQ(run_tool("qpdf --check '" + moved.string() + "'", dir_).exit_code, 0);

    const std::string before = pages_and_encryption(source);
    const std::string after = pages_and_encryption(moved);
    auto line = [](const std::string& info, const std::string& start) {
      const std::size_t at = info.find(start);
      return at == std::string::npos ? std::string() : info.substr(at + start.size(), info.find('\n', at) - at - start.size());
    };
    EXPECT_EQ(line(after, "Page    1 size:"), line(before, "Page    2 size:")) << after;
    EXPECT_EQ(line(after, "Page    1 rot:"), line(before, "Page    2 rot:")) << after;
    EXPECT_EQ(line(after, "Page    2 size:"), line(before, "Page    1 size:")) << after;
    EXPECT_EQ(line(after, "Page    2 rot:"), "   90") << after;
    EXPECT_EQ(line(after, "Encrypted:"), line(before, "Encrypted:")) << after;
    const std::string moved_text = tool("pdftotext -enc UTF-8 '" + moved.string() + "' -");
    EXPECT_TRUE(in_order(moved_text, {"The landscape page keeps its own text.", "Quarterly figures stay as written."})) << moved_text;
  }
}

// A page with links, form fields and an outline entry for each page, as LibreOffice exports
// them from HTML, packed, linearized or encrypted by qpdf, through the organizer: poppler finds
// each outline entry and link on its page's new place (or the entry gone with its page), and
// qpdf the fields on the page that holds them.
TEST_F(OtherWritersInterop, OutlineLinksAndFieldsFollowMovedPages) {
  write_file(dir_ / "form.html",
             "<html><body><h1>Form Heading</h1><p>Visit <a href=\"https://example.com/\">the example site</a> and "
             "<a href=\"#sec2\">section two</a>.</p><form><p>Name: <input type=\"text\" name=\"fullname\" value=\"Ada\"></p>"
             "<p><input type=\"checkbox\" name=\"agree\" checked> Agree</p></form>"
             "<h1 style=\"page-break-before:always\"><a name=\"sec2\"></a>Section Two</h1><p>Second page words.</p></body></html>");
  ASSERT_EQ(run_tool("soffice -env:UserInstallation=file://" + (dir_ / "lo").string() +
                         " --headless --infilter='HTML (StarWriter)' --convert-to 'pdf:writer_pdf_Export:{\"ExportFormFields\":"
                         "{\"type\":\"boolean\",\"value\":\"true\"},\"ExportBookmarks\":{\"type\":\"boolean\",\"value\":\"true\"}}' "
                         "--outdir '" + dir_.string() + "' '" + (dir_ / "form.html").string() + "'",
                     dir_).exit_code, 0) << error_of_last();
  const fs::path original = dir_ / "form.pdf";
  // What poppler and qpdf read: outline entries and link targets with their pages, then the
  // fields with theirs.
  auto structure = [&](const fs::path& path) {
    const std::string xml = tool("pdftohtml -xml -stdout -i -q '" + path.string() + "'");
    std::string out;
    for (std::size_t at = xml.find("<item page=\""); at != std::string::npos; at = xml.find("<item page=\"", at + 1))
      out += "outline " + xml.substr(at + 12, xml.find("</item>", at) - at - 12) + "\n";
    int page = 0;
    std::string last_link;
    for (std::size_t at = 0; at < xml.size(); at = xml.find('\n', at) + 1) {
      const std::string line = xml.substr(at, xml.find('\n', at) - at);
      if (line.starts_with("<page number=\"")) page = std::stoi(line.substr(14));
      const std::size_t href = line.find("<a href=\"");
      if (href == std::string::npos) continue;
      std::string target = line.substr(href + 9, line.find('"', href + 9) - href - 9);
      if (const std::size_t hash = target.find(".html#"); hash != std::string::npos) target = "page " + target.substr(hash + 6);
      const std::string link = "link on page " + std::to_string(page) + " to " + target + "\n";
      if (link != last_link) out += link;
      last_link = link;
      if (xml.find('\n', at) == std::string::npos) break;
    }
    return out + tool("(qpdf --json --json-key=acroform '" + path.string() +
                      "' | /usr/bin/python3 -c \"import json,sys; [print('field', f['fullname'], 'on page', f['pageposfrom1']) "
                      "for f in json.load(sys.stdin)['acroform']['fields']]\")");
  };
  ASSERT_EQ(structure(original),
            "outline 1\">Form Heading\noutline 2\">Section Two\n"
            "link on page 1 to https://example.com/\nlink on page 1 to page 2\n"
            "field fullname on page 1\nfield agree on page 1\n");
  const struct {
    const char* name;
    const char* qpdf;
  } kinds[] = {
      {"as LibreOffice wrote it", ""},
      {"object streams", "--object-streams=generate"},
      {"linearized", "--linearize"},
      {"AES-256, empty user password", "--encrypt '' owner 256 --"},
  };
  const struct {
    const char* pages;
    std::string structure;
  } moves[] = {
      {"{\"source\":0,\"page\":2},{\"source\":0,\"page\":1}",
       "outline 2\">Form Heading\noutline 1\">Section Two\n"
       "link on page 2 to https://example.com/\nlink on page 2 to page 1\n"
       "field fullname on page 2\nfield agree on page 2\n"},
      // The second page left out takes its entry and the link to it along.
      {"{\"source\":0,\"page\":1}",
       "outline 1\">Form Heading\nlink on page 1 to https://example.com/\n"
       "field fullname on page 1\nfield agree on page 1\n"},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    fs::path source = original;
    if (*kind.qpdf) {
      source = dir_ / "source.pdf";
      ASSERT_EQ(run_tool("qpdf " + std::string(kind.qpdf) + " '" + original.string() + "' '" + source.string() + "'", dir_)
                    .exit_code, 0) << error_of_last();
    }
    for (const auto& move : moves) {
      SCOPED_TRACE(move.pages);
      const auto reply = invoke("rebuild_pdf_pages_cmd", "{\"sources\":[\"" + velmora_json::base64_encode(read_file(source)) +
                                                             "\"],\"pages\":[" + move.pages + "],\"metadata\":{}}");
      ASSERT_EQ(reply.exit_code, 0) << error_of_last();
      auto text = velmora_json::parse_value(reply.out);
      ASSERT_TRUE(text.ok() && text.value().is_string());
      const fs::path moved = dir_ / "moved.pdf";
      write_file(moved, velmora_json::base64_decode(text.value().as_string()).value());
      EXPECT_EQ(run_tool("qpdf --check '" + moved.string() + "'", dir_).exit_code, 0) << tool("qpdf --check '" + moved.string() + "'");
      EXPECT_EQ(structure(moved), move.structure);
    }
  }
}

// Signatures other programs made are listed as pdfsig reads them: the signer's common name, a
// time, the signature holding or not, over the whole file or an earlier revision of it, and a
// self-made certificate not trusted. Each fixture is first checked to be what it claims, by pdfsig.
TEST_F(OtherWritersInterop, SignaturesOtherProgramsMadeAreListedAsPdfsigReadsThem) {
  const fs::path original = libreoffice_pdf();
  ASSERT_TRUE(fs::exists(original));
  ASSERT_TRUE(sign::testing::make_certificates(dir_ / "certs"));
  const std::string script = VELMORA_SOURCE_DIR "/libs/velmora-pdf/tests/interop/";
  auto sign_as = [&](const fs::path& in, const std::string& out, const std::string& sub_filter, const std::string& field) {
    EXPECT_EQ(run_tool("/usr/bin/python3 '" + script + "sign_elsewhere.py' '" + in.string() + "' '" + (dir_ / out).string() +
                           "' '" + (dir_ / "certs" / "ada.pem").string() + "' '" + (dir_ / "certs" / "ada.key").string() + "' " +
                           sub_filter + " " + field,
                       dir_).exit_code, 0) << error_of_last();
    return dir_ / out;
  };
  const fs::path pkcs7 = sign_as(original, "pkcs7.pdf", "adbe.pkcs7.detached", "OtherSignature");
  sign_as(original, "cades.pdf", "ETSI.CAdES.detached", "OtherSignature");
  sign_as(pkcs7, "two.pdf", "ETSI.CAdES.detached", "Second");
  ASSERT_EQ(run_tool("/usr/bin/python3 '" + script + "change_page.py' '" + pkcs7.string() + "' '" + (dir_ / "changed.pdf").string() + "'",
                     dir_).exit_code, 0) << error_of_last();
  std::string altered = read_file(pkcs7);
  const auto name_at = altered.find("(Other Signer)");
  ASSERT_NE(name_at, std::string::npos);
  altered[name_at + 11] = 'o';
  write_file(dir_ / "altered.pdf", altered);

  struct Signed {
    std::string field;
    std::string sub_filter;
    bool valid;
    bool whole_file;
  };
  const struct {
    std::string file;
    std::vector<Signed> signatures;
  } cases[] = {
      {"pkcs7.pdf", {{"OtherSignature", "adbe.pkcs7.detached", true, true}}},
      {"cades.pdf", {{"OtherSignature", "ETSI.CAdES.detached", true, true}}},
      {"two.pdf", {{"OtherSignature", "adbe.pkcs7.detached", true, false}, {"Second", "ETSI.CAdES.detached", true, true}}},
      {"changed.pdf", {{"OtherSignature", "adbe.pkcs7.detached", true, false}}},
      {"altered.pdf", {{"OtherSignature", "adbe.pkcs7.detached", false, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string oracle = tool("pdfsig '" + (dir_ / c.file).string() + "'");
    std::vector<std::string> blocks;
    for (std::size_t at = oracle.find("Signature #"); at != std::string::npos;) {
      const std::size_t next = oracle.find("Signature #", at + 1);
      blocks.push_back(oracle.substr(at, next == std::string::npos ? std::string::npos : next - at));
      at = next;
    }
    ASSERT_EQ(blocks.size(), c.signatures.size()) << oracle;
    const auto listed = opened(dir_ / c.file).signatures;
    ASSERT_EQ(listed.size(), c.signatures.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const Signed& want = c.signatures[i];
      const auto& got = listed[i];
      // pdfsig says what the fixture is meant to be.
      EXPECT_TRUE(in_order(blocks[i], {"Field Name: " + want.field, "Common Name: Ada Lovelace", "Signing Time: "})) << blocks[i];
      EXPECT_EQ(blocks[i].find("Not total document signed") == std::string::npos, want.whole_file) << blocks[i];
      EXPECT_EQ(blocks[i].find("Signature is Valid.") != std::string::npos, want.valid) << blocks[i];
      EXPECT_EQ(blocks[i].find("Certificate is Trusted."), std::string::npos) << blocks[i];
      // And the list says the same.
      EXPECT_EQ(got.id, "field:" + want.field);
      EXPECT_EQ(got.signer_name, "Ada Lovelace");
      EXPECT_EQ(got.algorithm, want.sub_filter);
      EXPECT_EQ(got.page_index, 0u);
      EXPECT_EQ(got.certificate_subject, std::optional<std::string>("CN = Ada Lovelace, O = Velmora Test"));
      const std::string year = blocks[i].substr(blocks[i].find("Signing Time: ") + 21, 4);
      EXPECT_TRUE(got.signed_at.starts_with(year)) << got.signed_at << " / " << blocks[i];
      EXPECT_EQ(got.verified, want.valid);
      EXPECT_EQ(got.note == model_pdf::PdfSealNote::coversEarlierRevision, want.valid && !want.whole_file);
      EXPECT_EQ(got.signer_trusted, want.valid ? std::optional<bool>(false) : std::nullopt);
    }
  }
}

// A tagged PDF/A file LibreOffice wrote keeps its PDF/A identity (XMP pdfaid) through page
// changes from it alone, and its structure tree (poppler: "Tagged: yes") while every page stays,
// each once; pages from two files claim neither.
TEST_F(OtherWritersInterop, TaggedPdfAKeepsItsIdentityThroughPageChanges) {
  const fs::path docx = dir_ / "tagged.docx";
  ASSERT_EQ(run_tool("/usr/bin/python3 -c \"import docx; d = docx.Document(); d.add_heading('Figures', 1); "
                     "d.add_paragraph('Quarterly figures stay as written.'); d.add_page_break(); "
                     "d.add_paragraph('Second page text.'); d.save('" + docx.string() + "')\"",
                     dir_).exit_code, 0) << error_of_last();
  ASSERT_EQ(run_tool("soffice -env:UserInstallation=file://" + (dir_ / "lo").string() +
                         " --headless --convert-to 'pdf:writer_pdf_Export:{\"SelectPdfVersion\":{\"type\":\"long\",\"value\":\"2\"},"
                         "\"UseTaggedPDF\":{\"type\":\"boolean\",\"value\":\"true\"}}' --outdir '" + dir_.string() + "' '" +
                         docx.string() + "'",
                     dir_).exit_code, 0) << error_of_last();
  const fs::path tagged = dir_ / "tagged.pdf";
  ASSERT_NE(tool("pdfinfo '" + tagged.string() + "'").find("Tagged:          yes"), std::string::npos);
  ASSERT_NE(tool("pdfinfo -meta '" + tagged.string() + "'").find("<pdfaid:part>2</pdfaid:part>"), std::string::npos);
  const std::string source = velmora_json::base64_encode(read_file(tagged));
  const std::string other = velmora_json::base64_encode(read_file(libreoffice_pdf()));
  const struct {
    const char* name;
    std::string sources;
    const char* pages;
    bool tagged;
    bool pdfa;
  } cases[] = {
      {"reordered and turned", "\"" + source + "\"", "{\"source\":0,\"page\":2},{\"source\":0,\"page\":1,\"rotation\":90}", true, true},
      {"one page dropped", "\"" + source + "\"", "{\"source\":0,\"page\":2}", false, true},
      {"a page repeated", "\"" + source + "\"", "{\"source\":0,\"page\":1},{\"source\":0,\"page\":2},{\"source\":0,\"page\":2}", false, true},
      {"merged with another file", "\"" + source + "\",\"" + other + "\"", "{\"source\":0,\"page\":1},{\"source\":0,\"page\":2},{\"source\":1,\"page\":1}",
       false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto reply = invoke("rebuild_pdf_pages_cmd", "{\"sources\":[" + c.sources + "],\"pages\":[" + c.pages + "]}");
    ASSERT_EQ(reply.exit_code, 0) << error_of_last();
    auto text = velmora_json::parse_value(reply.out);
    ASSERT_TRUE(text.ok() && text.value().is_string());
    const fs::path out = dir_ / "moved.pdf";
    write_file(out, velmora_json::base64_decode(text.value().as_string()).value());
    EXPECT_EQ(run_tool("qpdf --check '" + out.string() + "'", dir_).exit_code, 0) << tool("qpdf --check '" + out.string() + "'");
    const std::string info = tool("pdfinfo '" + out.string() + "'");
    EXPECT_EQ(info.find("Tagged:          yes") != std::string::npos, c.tagged) << info;
    EXPECT_EQ(tool("pdfinfo -meta '" + out.string() + "'").find("<pdfaid:part>2</pdfaid:part>") != std::string::npos, c.pdfa);
    EXPECT_NE(tool("pdftotext '" + out.string() + "' -").find("Second page text."), std::string::npos);
  }
}

}  // namespace
}  // namespace velmora_pdf::testing
