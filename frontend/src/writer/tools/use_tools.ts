// The tool commands as the ribbon, bars and dialogs call them: each works on the current editing
// view (editor commands, part of the editor's undo) or hands a new document to onChange.
import { useMemo, useRef, useState } from "react";
import type { Command } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { addColumnAfter, addRowAfter, addRowBefore, deleteColumn, deleteRow, deleteTable, mergeCells, splitCell } from "prosemirror-tables";
import { useTranslation } from "react-i18next";
import { appStore } from "../../store";
import type { WriterDocument } from "../../model";
import { toEditorDoc } from "../convert/to_editor";
import { IMAGE_MAX_BYTES, insertImage, readImageFile, removeImage, setImageWidth } from "./images";
import { tableContext } from "./table_context";
import { applyPreset, insertTable, toggleFirstHeaderRow, replaceTable, shadeCell, sortCollator, sortedTable, type TablePreset } from "./table_edit";
import { fillCell, formatSum, tableSum } from "./table_sum";
import { textToTable } from "./text_to_table";
import { changeCase, type CaseMode } from "./change_case";
import { typographyCommand } from "./typography";
import { compactBlanks, numberHeadings, sortParagraphs, tocBlock, unlinkAll } from "./cleanup";
import { outlineEntries } from "../ops/outline";
import type { WriterBlock } from "../../model";

export type ToolModal = "equation" | "symbols" | "snippets" | "objects" | "mdPaste" | null;

export interface ToolsContext {
  viewRef: { current: EditorView | null };
  doc: WriterDocument;
  onChange: (doc: WriterDocument) => void;
  readOnly: boolean;
}

export const TABLE_COMMANDS: Record<string, Command> = {
  addRowBefore,
  addRow: addRowAfter,
  addCol: addColumnAfter,
  delRow: deleteRow,
  delCol: deleteColumn,
  merge: mergeCells,
  split: splitCell,
  headerRow: toggleFirstHeaderRow,
  delTable: deleteTable,
};

