// The editor's commands as the ribbon, menus and bars call them. Each works on the current
// editing view and does nothing without one.
import { useMemo, useRef } from "react";
import { TextSelection, type Command } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import type { Attrs } from "prosemirror-model";
import { addColumnAfter, addRowAfter, deleteColumn, deleteRow, deleteTable, mergeCells } from "prosemirror-tables";
import { useTranslation } from "react-i18next";
import { appStore } from "../../store";
import type { HeaderFooter, PageSetup, WriterBlock, WriterDocument } from "../../model";
import { toEditorNode } from "../convert/to_editor";
import { writerSchema } from "../schema/schema";
import { isSafeHref } from "../schema/safe";
import { addMark, clearFormatting, insertBlocks, setAlign, setStyle, toggle, type BlockStyle } from "../editor/commands";
import { selectionText } from "../editor/active_format";
import { applyDocTheme, type DocThemeId } from "../ops/doc_theme";
import { plainTextFileName, toMarkdown, toPlainText } from "../ops/plain_text";
import {
  calloutBlock,
  checklistBlocks,
  codeBlock,
  coverPageBlocks,
  footnoteNoteBlocks,
  nextFootnoteNumber,
  shortTurkishDate,
  signatureBlock,
} from "../ops/insert_blocks";
import { readClipboard, writeClipboard } from "./clipboard";
import { downloadText } from "../../util/download";
import type { SetView, ViewState } from "./view_state";

export const FONT_SIZES = [9, 10, 11, 12, 14, 16, 18, 22, 28, 36] as const;

const nodesOf = (blocks: WriterBlock[]) =>
  blocks.map((b) => toEditorNode(b)).filter((n): n is NonNullable<typeof n> => n !== null);

export interface EditorContext {
  viewRef: { current: EditorView | null };
  doc: WriterDocument;
  onChange: (doc: WriterDocument) => void;
  view: ViewState;
  set: SetView;
}

