// The slide editor's own state (never saved) and the shape every operation shares: it reads the deck
// and that state and answers with what changes, or null when it cannot run.
import type { ElementStyle, Presentation, SlideElement } from "../../model";
import type { ToastTone } from "../../store/types";

export type AnimEffect = "fade" | "flyUp" | "zoom";

export interface ElementAnim {
  effect: AnimEffect | "none";
  order: number;
}

export interface FormatPainter {
  style: ElementStyle;
  hasShadow: boolean;
}

export interface MenuAt {
  x: number;
  y: number;
  /** The element the menu belongs to; absent for the canvas menu. */
  elementId?: string;
}

/** A review note on a slide, kept in the editor only. */
export interface SlideComment {
  id: string;
  slideIndex: number;
  author: string;
  text: string;
  resolved: boolean;
  createdAt: string;
}

export interface EditorState {
  activeIdx: number;
  selectedId: string | null;
  selectedIds: ReadonlySet<string>;
  lockedIds: ReadonlySet<string>;
  groupOf: ReadonlyMap<string, string>;
  shadowIds: ReadonlySet<string>;
  elementAnims: ReadonlyMap<string, ElementAnim>;
  clipboardElement: SlideElement | null;
  formatPainter: FormatPainter | null;
  showGrid: boolean;
  showFilmstrip: boolean;
  filmstripTab: "thumbs" | "outline";
  showInspector: boolean;
  showNotes: boolean;
  zoom: number;
  previewCounter: number;
  jumpText: string;
  elementMenu: MenuAt | null;
  canvasMenu: MenuAt | null;
  masterOpen: boolean;
  sorterOpen: boolean;
  findOpen: boolean;
  /** The visible-slide position the show opened at; null while not presenting. */
  presentFrom: number | null;
  qrOpen: boolean;
  auditOpen: boolean;
  animPaneOpen: boolean;
  commentsOpen: boolean;
  comments: readonly SlideComment[];
  findQuery: string;
  findReplacement: string;
  findCurrent: number;
}

export function initialEditorState(): EditorState {
  return {
    activeIdx: 0,
    selectedId: null,
    selectedIds: new Set(),
    lockedIds: new Set(),
    groupOf: new Map(),
    shadowIds: new Set(),
    elementAnims: new Map(),
    clipboardElement: null,
    formatPainter: null,
    showGrid: false,
    showFilmstrip: true,
    filmstripTab: "thumbs",
    showInspector: true,
    showNotes: true,
    zoom: 1,
    previewCounter: 0,
    jumpText: "1",
    elementMenu: null,
    canvasMenu: null,
    masterOpen: false,
    sorterOpen: false,
    findOpen: false,
    presentFrom: null,
    qrOpen: false,
    auditOpen: false,
    animPaneOpen: false,
    commentsOpen: false,
    comments: [],
    findQuery: "",
    findReplacement: "",
    findCurrent: 0,
  };
}

/** What an operation needs besides the deck and the state: the clock and the interface language. */
export interface Env {
  now: () => number;
  language: "tr" | "en";
}

export interface Notice {
  tone: ToastTone;
  /** An interface-text key, looked up when shown. */
  key: string;
  values?: Record<string, string | number>;
}

export interface OpResult {
  deck?: Presentation;
  state?: Partial<EditorState>;
  notice?: Notice;
}

export interface OpInput {
  deck: Presentation;
  ed: EditorState;
  env: Env;
}

/** Ribbon, menus and keys share these: without `dispatch` they only tell whether they can run. */
export type Command = (input: OpInput, dispatch?: (result: OpResult) => void) => boolean;

/** Makes a command of an operation that answers null when it cannot run. */
export function command(op: (input: OpInput) => OpResult | null): Command {
  return (input, dispatch) => {
    const result = op(input);
    if (result === null) return false;
    dispatch?.(result);
    return true;
  };
}
