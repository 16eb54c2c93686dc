// Only the top-level blocks in and near the view take part in layout, paint and hit testing. Left
// to `content-visibility: auto`, Chromium checked every block's visibility on every frame, and each
// skipped block still stood as a box of its own that every keystroke's layout, paint and hit test
// walked, so typing cost grew with the document. Instead one style rule of the editor's own takes
// the blocks before and after an index window around the view out of the layout, and two spacers
// stand in for their height: each block at the height it last showed, blocks never shown at the
// mean height of those that did. The rule is written again only when the view nears the window's
// edge, the number of blocks changes, or the selection moves outside it. The blocks holding the
// selection always show, and a jump to a far block moves the window there before the view scrolls.
// The hidden blocks are drawn as empty shells (block_shells.ts).
import { Plugin, type EditorState } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import type { Node } from "prosemirror-model";
import { firstWhere } from "../../util/first_where";
import { isShell, redrawBlocks, sameWindow, setShells, shellDecorations, shellField, shellKey, type ShellState } from "./block_shells";

/** Extra height around the view, in view heights: blocks this near count as in view. */
const NEAR = 0.5;
/** The window reaches this far beyond the view when it is set again, so small scrolls keep it. */
const REACH = 2;
/** Blocks shown before anything is measured: more than fill a view. Laying out every block of a
 *  long document for the first frame cost more than the rest of the opening. */
const FIRST_WINDOW = 150;
const EDITING = "vm-writer-editing";

export interface WindowRule {
  cls: string;
  from: number;
  to: number;
  count: number;
  /** Heights the spacers before and after the window take, in CSS pixels. */
  above: number;
  below: number;
}

/** The style text that shows only the blocks in [from, to) and the blocks holding the selection. */
export function windowRule({ cls, from, to, count, above, below }: WindowRule): string {
  const root = `.ProseMirror.${cls}.${cls}`;
  const outside: string[] = [];
  if (from > 0) outside.push(`:nth-child(-n+${from})`);
  if (to < count) outside.push(`:nth-child(n+${to + 1})`);
  // Printing shows every block.
  let rule = `@media screen { ${root} > * { content-visibility: visible; }`;
  if (outside.length > 0) rule += ` ${root} > :is(${outside.join(", ")}):not(.${EDITING}) { display: none; }`;
  const spacer = (side: string, px: number) => (px >= 1 ? ` ${root}::${side} { content: ""; display: block; height: ${Math.round(px)}px; }` : "");
  return `${rule}${spacer("before", above)}${spacer("after", below)} }`;
}

let serial = 0;

type Scroller = HTMLElement | Window;

function scrollerOf(dom: HTMLElement): Scroller {
  for (let el = dom.parentElement; el; el = el.parentElement) {
    const { overflowY } = getComputedStyle(el);
    if (overflowY === "auto" || overflowY === "scroll") return el;
  }
  return window;
}

const shown = (el: Element) => el.getClientRects().length > 0;

class BlockWindow {
  private readonly style: HTMLStyleElement;
  /** Found on the first frame: asking for computed styles while the editor mounts made the browser
   *  work out the style of every block an extra time. */
  private scrollerFound: Scroller | null = null;
  /** Each block's height with its share of the gap to the next, as last shown. Kept by node: a
   *  block's element is drawn anew when it turns shell or whole. */
  private readonly pitch = new WeakMap<Node, number>();
  private estimate: number | null = null;
  /** The window [from, to) the rule shows, and the block count it was written for; count -1: no rule. */
  private from = 0;
  private to = 0;
  private count = -1;
  private frame: number | null = null;
  /** A new window shows blocks at their real height: measure them on the next frame. */
  private settle = false;
  /** The window shown is the one set before anything was measured. */
  private guessed = false;
  private readonly onScroll = () => this.schedule();
  private readonly beforePrint = () => this.printing(true);
  private readonly afterPrint = () => this.printing(false);
  private readonly resize: ResizeObserver | null;
  private destroyed = false;

  constructor(
    private view: EditorView,
    private readonly cls: string,
  ) {
    this.style = document.createElement("style");
    document.head.appendChild(this.style);
    window.addEventListener("resize", this.onScroll);
    // Once the editor's other views stand: their print listeners go first, so that a long table
    // drawn anew here for printing gets the whole rows they asked for.
    queueMicrotask(() => {
      if (this.destroyed) return;
      window.addEventListener("beforeprint", this.beforePrint);
      window.addEventListener("afterprint", this.afterPrint);
    });
    // The view's size, and the editor's height when text wraps anew or the page width changes.
    this.resize = typeof ResizeObserver === "function" ? new ResizeObserver(this.onScroll) : null;
    this.resize?.observe(view.dom);
    // A long document opens at its start: the first blocks show until the first frame measures.
    const blocks = view.dom.children;
    if (blocks.length > FIRST_WINDOW) {
      this.show(blocks, this.offsets(blocks), 0, FIRST_WINDOW);
      this.settle = true;
      this.guessed = true;
    }
    this.schedule();
  }

