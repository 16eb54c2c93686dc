import { describe, expect, it } from "vitest";
import { initI18n } from "../i18n";
import { openFailureNotice } from "./open_failure";

const i18n = initI18n("en");
const inLanguage = (language: "en" | "tr") => {
  const t = i18n.getFixedT(language);
  return (key: string, values: Record<string, string>) => t(key, values);
};

// The texts the back ends send, each with the sentence it must become in both languages.
const cases: { name: string; detail: string; kind: string; en: string; tr: string }[] = [
  {
    name: "Bütçe.xlsx",
    detail: "Unsupported format or mismatched document type: Parola korumalı dosya açılamaz: /d/Bütçe.xlsx",
    kind: "passwordProtected",
    en: "Bütçe.xlsx is password-protected; remove the password in the program that set it, then open it again.",
    tr: "Bütçe.xlsx parola korumalı; parolayı koyan programda kaldırıp yeniden açın.",
  },
  {
    name: "photo.docx",
    detail: "OOXML error: ZIP/XML error: ZIP archive error: no end-of-central-directory record",
    kind: "wrongKind",
    en: "photo.docx is not a valid DOCX file.",
    tr: "photo.docx geçerli bir DOCX dosyası değil.",
  },
  {
    name: "scan.pdf",
    detail: "PDF error: Invalid PDF document: File does not begin with %PDF- header",
    kind: "wrongKind",
    en: "scan.pdf is not a valid PDF file.",
    tr: "scan.pdf geçerli bir PDF dosyası değil.",
  },
  {
    name: "archive.zip",
    detail: "Unsupported format or mismatched document type: Desteklenmeyen dosya formatı: /d/archive.zip",
    kind: "wrongKind",
    en: "archive.zip is not a type of file Velmora opens.",
    tr: "archive.zip, Velmora'nın açtığı bir dosya türü değil.",
  },
  {
    name: "notes",
    detail: "Unsupported format or mismatched document type: Desteklenmeyen dosya formatı: /d/notes",
    kind: "wrongKind",
    en: "notes is not a type of file Velmora opens.",
    tr: "notes, Velmora'nın açtığı bir dosya türü değil.",
  },
  {
    name: "Rapor.odt",
    detail: "OpenDocument error: Malformed OpenDocument structure: content.xml has no body",
    kind: "damaged",
    en: "Rapor.odt is damaged and could not be read.",
    tr: "Rapor.odt hasarlı, okunamadı.",
  },
  {
    name: "deck.pptx",
    detail: "OOXML error: ZIP/XML error: Missing required container entry: ppt/presentation.xml",
    kind: "damaged",
    en: "deck.pptx is damaged and could not be read.",
    tr: "deck.pptx hasarlı, okunamadı.",
  },
  {
    name: "huge.xlsx",
    detail: "OOXML error: ZIP/XML error: Archive exceeds safety limit: total uncompressed size",
    kind: "tooLarge",
    en: "huge.xlsx is too large to open.",
    tr: "huge.xlsx açılamayacak kadar büyük.",
  },
  {
    name: "big.csv",
    detail: "I/O error: File too large",
    kind: "tooLarge",
    en: "big.csv is too large to open.",
    tr: "big.csv açılamayacak kadar büyük.",
  },
  {
    name: "gone.docx",
    detail: "I/O error: No such file or directory",
    kind: "notFound",
    en: "gone.docx was not found; it may have been moved or deleted.",
    tr: "gone.docx bulunamadı; taşınmış ya da silinmiş olabilir.",
  },
  {
    name: "secret.docx",
    detail: "I/O error: Permission denied",
    kind: "notReadable",
    en: "secret.docx could not be read: it is a folder, or reading it is not permitted.",
    tr: "secret.docx okunamadı: bir klasör ya da okuma izni yok.",
  },
  {
    name: "odd.docx",
    detail: "bridge went away",
    kind: "unknown",
    en: "odd.docx could not be opened.",
    tr: "odd.docx açılamadı.",
  },
];

describe("a file that does not open", () => {
  it.each(cases)("$kind: $detail", ({ name, detail, kind, en, tr }) => {
    const english = openFailureNotice(name, detail, inLanguage("en"));
    expect(english).toEqual({ kind, message: en, detail });
    expect(openFailureNotice(name, detail, inLanguage("tr")).message).toBe(tr);
  });
});
