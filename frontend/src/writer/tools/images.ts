// Pictures on the page: inserting a chosen file, width presets and removal.
import { NodeSelection, Selection, TextSelection, type Command, type EditorState, type Transaction } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import type { PictureDrop } from "../../frame/picture_drop";
import { writerSchema } from "../schema/schema";

export const IMAGE_ACCEPT = "image/png,image/jpeg,image/webp,image/gif,image/svg+xml";
export const IMAGE_MAX_BYTES = 25 * 1024 * 1024;
export const NEW_IMAGE_WIDTH_PT = 380;
export const IMAGE_WIDTHS: readonly { label: string; widthPt: number }[] = [
  { label: "25%", widthPt: 140 },
  { label: "50%", widthPt: 260 },
  { label: "75%", widthPt: 390 },
  { label: "100%", widthPt: 520 },
];

/** The node-selected picture, a block or one in a line, if the selection is one. */
export function selectedImage(state: EditorState): NodeSelection | null {
  const sel = state.selection;
  const type = sel instanceof NodeSelection ? sel.node.type : null;
  return type === writerSchema.nodes.image || type === writerSchema.nodes.inline_image ? (sel as NodeSelection) : null;
}

/**
 * The caret after a picture put in place of the selection stays beside it: at the end of the
 * paragraph it was typing at the end of, else at the start of the paragraph right after the picture,
 * else in a new empty paragraph there (the empty one it was in, which the picture took). Left to
 * itself it went to the next text anywhere below, such as the next table's first cell or the next
 * cell's text, selected, where the next keys then landed.
 */
function keepCaretBesidePicture(state: EditorState, tr: Transaction, size: number): void {
  const { $from, empty } = state.selection;
  if (empty && $from.parent.isTextblock && $from.parent.content.size > 0 && $from.parentOffset === $from.parent.content.size) {
    tr.setSelection(TextSelection.create(tr.doc, tr.mapping.map($from.pos, -1)));
    return;
  }
  let end = -1;
  tr.steps[tr.steps.length - 1]?.getMap().forEach((_from, _to, _newFrom, newTo) => {
    end = newTo;
  });
  if (end < size) return;
  const $end = tr.doc.resolve(end);
  if ($end.parent.inlineContent || $end.nodeBefore?.type !== writerSchema.nodes.image) return;
  if ($end.nodeAfter?.isTextblock) {
    tr.setSelection(TextSelection.create(tr.doc, end + 1));
  } else if ($end.parent.canReplaceWith($end.index(), $end.index(), writerSchema.nodes.paragraph)) {
    tr.insert(end, writerSchema.nodes.paragraph.create());
    tr.setSelection(TextSelection.create(tr.doc, end + 1));
  }
}

/**
 * Replaces the selection with a picture of the given size; without one it is made the usual width and
 * its height is left to the picture's own proportions.
 */
export function insertImage(src: string, alt: string, size: { widthPt: number; heightPt: number } | null = null): Command {
  return (state, dispatch) => {
    if (src === "") return false;
    if (dispatch) {
      const node = writerSchema.nodes.image.create({ src, alt, widthPt: size?.widthPt ?? NEW_IMAGE_WIDTH_PT, heightPt: size?.heightPt ?? null });
      // A selected picture stays: the new one goes after it, so a file chosen twice is there twice.
      const picked = selectedImage(state);
      const tr = picked ? state.tr.insert(picked.node.isInline ? picked.$to.after() : picked.to, node) : state.tr.replaceSelectionWith(node, false);
      if (!picked) keepCaretBesidePicture(state, tr, node.nodeSize);
      dispatch(tr.scrollIntoView());
    }
    return true;
  };
}

/** The attributes after a width change: a stored height keeps the picture's proportions. */
export function resizedAttrs(attrs: Record<string, unknown>, widthPt: number): Record<string, unknown> {
  const oldWidth = attrs.widthPt;
  const height = attrs.heightPt;
  const next: Record<string, unknown> = { ...attrs, widthPt };
  if (typeof height === "number" && typeof oldWidth === "number" && oldWidth > 0) next.heightPt = (height * widthPt) / oldWidth;
  return next;
}

