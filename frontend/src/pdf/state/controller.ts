// The operations of one PDF view: what the ribbon, the sidebar, the page, the status bar and the
// keys call. Reads go to the tab's current document, so work that ends after the view went away
// (another tab shown meanwhile) still builds on that tab's document.
import type { RefObject } from "react";
import type { PdfAnnotation, PdfDocumentState } from "../../model";
import { appStore } from "../../store";
import { clampPage } from "../ops/view_math";
import type { PdfHandle } from "../render/use_pdf_document";
import type { PdfSession } from "../render/session";
import type { PageText } from "../ops/text_boxes";
import { text } from "./texts";
import type { PdfViewStore } from "./view_store";

export type Tone = "success" | "info" | "warning" | "error";

export interface PdfController {
  tabId: string | undefined;
  view: PdfViewStore;
  /** The tab's document now. */
  doc(): PdfDocumentState;
  /** `sameStep`: part of the change in progress (a drag, typing), undone with it in one step. */
  change(next: PdfDocumentState, sameStep?: boolean): void;
  setAnnotations(list: PdfAnnotation[], sameStep?: boolean): void;
  addAnnotation(a: PdfAnnotation): void;
  /** The document's author, "Velmora" when it has none. */
  author(): string;
  setPage(n: number): void;
  toast(tone: Tone, key: string, values?: Record<string, unknown>): void;
  /** A notice whose text is already made (a failure's own message). */
  notify(tone: Tone, message: string): void;
  /** The open document and its bytes, as the view last saw them. */
  handle(): PdfHandle;
  /** The tab's PDF.js worker, open document and password. */
  session: PdfSession;
  /** The text of the pages drawn, by 0-based page, for boxes over selected text. */
  texts: Map<number, PageText>;
  /** The current page's canvas, once painted. */
  pageCanvas: RefObject<HTMLCanvasElement | null>;
  /** Puts a question to the person; true when they chose to go on. */
  ask(textKey: string, okKey: string): Promise<boolean>;
}

export interface ControllerInputs {
  tabId: string | undefined;
  view: PdfViewStore;
  session: PdfSession;
  /** The document and callback of the latest render. */
  latest: () => { pdf: PdfDocumentState; onChange: (state: PdfDocumentState, sameStep?: boolean) => void; handle: PdfHandle };
}

export function createController({ tabId, view, session, latest }: ControllerInputs): PdfController {
  const doc = (): PdfDocumentState => {
    const tab = tabId === undefined ? undefined : appStore.getState().tabs.find((t) => t.id === tabId);
    return tab?.document.kind === "pdf" ? tab.document.payload : latest().pdf;
  };
  const change = (next: PdfDocumentState, sameStep = false) => latest().onChange(next, sameStep);
  const ctl: PdfController = {
    tabId,
    view,
    doc,
    change,
    setAnnotations: (list, sameStep) => change({ ...doc(), annotations: list }, sameStep),
    addAnnotation: (a) => change({ ...doc(), annotations: [...doc().annotations, a] }),
    author() {
      const a = doc().metadata.author;
      return a.trim() === "" ? "Velmora" : a;
    },
    setPage: (n) => view.setState((s) => ({ page: clampPage(n, s.total) })),
    toast: (tone, key, values) => appStore.getState().pushToast(tone, text(key, values)),
    notify: (tone, message) => appStore.getState().pushToast(tone, message),
    handle: () => latest().handle,
    session,
    texts: new Map(),
    pageCanvas: { current: null },
    ask: (textKey, okKey) =>
      new Promise<boolean>((resolve) => {
        // A question still open is answered "no": only one is shown at a time.
        view.getState().question?.answer(false);
        view.setState({
          question: {
            textKey,
            okKey,
            answer: (ok) => {
              view.setState((s) => (s.question?.textKey === textKey ? { question: null } : {}));
              resolve(ok);
            },
          },
        });
      }),
  };
  return ctl;
}