export function useWriterActions(ctx: EditorContext) {
  const { t } = useTranslation();
  const live = useRef(ctx);
  live.current = ctx;

  return useMemo(() => {
    const toast = (tone: "success" | "info" | "error" | "warning", text: string) => appStore.getState().pushToast(tone, text);
    const pm = () => live.current.viewRef.current;
    const locked = () => live.current.view.readOnly;

    function run(command: Command): void {
      const view = pm();
      if (!view) return;
      command(view.state, view.dispatch, view);
      view.focus();
    }

    function applyMark(name: string, attrs: Attrs | null = null): void {
      const type = writerSchema.marks[name];
      if (!type) return;
      run(addMark(type, attrs));
    }

    function insertPlainText(text: string): void {
      const view = pm();
      if (!view) return;
      view.dispatch(view.state.tr.insertText(text).scrollIntoView());
      view.focus();
    }

    function insert(blocks: WriterBlock[], scroll = true): void {
      run(insertBlocks(nodesOf(blocks), scroll));
    }

    /** Replaces one field of the document; such changes go to the shell's history, not the editor's. */
    function change<K extends keyof WriterDocument>(key: K, value: WriterDocument[K]): void {
      live.current.onChange({ ...live.current.doc, [key]: value });
    }

    /** Success is told only once the clipboard holds the text; a refusal is always told. */
    async function copy(text: string, success: string | null): Promise<boolean> {
      const ok = await writeClipboard(text);
      if (!ok) toast("error", t("writer.clipboardFailed"));
      else if (success !== null) toast("success", success);
      return ok;
    }

    function applyFontSize(size: number): void {
      live.current.set({ fontSizePt: size });
      applyMark("fontSize", { sizePt: size });
    }

    return {
      run,
      applyMark,
      insertPlainText,
      toggleMark: (name: keyof typeof writerSchema.marks) => run(toggle(name)),
      clearFormatting: () => run(clearFormatting),
      setAlign: (align: string) => run(setAlign(align)),
      setStyle: (style: BlockStyle) => run(setStyle(style)),
      applyFontSize,
      stepFontSize(dir: -1 | 1) {
        const at = FONT_SIZES.indexOf(live.current.view.fontSizePt as (typeof FONT_SIZES)[number]);
        const index = Math.min(FONT_SIZES.length - 1, Math.max(0, (at < 0 ? 3 : at) + dir));
        applyFontSize(FONT_SIZES[index]);
      },
      toggleFormatPainter() {
        const { view, set } = live.current;
        if (view.formatPainterActive) {
          set({ formatPainterActive: false, painterMarks: [] });
          return;
        }
        const state = pm()?.state;
        const marks = state ? (state.storedMarks ?? state.selection.$from.marks()) : [];
        set({ formatPainterActive: true, painterMarks: marks.filter((m) => m.type !== writerSchema.marks.revision) });
        toast("info", t("writer.formatPainterActive"));
      },
      /** Mouse-up on the page while the painter is on: paint a non-empty selection. */
      paintSelection() {
        const view = pm();
        const { view: v, set } = live.current;
        if (!view || !v.formatPainterActive || view.state.selection.empty) return;
        const { from, to } = view.state.selection;
        const tr = view.state.tr;
        for (const type of Object.values(writerSchema.marks)) if (type !== writerSchema.marks.revision) tr.removeMark(from, to, type);
        for (const mark of v.painterMarks) tr.addMark(from, to, mark);
        view.dispatch(tr);
        set({ formatPainterActive: false, painterMarks: [] });
        toast("success", t("writer.formatPainterApplied"));
      },
      insertPageBreak: (scroll = true) => insert([{ type: "pageBreak" }], scroll),
      insertRule: () => insert([{ type: "horizontalRule" }], false),
      insertCodeBlock: () => insert([codeBlock()]),
      insertCallout: () => insert([calloutBlock(t("writer.insertCallout"))]),
      insertChecklist: () => insert(checklistBlocks()),
      insertSignatureBlock: () => insert([signatureBlock()]),
      insertDate: () => insertPlainText(shortTurkishDate()),
      insertCoverPage() {
        const view = pm();
        if (!view) return;
        const meta = live.current.doc.metadata;
        const nodes = nodesOf(coverPageBlocks(meta.title, meta.author));
        const tr = view.state.tr.insert(0, nodes);
        tr.setSelection(TextSelection.create(tr.doc, 1)).scrollIntoView();
        view.dispatch(tr);
        view.focus();
      },
      insertFootnote() {
        const view = pm();
        if (!view) return;
        const texts: string[] = [];
        view.state.doc.descendants((node) => {
          if (node.isTextblock) {
            texts.push(node.textContent);
            return false;
          }
          return true;
        });
        const n = nextFootnoteNumber(texts);
        const tr = view.state.tr.replaceSelectionWith(
          // Named a footnote's marker: typing after it is body text, and a save writes a real note.
          writerSchema.text(`[${n}]`, [writerSchema.marks.superscript.create({ note: "footnote" })]),
          false,
        );
        tr.insert(tr.doc.content.size, nodesOf(footnoteNoteBlocks(n, t("writer.insertFootnote"))));
        view.dispatch(tr.scrollIntoView());
        view.focus();
      },
      /** The context menu's divider: a rule and an empty paragraph holding the cursor. */
      insertDividerWithParagraph() {
        const view = pm();
        if (!view || locked()) return;
        const n = writerSchema.nodes;
        const tr = view.state.tr.replaceSelectionWith(n.horizontal_rule.create(), false);
        const after = tr.selection.from;
        tr.insert(after, n.paragraph.create());
        tr.setSelection(TextSelection.create(tr.doc, after + 1)).scrollIntoView();
        view.dispatch(tr);
        view.focus();
      },
      insertQuote() {
        if (locked()) return;
        insert([{ type: "blockquote", blocks: [{ type: "paragraph", align: "left", runs: [] }] }]);
      },
      insertEmptyCodeBlock() {
        if (locked()) return;
        insert([{ type: "codeBlock", language: "", code: "" }]);
      },
      tableAction(action: string) {
        const commands: Record<string, Command> = {
          addRow: addRowAfter,
          addCol: addColumnAfter,
          merge: mergeCells,
          delRow: deleteRow,
          delCol: deleteColumn,
        };
        run(commands[action] ?? deleteTable);
      },
      applyLink(address: string): boolean {
        const href = address.trim();
        if (href === "") return false;
        if (!isSafeHref(href)) {
          toast("warning", t("writer.linkRefused"));
          return false;
        }
        applyMark("link", { href });
        return true;
      },
      changePageSetup: (setup: PageSetup) => change("pageSetup", setup),
      changeHeader: (header: HeaderFooter) => change("header", header),
      changeFooter: (footer: HeaderFooter) => change("footer", footer),
      applyDocTheme(id: DocThemeId) {
        const result = applyDocTheme(live.current.doc.blocks, id);
        live.current.set({ lineSpacing: result.lineSpacing, pageTint: result.pageTint });
        change("blocks", result.blocks);
        toast("success", t("writer.docThemeApplied"));
      },
      toggleReadOnly() {
        const next = !live.current.view.readOnly;
        live.current.set({ readOnly: next });
        toast("info", t(next ? "writer.lockedToast" : "writer.unlockedToast"));
      },
      copy,
      copyPlainText: () => copy(toPlainText(live.current.doc), t("writer.copiedPlainText")),
      copyMarkdown: () => copy(toMarkdown(live.current.doc), t("writer.copiedMarkdown")),
      copyEditorText() {
        const view = pm();
        const text = view ? view.state.doc.textBetween(0, view.state.doc.content.size, "\n", "\n").trim() : "";
        if (text === "") {
          toast("info", t("writer.emptyCopyPlain"));
          return;
        }
        void copy(text, t("writer.copiedPlainText"));
      },
      exportTxt() {
        const doc = live.current.doc;
        downloadText(plainTextFileName(doc.metadata.title), toPlainText(doc), "text/plain;charset=utf-8");
        toast("success", t("writer.exportedTxt"));
      },
      selectionText: () => selectionText(pm()?.state ?? null),
      async cut() {
        const view = pm();
        if (!view) return;
        const text = selectionText(view.state);
        if (text === "") return;
        const ok = await copy(text, null);
        // Cut deletes only once the clipboard holds the text.
        if (ok && pm() === view) view.dispatch(view.state.tr.deleteSelection());
      },
      async copySelection() {
        const text = selectionText(pm()?.state ?? null);
        if (text !== "") await copy(text, null);
      },
      async paste() {
        const text = await readClipboard();
        if (text !== "") insertPlainText(text);
      },
    };
  }, [t]);
}

export type WriterActions = ReturnType<typeof useWriterActions>;