export function setImageWidth(widthPt: number): Command {
  return (state, dispatch) => {
    const sel = selectedImage(state);
    if (sel === null) return false;
    if (dispatch) {
      const tr = state.tr.setNodeMarkup(sel.from, undefined, resizedAttrs(sel.node.attrs, widthPt));
      tr.setSelection(NodeSelection.create(tr.doc, sel.from));
      dispatch(tr);
    }
    return true;
  };
}

export const removeImage: Command = (state, dispatch) => {
  const sel = selectedImage(state);
  if (sel === null) return false;
  if (dispatch) dispatch(state.tr.deleteSelection());
  return true;
};

/** The file as a data URL; null when it is too large or cannot be read. */
export function readImageFile(file: File): Promise<string | null> {
  if (file.size > IMAGE_MAX_BYTES) return Promise.resolve(null);
  return new Promise((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(typeof reader.result === "string" ? reader.result : null);
    reader.onerror = () => resolve(null);
    reader.readAsDataURL(file);
  });
}

/** A picture's own size in points (a CSS pixel is 3/4 pt), no wider than a new picture is made; null when it cannot be drawn. */
export function naturalSize(src: string): Promise<{ widthPt: number; heightPt: number } | null> {
  return new Promise((resolve) => {
    const img = new Image();
    img.onload = () => {
      const w = img.naturalWidth * 0.75;
      const h = img.naturalHeight * 0.75;
      if (!(w > 0 && h > 0)) return resolve(null);
      const scale = Math.min(1, NEW_IMAGE_WIDTH_PT / w);
      resolve({ widthPt: w * scale, heightPt: h * scale });
    };
    img.onerror = () => resolve(null);
    img.src = src;
  });
}

/**
 * Puts a picture in at the caret among the words of its paragraph, as the desktop suites drop one:
 * the paragraph stays one. Where no words can stand (between tables, say) it goes in as a block.
 */
export function insertInlineImage(src: string, alt: string, size: { widthPt: number; heightPt: number } | null): Command {
  return (state, dispatch) => {
    const { $from } = state.selection;
    const type = writerSchema.nodes.inline_image;
    if (src === "") return false;
    if (!$from.parent.inlineContent || !$from.parent.type.contentMatch.matchType(type) || selectedImage(state)) return insertImage(src, alt)(state, dispatch);
    if (dispatch) {
      const node = type.create({ src, alt, widthPt: size?.widthPt ?? null, heightPt: size?.heightPt ?? null });
      const tr = state.tr.replaceSelectionWith(node, false);
      tr.setSelection(TextSelection.create(tr.doc, tr.mapping.map(state.selection.to)));
      dispatch(tr.scrollIntoView());
    }
    return true;
  };
}

/**
 * Takes pictures dropped from another program: each goes in among the words nearest the drop, in
 * the order dropped. A drop beside the text (in the margin, below its end) takes the nearest place
 * in it. `refused` hears the names of pictures too large to take.
 */
export function takeDroppedPictures(view: EditorView, drop: PictureDrop, refused: (names: string[]) => void): boolean {
  const box = view.dom.getBoundingClientRect();
  if (box.width <= 2 || box.height <= 2) return false;
  // Below the text a picture goes after its end, above it before its start; beside a line, at
  // that line's nearest end.
  const docBefore = view.state.doc;
  const left = Math.min(Math.max(drop.x, box.left + 1), box.right - 1);
  const at =
    drop.y >= box.bottom
      ? { pos: Selection.atEnd(docBefore).from }
      : drop.y <= box.top
        ? { pos: Selection.atStart(docBefore).from }
        : view.posAtCoords({ left, top: drop.y });
  if (at === null) return false;
  void Promise.all([drop.pictures(), drop.tooLarge()]).then(async ([pictures, tooLarge]) => {
    if (tooLarge.length > 0) refused(tooLarge);
    if (pictures.length === 0 || view.isDestroyed) return;
    const sizes = await Promise.all(pictures.map((picture) => naturalSize(picture.src)));
    if (view.isDestroyed) return;
    // The document may have changed while the files were read: the place stays inside it.
    const pos = view.state.doc === docBefore ? at.pos : Math.min(at.pos, view.state.doc.content.size);
    view.dispatch(view.state.tr.setSelection(Selection.near(view.state.doc.resolve(pos))));
    pictures.forEach((picture, i) => insertInlineImage(picture.src, picture.name, sizes[i])(view.state, view.dispatch));
    view.focus();
  });
  return true;
}
