// Top-level blocks the block window hides are drawn as empty shells: their own outer element, so
// the window's nth-child rule and the page's styles still apply, without anything inside. Hidden
// but whole, every block's nodes stood in the editable element, and the browser walked them all on
// each keystroke to sync the selection, so typing cost grew with the document; opening drew every
// block although only the first window shows.
//
// Which blocks are whole is told by node decorations (the window's blocks and, from the editing
// marks, the blocks holding the selection), never one per shell, so a keystroke maps only a few.
// The selection's blocks are whole in the same update that puts the selection there, before the
// view scrolls to it.
import { PluginKey, type EditorState, type Transaction } from "prosemirror-state";
import { Decoration, DecorationSet, type EditorView, type NodeView, type NodeViewConstructor } from "prosemirror-view";
import { DOMSerializer, type Node } from "prosemirror-model";
import { firstWhere } from "../../util/first_where";

/** Marks a node decoration whose block is drawn whole. */
export const WHOLE = "vmWholeBlock";

export interface ShellState {
  /** The blocks [from, to) drawn whole besides the selection's; null: every block is whole. */
  window: { from: number; to: number } | null;
  set: DecorationSet;
  /** Set while printing: every block is whole. */
  printing: boolean;
}

export const shellKey = new PluginKey<ShellState>("blockShells");

const wholeMark = { [WHOLE]: true };

function windowSet(doc: Node, window: ShellState["window"]): DecorationSet {
  if (window === null) return DecorationSet.empty;
  const end = Math.min(window.to, doc.childCount);
  let pos = 0;
  for (let i = 0; i < window.from && i < end; i++) pos += doc.child(i).nodeSize;
  const decos: Decoration[] = [];
  for (let i = window.from; i < end; i++) {
    const size = doc.child(i).nodeSize;
    decos.push(Decoration.node(pos, pos + size, {}, wholeMark));
    pos += size;
  }
  return DecorationSet.create(doc, decos);
}

/** Whether every step of `tr` changed the inside of one top-level block. */
function withinBlocks(tr: Transaction): boolean {
  for (let i = 0; i < tr.steps.length; i++) {
    const doc = tr.docs[i];
    let inside = true;
    tr.steps[i].getMap().forEach((from, to) => {
      if (!inside) return;
      const $from = doc.resolve(from);
      inside = $from.depth > 0 && to <= $from.end(1);
    });
    if (!inside) return false;
  }
  return true;
}

type ShellMeta = { window: ShellState["window"] } | { printing: boolean };

/** The plugin state field: `first` is the window an opening document starts with (null: whole). */
export function shellField(first: (state: EditorState) => ShellState["window"]) {
  return {
    init: (_: unknown, state: EditorState): ShellState => {
      const window = first(state);
      return { window, set: windowSet(state.doc, window), printing: false };
    },
    apply(tr: Transaction, prev: ShellState, _old: EditorState, state: EditorState): ShellState {
      const meta = tr.getMeta(shellKey) as ShellMeta | undefined;
      if (meta && "printing" in meta) return { ...prev, printing: meta.printing };
      if (meta) return { ...prev, window: meta.window, set: windowSet(state.doc, meta.window) };
      if (!tr.docChanged || prev.window === null) return prev;
      // The window is a range of indices, as the style rule that shows it. Edits inside blocks
      // that leave their number as it was move the marks along; anything else lays them again by
      // index (a replaced block loses its mark in the mapping, a moved one takes it along).
      if (tr.before.childCount === state.doc.childCount && withinBlocks(tr)) return { ...prev, set: prev.set.map(tr.mapping, state.doc) };
      return { ...prev, set: windowSet(state.doc, prev.window) };
    },
  };
}

export const shellDecorations = (state: EditorState) => shellKey.getState(state)?.set;

function wantsWhole(view: EditorView, outer: readonly Decoration[]): boolean {
  const shells = shellKey.getState(view.state);
  if (!shells || shells.window === null || shells.printing) return true;
  return outer.some((d) => d.spec[WHOLE] === true);
}

