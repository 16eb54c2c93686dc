// Pictures on the page: inserting a chosen file, width presets and removal.
import { NodeSelection, type Command, type EditorState } from "prosemirror-state";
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

/** Replaces the selection with a picture. */
export function insertImage(src: string, alt: string): Command {
  return (state, dispatch) => {
    if (src === "") return false;
    if (dispatch) {
      const node = writerSchema.nodes.image.create({ src, alt, widthPt: NEW_IMAGE_WIDTH_PT });
      // A selected picture stays: the new one goes after it, so a file chosen twice is there twice.
      const picked = selectedImage(state);
      const tr = picked ? state.tr.insert(picked.node.isInline ? picked.$to.after() : picked.to, node) : state.tr.replaceSelectionWith(node, false);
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
