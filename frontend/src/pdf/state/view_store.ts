// View state of one PDF view: made at mount, gone with it, never written into the document.
import { createStore, type StoreApi } from "zustand/vanilla";
import type { OutlineEntry } from "../ops/outline";
import type { MeasureUnit } from "../ops/reading_logic";
import { HIGHLIGHT_COLORS, INK_COLORS } from "../ops/annotations";
import type { RenderedPage } from "../render/page_render";

/** A question the view puts before work that cannot be undone; the buttons answer it. */
export interface Question {
  textKey: string;
  okKey: string;
  answer: (ok: boolean) => void;
}

export interface DrawnBox {
  pageIndex: number;
  xNorm: number;
  yNorm: number;
  widthNorm: number;
  heightNorm: number;
}

/** The dialogs of the view; at most one is open. */
export type DialogId = "bates" | "headerFooter" | "autoRedact" | "sigPad" | "organizer" | "compare" | "sign" | "info" | "crop";

export interface PdfViewState {
  page: number;
  total: number;
  zoom: number;
  rotation: number;
  sidebarOpen: boolean;
  twoPage: boolean;
  continuous: boolean;
  searchOpen: boolean;
  searchQuery: string;
  searchHit: number;
  /** The text of every page once loaded (search, text tools); null before. */
  pageTexts: string[] | null;
  /** What the last render of the current page found on it. */
  rendered: RenderedPage | null;
  formValues: Record<string, string | boolean>;
  thumbnails: Map<number, string>;
  outline: OutlineEntry[];
  starred: Set<number>;
  inkMode: boolean;
  highlightColor: string;
  inkColor: string;
  hideAnns: boolean;
  shortcutsOpen: boolean;
  /** What is typed into the page field, while it differs from the page shown. */
  typedPage: string | null;
  dialog: DialogId | null;
  nightRead: boolean;
  sepiaRead: boolean;
  grid: boolean;
  measuring: boolean;
  loupe: boolean;
  measureUnit: MeasureUnit;
  sealing: boolean;
  flattening: boolean;
  /** The note or text box whose text is open for typing on the page. */
  editingId: string | null;
  /** A box the person drew on the page (Shift and drag), for Highlight and Redact to take. */
  drawnBox: DrawnBox | null;
  question: Question | null;
  /** The open document whose current page has been painted once (the sidebar waits for it). */
  paintedDoc: unknown;
}

export type PdfViewStore = StoreApi<PdfViewState>;

export function createViewStore(initial: Partial<PdfViewState> = {}): PdfViewStore {
  return createStore<PdfViewState>(() => ({
    page: 1,
    total: 1,
    zoom: 1.15,
    rotation: 0,
    sidebarOpen: true,
    twoPage: false,
    continuous: false,
    searchOpen: false,
    searchQuery: "",
    searchHit: 0,
    pageTexts: null,
    rendered: null,
    formValues: {},
    thumbnails: new Map(),
    outline: [],
    starred: new Set(),
    inkMode: false,
    highlightColor: HIGHLIGHT_COLORS[0],
    inkColor: INK_COLORS[0],
    hideAnns: false,
    shortcutsOpen: false,
    typedPage: null,
    dialog: null,
    nightRead: false,
    sepiaRead: false,
    grid: false,
    measuring: false,
    loupe: false,
    measureUnit: "mm",
    sealing: false,
    flattening: false,
    editingId: null,
    drawnBox: null,
    question: null,
    paintedDoc: null,
    ...initial,
  }));
}

/** Layout and reading-mode switches that exclude one another. */
export const viewModes = {
  twoPage: (s: PdfViewState): Partial<PdfViewState> => ({ twoPage: !s.twoPage, continuous: false }),
  continuous: (s: PdfViewState): Partial<PdfViewState> => ({ continuous: !s.continuous, twoPage: false }),
  night: (s: PdfViewState): Partial<PdfViewState> => ({ nightRead: !s.nightRead, sepiaRead: false }),
  sepia: (s: PdfViewState): Partial<PdfViewState> => ({ sepiaRead: !s.sepiaRead, nightRead: false }),
  measure: (s: PdfViewState): Partial<PdfViewState> => ({ measuring: !s.measuring, loupe: false, inkMode: false, continuous: false }),
  loupe: (s: PdfViewState): Partial<PdfViewState> => ({ loupe: !s.loupe, measuring: false, inkMode: false, continuous: false }),
};