  private get scroller(): Scroller {
    if (this.scrollerFound === null) {
      const found = scrollerOf(this.view.dom);
      found.addEventListener("scroll", this.onScroll, { passive: true });
      if (this.resize && found instanceof HTMLElement) this.resize.observe(found);
      this.scrollerFound = found;
    }
    return this.scrollerFound;
  }

  update(view: EditorView, prev: EditorState): void {
    this.view = view;
    const { state } = view;
    if (state.doc.childCount !== prev.doc.childCount) this.schedule();
    // A jump, or typing into a block left behind by a scroll: the window goes there first.
    if (this.count >= 0 && (state.selection !== prev.selection || state.doc !== prev.doc)) {
      // The end of the document (a whole-document selection) counts as its last block.
      const index = Math.min(state.selection.$head.index(0), state.doc.childCount - 1);
      if (index < this.from || index >= this.to) this.moveTo(index);
    }
  }

  /** Looks at the window again on the next frame (zoom, a changed page width). */
  schedule(): void {
    if (this.frame !== null) return;
    this.frame = requestAnimationFrame(() => {
      this.frame = null;
      this.measure();
    });
  }

  private write(text: string): void {
    if (this.style.textContent !== text) this.style.textContent = text;
  }

  /** The node of the block at `index`, to keep its height by. */
  private nodeAt(index: number): Node | null {
    const doc = this.view.state.doc;
    return index >= 0 && index < doc.childCount ? doc.child(index) : null;
  }

  private pitchOf(index: number): number | undefined {
    const node = this.nodeAt(index);
    return node ? this.pitch.get(node) : undefined;
  }

  /** Heights of the blocks in [from, to) as shown, with the gap to the next block, in layout pixels. */
  private record(blocks: HTMLCollection, from: number, to: number, scale: number): void {
    let prev: DOMRect | null = null;
    for (let i = from; i <= to && i < blocks.length; i++) {
      const rect = shown(blocks[i]) && !isShell(blocks[i]) ? blocks[i].getBoundingClientRect() : null;
      if (prev !== null && rect !== null && i - 1 >= from) {
        const node = this.nodeAt(i - 1);
        if (node) this.pitch.set(node, (rect.top - prev.top) / scale);
      }
      prev = rect;
    }
  }

  /** Start offsets of every block (and the end) as if all were laid out, in layout pixels. */
  private offsets(blocks: HTMLCollection): Float64Array {
    const at = new Float64Array(blocks.length + 1);
    const estimate = this.estimate ?? 24;
    for (let i = 0; i < blocks.length; i++) at[i + 1] = at[i] + (this.pitchOf(i) ?? estimate);
    return at;
  }

  /** Draws the blocks of the window whole and the others as shells; null: every block whole. */
  private shellWindow(window: ShellState["window"]): void {
    const prev = shellKey.getState(this.view.state)?.window ?? null;
    if (sameWindow(prev, window)) return;
    setShells(this.view, { window });
    // With no window every block shows: the shells left must be drawn whole. From none to a window,
    // the blocks drawn whole meanwhile that it leaves out are drawn as shells.
    const outside = window === null || (prev === null && this.view.state.doc.childCount > window.to - window.from);
    if (outside) redrawBlocks(this.view);
  }

  private printing(on: boolean): void {
    const state = shellKey.getState(this.view.state);
    if (!state || state.window === null || state.printing === on) return;
    setShells(this.view, { printing: on });
    redrawBlocks(this.view);
    if (!on) this.schedule();
  }

  /** Layout pixels per screen pixel of the editor (1 unless the page is zoomed). */
  private scale(): number {
    const dom = this.view.dom;
    const h = dom.offsetHeight;
    return h > 0 ? dom.getBoundingClientRect().height / h : 1;
  }

  private frameHeight(): { top: number; bottom: number } {
    return this.scroller instanceof HTMLElement ? this.scroller.getBoundingClientRect() : { top: 0, bottom: window.innerHeight };
  }

  /** Writes the rule for the window [from, to) of blocks whose start offsets are `at`. */
  private show(blocks: HTMLCollection, at: Float64Array, from: number, to: number): void {
    const n = blocks.length;
    let above = at[from];
    let below = at[n] - at[to];
    // Blocks holding the selection outside the window show anyway: the spacers leave them out.
    for (const el of this.view.dom.querySelectorAll(`:scope > .${EDITING}`)) {
      const i = Array.prototype.indexOf.call(blocks, el) as number;
      const h = this.pitchOf(i) ?? this.estimate ?? 24;
      if (i >= 0 && i < from) above -= h;
      else if (i >= to) below -= h;
    }
    this.from = from;
    this.to = to;
    this.count = n;
    this.write(windowRule({ cls: this.cls, from, to, count: n, above, below }));
    this.shellWindow({ from, to });
  }

