// The annotation tools of the ribbon and the keys: quick boxes, text stamps, marks, ink, undo and
// filled form fields, each one new annotation list handed on at once.
import type { PdfAnnotation } from "../../model";
import { appStore, type AppStore } from "../../store";
import { formMark, imageStamp, inkStroke, quickAnnotation, selectionMark, textStamp, type QuickRole } from "../ops/annotations";
import { lineBoxes } from "../ops/text_boxes";
import { canvasMeasure } from "../render/measure";
import { clearSelection, selectedPicks } from "./selection";
import type { PdfController } from "../state/controller";

const pageIndex = (ctl: PdfController) => ctl.view.getState().page - 1;

/**
 * A note or text box on the current page, open for typing. A highlight or redaction box goes only
 * over the selected glyphs (one box per line, on the page the line is on) or the box the person
 * drew: without either nothing is marked, since a box at a place of our choosing would burn away
 * text nobody chose.
 */
export function addQuick(ctl: PdfController, role: QuickRole): void {
  const color = ctl.view.getState().highlightColor;
  const now = new Date();
  if (role === "highlight" || role === "redaction") {
    const drawn = ctl.view.getState().drawnBox;
    const boxes = lineBoxes(selectedPicks(), ctl.texts, canvasMeasure);
    if (boxes.length === 0 && drawn !== null) boxes.push(drawn);
    if (boxes.length === 0) {
      ctl.toast("info", "pdf.selectFirst");
      return;
    }
    clearSelection();
    ctl.view.setState({ drawnBox: null });
    ctl.setAnnotations([...ctl.doc().annotations, ...boxes.map((b, i) => selectionMark(role, b, i, color, now))]);
    return;
  }
  const made = quickAnnotation(role, pageIndex(ctl), color, now);
  ctl.addAnnotation(made);
  ctl.view.setState({ editingId: made.id, hideAnns: false, inkMode: false });
}

/** The text of a note or text box as it is typed; `sameStep` for the keys after the first. */
export function setAnnotationText(ctl: PdfController, id: string, text: string, sameStep = false): void {
  ctl.setAnnotations(ctl.doc().annotations.map((a) => (a.id === id ? { ...a, text } : a)), sameStep);
}

export function addStamp(ctl: PdfController, label: string, color: string): void {
  ctl.addAnnotation(textStamp(label, color, pageIndex(ctl), new Date()));
}

export function addFormMark(ctl: PdfController, mark: "✓" | "✗"): void {
  ctl.addAnnotation(formMark(mark, pageIndex(ctl), ctl.author(), new Date()));
}

export function addInk(ctl: PdfController, points: [number, number][]): void {
  const a = inkStroke(points, ctl.view.getState().inkColor, pageIndex(ctl), new Date());
  if (a) ctl.addAnnotation(a);
}

export function placeSignature(ctl: PdfController, dataUrl: string): void {
  const now = new Date();
  const a = imageStamp(dataUrl, pageIndex(ctl), now);
  ctl.addAnnotation({ ...a, id: `sigpad-${now.getTime()}`, color: "#0f172a", xNorm: 0.56, yNorm: 0.74, widthNorm: 0.28, heightNorm: 0.1, author: ctl.author() });
  ctl.toast("success", "pdf.sigPadPlaced");
}

/** A box moved or resized; `sameStep` for the pointer's moves after the first of one drag. */
export function moveAnnotation(ctl: PdfController, id: string, patch: Partial<PdfAnnotation>, sameStep = false): void {
  ctl.setAnnotations(ctl.doc().annotations.map((a) => (a.id === id ? { ...a, ...patch } : a)), sameStep);
}

/**
 * Whether the person has changed the tab's document since it opened (its history has a step back):
 * what the file held when it opened is never an edit to take back.
 */
export function hasUndo(ctl: PdfController, s: AppStore): boolean {
  return ctl.tabId !== undefined && s.activeTabId === ctl.tabId && (s.tabs.find((t) => t.id === ctl.tabId)?.undoStack.length ?? 0) > 0;
}

/** Takes the tab's last edit back, as the window's Undo does. */
export function undoEdit(ctl: PdfController): void {
  const s = appStore.getState();
  if (ctl.tabId !== undefined && s.activeTabId === ctl.tabId) s.undoActive();
}

export function clearPageInk(ctl: PdfController): void {
  const at = pageIndex(ctl);
  ctl.setAnnotations(ctl.doc().annotations.filter((a) => !(a.kind === "ink" && a.pageIndex === at)));
}

/** The values typed into the current page's form fields, each as a stamp in the field's box. */
export function applyFormFields(ctl: PdfController): void {
  const s = ctl.view.getState();
  const now = new Date();
  const author = ctl.author();
  const made: PdfAnnotation[] = [];
  for (const f of s.rendered?.fields ?? []) {
    const v = s.formValues[f.id];
    const text = f.kind === "checkbox" ? (v === true ? "STAMP:✓" : "") : typeof v === "string" ? v.trim() : "";
    if (text === "") continue;
    made.push({
      id: `form-${now.getTime()}-${made.length}`,
      pageIndex: s.page - 1,
      kind: "stamp",
      xNorm: f.xNorm,
      yNorm: f.yNorm,
      widthNorm: f.wNorm,
      heightNorm: f.hNorm,
      color: "#0f172a",
      text,
      imageDataUrl: null,
      points: null,
      author,
      createdAt: now.toISOString(),
    });
  }
  if (made.length === 0) return;
  ctl.setAnnotations([...ctl.doc().annotations, ...made]);
  ctl.toast("success", "pdf.appliedFormToast", { count: made.length });
}
