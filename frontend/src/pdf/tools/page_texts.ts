// The page texts as the text tools hand them out: to the clipboard, to a text document, to a TXT
// download. What a redaction box covers never leaves the view as text.
import { appStore } from "../../store";
import { downloadText } from "../../util/download";
import { isRedaction } from "../ops/annotations";
import { allTextsForClipboard, convertToWriter, pageTextsFile, textFileName } from "../ops/text_reports";
import { extractPageTexts } from "../render/renderer";
import type { PdfController } from "../state/controller";
import { text, uiLang } from "../state/texts";
import { writeClipboardText } from "../../shell/clipboard";

/** The page texts, loaded once and kept; a file whose text cannot be read gives its title. */
export async function loadPageTexts(ctl: PdfController): Promise<string[]> {
  const known = ctl.view.getState().pageTexts;
  if (known !== null) return known;
  const bytes = ctl.handle().bytes;
  let texts: string[];
  try {
    texts = bytes ? await extractPageTexts(ctl.session, bytes) : [ctl.doc().metadata.title];
  } catch {
    texts = [ctl.doc().metadata.title];
  }
  ctl.view.setState({ pageTexts: texts });
  return texts;
}

function copy(ctl: PdfController, value: string, done: string) {
  return writeClipboardText(value).then(
    () => ctl.notify("success", done),
    () => ctl.toast("info", "pdf.emptyPageText"),
  );
}

/** The ribbon's copy: reads the page from the file when its text is not loaded yet. */
export async function copyPageText(ctl: PdfController): Promise<void> {
  const { page, pageTexts } = ctl.view.getState();
  let value = pageTexts?.[page - 1] ?? "";
  if (value.trim() === "") {
    try {
      value = (await loadPageTexts(ctl))[page - 1] ?? "";
    } catch {
      value = "";
    }
  }
  if (value.trim() === "") ctl.toast("info", "pdf.emptyPageText");
  else await copy(ctl, value, text("pdf.copiedPageText", { page }));
}

/** The status bar's copy: the text already at hand. */
export function copyLoadedPageText(ctl: PdfController): void {
  const { page, pageTexts, rendered } = ctl.view.getState();
  const value = (pageTexts?.[page - 1] ?? rendered?.text ?? "").trim();
  if (value === "") ctl.toast("info", "pdf.emptyPageText");
  else void copy(ctl, value, text("pdf.copiedPageText", { page }));
}

export function copyAllTexts(ctl: PdfController): void {
  const all = allTextsForClipboard(ctl.view.getState().pageTexts ?? []);
  if (all.parts === 0) ctl.toast("info", "pdf.emptyPageText");
  else void copy(ctl, all.text, text("pdf.copiedAllText", { count: all.parts }));
}

async function exportableTexts(ctl: PdfController): Promise<string[]> {
  const boxes = ctl.doc().annotations.filter(isRedaction);
  if (boxes.length === 0) return loadPageTexts(ctl);
  const bytes = ctl.handle().bytes;
  try {
    return bytes ? await extractPageTexts(ctl.session, bytes, boxes) : [ctl.doc().metadata.title];
  } catch {
    return [ctl.doc().metadata.title];
  }
}

export async function toWriter(ctl: PdfController): Promise<void> {
  const texts = await exportableTexts(ctl);
  const doc = convertToWriter(ctl.doc().metadata.title, texts, uiLang() === "tr", new Date());
  appStore.getState().openDocumentTab(doc.metadata.title, { kind: "writer", payload: doc });
  ctl.toast("success", "pdf.convertedToWriter", { pages: texts.length });
}

export async function exportTxt(ctl: PdfController): Promise<void> {
  const texts = await exportableTexts(ctl);
  downloadText(textFileName(ctl.doc().metadata.title), pageTextsFile(texts, text("pdf.pages")), "text/plain;charset=utf-8");
  ctl.toast("success", "pdf.exportedTxt", { pages: texts.length });
}