  /** Puts the window around block `index` at once, so the view can scroll to it. */
  private moveTo(index: number): void {
    const blocks = this.view.dom.children;
    const n = blocks.length;
    if (n === 0) return;
    const scale = this.scale();
    const at = this.offsets(blocks);
    const { top, bottom } = this.frameHeight();
    const reach = (REACH * (bottom - top)) / scale;
    const from = firstWhere(n, (i) => at[i + 1] >= at[index] - reach);
    const to = Math.max(index + 1, firstWhere(n, (i) => at[i] > at[index + 1] + reach));
    this.show(blocks, at, from, to);
    this.settle = true;
    this.schedule();
  }

  private measure(): void {
    const dom = this.view.dom;
    const blocks = dom.children;
    const n = blocks.length;
    const parent = dom.parentElement;
    // Blocks in columns do not stand in order from top to bottom.
    if (n === 0 || (parent && getComputedStyle(parent).columnCount !== "auto")) {
      this.write("");
      this.count = -1;
      this.shellWindow(null);
      return;
    }
    if (!shown(dom)) return; // a background tab
    // The printed page shows every block: a window measured on it would hold them all.
    if (shellKey.getState(this.view.state)?.printing) return;
    const frame = this.frameHeight();
    const height = Math.max(1, frame.bottom - frame.top);
    const ruled = this.count >= 0;
    const scale = this.scale();
    if (ruled) this.record(blocks, this.from, Math.min(this.to, n), scale);
    else {
      // Before the first rule only the blocks in view are surely laid out.
      const first = firstWhere(n, (i) => blocks[i].getBoundingClientRect().bottom >= frame.top);
      const end = Math.min(n, firstWhere(n, (i) => blocks[i].getBoundingClientRect().top > frame.bottom) + 1);
      this.record(blocks, first, end, scale);
    }
    if (this.estimate === null) {
      let sum = 0;
      let count = 0;
      for (let i = 0; i < n && count < 200; i++) {
        const p = this.pitchOf(i);
        if (p !== undefined) {
          sum += p;
          count++;
        }
      }
      if (count === 0) return;
      this.estimate = sum / count;
    }
    // Layout offsets, placed on the screen by a block that shows.
    const at = this.offsets(blocks);
    const anchor = ruled && this.from < n && shown(blocks[this.from]) ? this.from : firstWhere(n, (i) => shown(blocks[i]));
    if (anchor >= n) return;
    const origin = blocks[anchor].getBoundingClientRect().top - at[anchor] * scale;
    const span = (margin: number): [number, number] => {
      const top = (frame.top - margin * height - origin) / scale;
      const bottom = (frame.bottom + margin * height - origin) / scale;
      return [firstWhere(n, (i) => at[i + 1] >= top), firstWhere(n, (i) => at[i] > bottom)];
    };
    const [first, end] = span(NEAR);
    const settling = this.settle;
    this.settle = false;
    // The first window was a guess, and a wide one: every block it shows is laid out on each keystroke.
    const keep = !this.guessed && n === this.count && first >= this.from && end <= this.to;
    this.guessed = false;
    if (keep && !settling) return;
    const [from, to] = keep ? [this.from, this.to] : span(REACH);
    this.show(blocks, at, from, to);
    if (!settling) {
      this.settle = true;
      this.schedule();
    }
  }

  destroy(): void {
    this.destroyed = true;
    if (this.frame !== null) cancelAnimationFrame(this.frame);
    this.scrollerFound?.removeEventListener("scroll", this.onScroll);
    window.removeEventListener("resize", this.onScroll);
    window.removeEventListener("beforeprint", this.beforePrint);
    window.removeEventListener("afterprint", this.afterPrint);
    this.resize?.disconnect();
    this.style.remove();
  }
}

const windows = new WeakMap<EditorView, BlockWindow>();

/** Makes the editor look at its window again, after a change the editor does not see (zoom). */
export function refreshBlockWindow(view: EditorView | null): void {
  if (view) windows.get(view)?.schedule();
}

export function blockWindow(): Plugin {
  const cls = `vm-writer-window-${++serial}`;
  const live = typeof requestAnimationFrame === "function" && typeof document !== "undefined";
  return new Plugin<ShellState>({
    key: shellKey,
    // A long document opens with only its first window drawn whole.
    state: shellField((state) =>
      live && state.doc.childCount > FIRST_WINDOW ? { from: 0, to: FIRST_WINDOW } : null,
    ),
    props: { attributes: { class: cls }, decorations: shellDecorations },
    view(view) {
      if (!live) return {};
      const win = new BlockWindow(view, cls);
      windows.set(view, win);
      return {
        update: (v, prev) => win.update(v, prev),
        destroy: () => {
          windows.delete(view);
          win.destroy();
        },
      };
    },
  });
}
