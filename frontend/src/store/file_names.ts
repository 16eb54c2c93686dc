// File names, formats and dialog filters of the open, save and export flows.
import type { DocumentKind, FileFormat } from "../model";
import type { DialogFilter } from "../backend/types";

// Each filter's name is a text of the app group, so the dialog speaks the UI's language.
const KIND_FILTERS: Record<DocumentKind, { text: string; extensions: string[] }[]> = {
  writer: [
    { text: "fileTypeDocx", extensions: ["docx"] },
    { text: "fileTypeOdt", extensions: ["odt"] },
    { text: "fileTypeMd", extensions: ["md"] },
    { text: "fileTypeHtml", extensions: ["html"] },
    { text: "fileTypePdf", extensions: ["pdf"] },
  ],
  calc: [
    { text: "fileTypeXlsx", extensions: ["xlsx"] },
    { text: "fileTypeOds", extensions: ["ods"] },
    { text: "fileTypeCsv", extensions: ["csv"] },
    { text: "fileTypeTsv", extensions: ["tsv"] },
    { text: "fileTypePdf", extensions: ["pdf"] },
  ],
  slides: [
    { text: "fileTypePptx", extensions: ["pptx"] },
    { text: "fileTypeOdp", extensions: ["odp"] },
    { text: "fileTypePdf", extensions: ["pdf"] },
  ],
  pdf: [{ text: "fileTypePdfDocument", extensions: ["pdf"] }],
};

/**
 * The save dialog's filters: the kind's list named by `text` (an app text's name to the shown
 * words), or the one filter of an explicit format.
 */
export function saveDialogFilters(kind: DocumentKind, format: FileFormat | undefined, text: (name: string) => string): DialogFilter[] {
  if (format !== undefined) return [{ name: format.toUpperCase(), extensions: [format] }];
  return KIND_FILTERS[kind].map((f) => ({ name: text(f.text), extensions: [...f.extensions] }));
}

const SELF_NAMED: readonly string[] = ["docx", "odt", "xlsx", "ods", "pptx", "odp", "pdf", "csv", "tsv", "html"];

/** The format an extension names; an unknown or missing extension gives the fallback. */
export function formatFromPath<F extends FileFormat | null>(path: string, fallback: F): FileFormat | F {
  const dot = path.lastIndexOf(".");
  if (dot < 0) return fallback;
  const ext = path.slice(dot + 1).toLowerCase();
  if (ext === "md" || ext === "markdown") return "markdown";
  if (ext === "txt") return "plainText";
  return SELF_NAMED.includes(ext) ? (ext as FileFormat) : fallback;
}

const FORMAT_KIND: Record<FileFormat, DocumentKind> = {
  docx: "writer",
  odt: "writer",
  markdown: "writer",
  html: "writer",
  plainText: "writer",
  xlsx: "calc",
  ods: "calc",
  csv: "calc",
  tsv: "calc",
  pptx: "slides",
  odp: "slides",
  pdf: "pdf",
};

/** The kind of document a file of this format opens as. */
export function kindOfFormat(format: FileFormat): DocumentKind {
  return FORMAT_KIND[format];
}

/** The formats a document of each kind can be written as. */
const WRITABLE: Record<DocumentKind, readonly FileFormat[]> = {
  writer: ["docx", "odt", "markdown", "html", "plainText", "pdf"],
  calc: ["xlsx", "ods", "csv", "tsv", "markdown", "pdf"],
  slides: ["pptx", "odp", "markdown", "pdf"],
  pdf: ["pdf"],
};

/**
 * The format a save under `path` writes, or why it must not: a file always holds what its
 * extension names. A name without a known extension takes the format asked for (or the tab's own).
 */
export type SaveTarget =
  | { format: FileFormat }
  | { refused: "otherFormat"; named: FileFormat; format: FileFormat }
  | { refused: "notWritable"; named: FileFormat; choices: string };

export function saveTarget(kind: DocumentKind, path: string, asked: FileFormat | undefined, own: FileFormat): SaveTarget {
  const named = formatFromPath(path, null);
  if (asked !== undefined) return named === null || named === asked ? { format: asked } : { refused: "otherFormat", named, format: asked };
  if (named === null) return { format: own };
  if (WRITABLE[kind].includes(named)) return { format: named };
  return { refused: "notWritable", named, choices: WRITABLE[kind].map((f) => `.${extensionOf(f)}`).join(", ") };
}

export function extensionOf(format: FileFormat): string {
  if (format === "markdown") return "md";
  if (format === "plainText") return "txt";
  return format;
}

/** The title less its last extension. */
export function stripExtension(title: string): string {
  const dot = title.lastIndexOf(".");
  return dot < 0 ? title : title.slice(0, dot);
}

/** The name the save dialog proposes: "Report.final.docx" exported to PDF gives "Report.final.pdf". */
export function defaultSaveName(title: string, format: FileFormat): string {
  return `${stripExtension(title)}.${extensionOf(format)}`;
}

/** Where the save dialog starts: beside the tab's own file when it has one, else a bare name. */
export function saveDialogPath(tabPath: string | null, name: string): string {
  if (tabPath === null) return name;
  const at = Math.max(tabPath.lastIndexOf("/"), tabPath.lastIndexOf("\\"));
  return at < 0 ? name : `${tabPath.slice(0, at + 1)}${name}`;
}

/** The text after the last "/" or "\". */
export function fileNameOf(path: string): string {
  // A folder's path may end in its separator.
  const trimmed = path.length > 1 ? path.replace(/[/\\]+$/, "") : path;
  const at = Math.max(trimmed.lastIndexOf("/"), trimmed.lastIndexOf("\\"));
  return trimmed.slice(at + 1);
}

/** "Report.docx (DOCX)" — the form of the open and save notices. */
export function fileNotice(name: string, format: string): string {
  return `${name} (${format.toUpperCase()})`;
}