/** Elements drawn as shells: never measured as the height of their block. */
const shellElements = new WeakSet<Element>();
export const isShell = (el: Element) => shellElements.has(el);

/** Start offsets of a document's top-level blocks, kept per document version. */
const blockStarts = new WeakMap<Node, Float64Array>();

/**
 * Whether `node` at `pos` is one of the document's top-level blocks. Resolving the position walked
 * the blocks before it, so drawing a long document's blocks one after another was quadratic.
 */
function isTopLevel(doc: Node, pos: number, node: Node): boolean {
  let starts = blockStarts.get(doc);
  if (starts === undefined) {
    const found = new Float64Array(doc.childCount);
    doc.forEach((_, offset, i) => {
      found[i] = offset;
    });
    blockStarts.set(doc, found);
    starts = found;
  }
  const at = starts;
  const i = firstWhere(at.length, (k) => at[k] >= pos);
  return i < at.length && at[i] === pos && doc.child(i) === node;
}

function blockView(node: Node, view: EditorView, getPos: () => number | undefined, outer: readonly Decoration[]): NodeView {
  // Whether the block stands at the top level (the same types nested in other blocks are always
  // whole) is only asked while shells are drawn; null: not known.
  let top: boolean | null = null;
  let whole = wantsWhole(view, outer);
  if (!whole) {
    const pos = getPos();
    top = pos !== undefined && isTopLevel(view.state.doc, pos, node);
    whole = !top;
  }
  const drawn = DOMSerializer.renderSpec(document, node.type.spec.toDOM!(node));
  const dom = drawn.dom as HTMLElement;
  let contentDOM = drawn.contentDOM ?? null;
  if (!whole) {
    dom.textContent = "";
    contentDOM = null;
    shellElements.add(dom);
  }
  let current = node;
  return {
    dom,
    contentDOM,
    update(next: Node, nextOuter: readonly Decoration[]) {
      if (!next.sameMarkup(current)) return false;
      // Between shell and whole the block is drawn anew; one drawn before shells were asked for is
      // drawn anew to find out where it stands.
      if (top !== false && wantsWhole(view, nextOuter) !== whole) return false;
      current = next;
      return true;
    },
  };
}

/** Node views for the schema's top-level block types; leaves stay the editor's own. */
export function blockShellViews(state: EditorState): Record<string, NodeViewConstructor> {
  const views: Record<string, NodeViewConstructor> = {};
  const top = state.schema.topNodeType.contentMatch;
  for (const type of Object.values(state.schema.nodes)) {
    if (type.isLeaf || !type.spec.toDOM || top.matchType(type) === null) continue;
    // A fresh function per call: handing new ones to the view makes it draw every block anew.
    views[type.name] = (node, view, getPos, outer) => blockView(node, view, getPos, outer);
  }
  return views;
}

/**
 * Draws every block anew, as whole or shell as the state now wants. The page selection is let go
 * first (the editor puts it back): held in the editor, it had the browser work out its place among
 * all the blocks again for each old block taken out, and printing 200,000 lines took minutes.
 */
export function redrawBlocks(view: EditorView): void {
  const selection = view.dom.ownerDocument.getSelection();
  if (selection && selection.rangeCount > 0 && view.dom.contains(selection.anchorNode)) selection.removeAllRanges();
  view.setProps({ nodeViews: { ...view.props.nodeViews, ...blockShellViews(view.state) } });
}

/** Applies a change of the shells' state without going through the editor's dispatch: no document
 *  or selection changes, so nothing outside the view needs to hear of it. */
export function setShells(view: EditorView, meta: ShellMeta): void {
  view.updateState(view.state.apply(view.state.tr.setMeta(shellKey, meta)));
}

export function sameWindow(a: ShellState["window"], b: ShellState["window"]): boolean {
  return a === b || (a !== null && b !== null && a.from === b.from && a.to === b.to);
}