export function useWriterTools(ctx: ToolsContext) {
  const { t, i18n } = useTranslation();
  const live = useRef(ctx);
  live.current = ctx;
  const [modal, setModal] = useState<ToolModal>(null);
  const nextSortAscending = useRef(true);
  const paragraphsDescending = useRef(false);

  const actions = useMemo(() => {
    const toast = (tone: "success" | "info" | "error" | "warning", text: string) => appStore.getState().pushToast(tone, text);
    const pm = () => live.current.viewRef.current;
    const language = () => i18n.language;

    /** Document commands go to the shell's history through onChange, not the editor's. */
    function setBlocks(blocks: WriterBlock[]): void {
      live.current.onChange({ ...live.current.doc, blocks });
    }

    function run(command: Command): boolean {
      const view = pm();
      if (!view) return false;
      const done = command(view.state, view.dispatch, view);
      view.focus();
      return done;
    }

    return {
      run,
      insertTable: (rows: number, cols: number) => run(insertTable(rows, cols)),
      tableCommand(name: string) {
        run(TABLE_COMMANDS[name] ?? deleteTable);
      },
      autoSum() {
        const view = pm();
        const tc = view ? tableContext(view.state) : null;
        if (!view || !tc) return;
        const sum = tableSum(tc.grid, tc.activeRow, tc.activeCol);
        if (sum === null) {
          toast("info", t("writer.tableAutoSumEmpty"));
          return;
        }
        const total = formatSum(sum, language());
        run(fillCell(tc, total));
        toast("success", t("writer.tableAutoSumDone", { total, count: sum.count }));
      },
      sortTable() {
        const view = pm();
        const tc = view ? tableContext(view.state) : null;
        if (!view || !tc) return;
        const ascending = nextSortAscending.current;
        const table = sortedTable(tc, ascending, sortCollator(language()));
        if (table === null) {
          toast("info", t("writer.tableSortNeedRows"));
          return;
        }
        nextSortAscending.current = !ascending;
        run(replaceTable(tc, table));
        toast("success", t("writer.tableSortDone", { dir: ascending ? "A→Z" : "Z→A" }));
      },
      shadeCell(background: string | null) {
        const view = pm();
        const tc = view ? tableContext(view.state) : null;
        if (tc) run(shadeCell(tc, background));
      },
      applyPreset(preset: TablePreset) {
        const view = pm();
        const tc = view ? tableContext(view.state) : null;
        if (tc) run(applyPreset(tc, preset));
      },
      convertTextToTable() {
        const view = pm();
        if (!view) return;
        const { state } = view;
        const sel = state.selection;
        let from: number;
        let to: number;
        let text: string;
        if (!sel.empty) {
          ({ from, to } = sel);
          text = state.doc.textBetween(from, to, "\n", "\n");
        } else {
          const $from = sel.$from;
          if (!$from.parent.isTextblock) return;
          from = $from.before();
          to = $from.after();
          text = $from.parent.textBetween(0, $from.parent.content.size, "\n", "\n");
        }
        const block = textToTable(text);
        if (block === null) {
          toast("info", t("writer.textToTableHint"));
          return;
        }
        const node = toEditorDoc({ blocks: [block] }).firstChild!;
        view.dispatch(state.tr.replaceRangeWith(from, to, node).scrollIntoView());
        view.focus();
        toast("success", t("writer.textToTableDone", { rows: block.rows.length }));
      },
      async insertImageFile(file: File) {
        if (file.size > IMAGE_MAX_BYTES) {
          toast("info", t("writer.imageTooLarge", { limit: IMAGE_MAX_BYTES / (1024 * 1024) }));
          return;
        }
        const src = await readImageFile(file);
        if (src) run(insertImage(src, file.name));
      },
      setImageWidth: (widthPt: number) => run(setImageWidth(widthPt)),
      removeImage: () => run(removeImage),
      openModal: (which: ToolModal) => setModal(which),
      changeCase: (mode: CaseMode) => run(changeCase(mode)),
      typographyCleanup() {
        run(
          typographyCommand((count) => {
            if (count === 0) toast("info", t("writer.typographyCleanAlready"));
            else toast("success", t("writer.typographyDone", { count }));
          }),
        );
      },
      compactBlanks() {
        const result = compactBlanks(live.current.doc.blocks);
        if (result.count === 0) {
          toast("info", t("writer.compactBlanksNone"));
          return;
        }
        setBlocks(result.blocks);
        toast("success", t("writer.compactBlanksDone", { count: result.count }));
      },
      sortParagraphs() {
        const result = sortParagraphs(live.current.doc.blocks, paragraphsDescending.current);
        if (result.count < 2) {
          toast("info", t("writer.sortParagraphsEmpty"));
          return;
        }
        paragraphsDescending.current = !paragraphsDescending.current;
        setBlocks(result.blocks);
        toast("success", t("writer.sortParagraphsDone", { count: result.count }));
      },
      numberHeadings() {
        const result = numberHeadings(live.current.doc.blocks);
        if (result === null) {
          toast("info", t("writer.noHeadings"));
          return;
        }
        setBlocks(result.blocks);
        toast("success", t(result.numbered ? "writer.headingsNumbered" : "writer.headingsUnnumbered", { count: result.count }));
      },
      insertToc() {
        const blocks = live.current.doc.blocks;
        const entries = outlineEntries(blocks);
        if (entries.length === 0) {
          toast("info", t("writer.noHeadings"));
          return;
        }
        setBlocks([tocBlock(entries, t("writer.insertToc")), ...blocks]);
        toast("success", t("writer.insertToc"));
      },
      /** Turns every link into text; false when there was none. */
      unlinkAll(): boolean {
        const result = unlinkAll(live.current.doc.blocks);
        if (result.count === 0) return false;
        setBlocks(result.blocks);
        toast("success", t("writer.unlinkedAll", { count: result.count }));
        return true;
      },
    };
  }, [t, i18n]);

  return { actions, modal, setModal };
}

export type WriterTools = ReturnType<typeof useWriterTools>;
export type ToolActions = WriterTools["actions"];
