// Files that only a full PDF writer makes: object streams and encryption, written by libqpdf.
#pragma once

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <string>

namespace velmora_pdf::sign::testing {

struct Rewrite {
  bool object_streams = false;
  const char* user_password = nullptr;  // encrypted (AES-256) when set, "" for none
  const char* owner_password = "owner";
  bool annotate = true;    // the owner allows annotating
  bool fill_forms = true;  // and filling in fields, signatures among them
  bool assemble = true;    // and reorganising pages
};

inline std::string rewritten(const std::string& pdf, const Rewrite& how) {
  QPDF q;
  q.processMemoryFile("fixture", pdf.data(), pdf.size());
  QPDFWriter w(q);
  w.setOutputMemory();
  w.setStaticID(true);
  if (how.object_streams) w.setObjectStreamMode(qpdf_o_generate);
  if (how.user_password) {
    w.setR6EncryptionParameters(how.user_password, how.owner_password, true, true, how.assemble, how.annotate, how.fill_forms, true,
                                qpdf_r3p_full, true);
  }
  w.write();
  auto buffer = w.getBufferSharedPointer();
  return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

}  // namespace velmora_pdf::sign::testing
