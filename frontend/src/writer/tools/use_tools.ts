// The tool commands as the ribbon, bars and dialogs call them: each works on the current editing
// view (editor commands, part of the editor's undo) or hands a new document to onChange.
import { useEffect, useMemo, useRef, useState } from "react";
import { TextSelection, type Command, type EditorState } from "prosemirror-state";
import { setBlockType } from "prosemirror-commands";
import type { EditorView } from "prosemirror-view";
import { addColumnAfter, addRowAfter, addRowBefore, deleteColumn, deleteRow, deleteTable, mergeCells, splitCell } from "prosemirror-tables";
import { useTranslation } from "react-i18next";
import { appStore } from "../../store";
import type { WriterDocument } from "../../model";
import { IMAGE_MAX_BYTES, insertImage, naturalSize, readImageFile, removeImage, setImageWidth } from "./images";
import { tableContext } from "./table_context";
import { applyPreset, insertTable, toggleFirstHeaderRow, replaceTable, shadeCell, sortCollator, sortedTable, type TablePreset } from "./table_edit";
import { fillCell, formatSum, tableSum } from "./table_sum";
import { delimitedLines } from "./text_to_table";
import { startTableJob } from "./table_job";
import { changeCase, type CaseMode } from "./change_case";
import { typographyCommand } from "./typography";
import { compactBlanks, numberHeadings, sortParagraphs, tocBlock, unlinkAll } from "./cleanup";
import { outlineEntries } from "../ops/outline";
import { plainMarks, type WriterBlock } from "../../model";
import { writerSchema } from "../schema/schema";
import { bulletList, insertBlocks, orderedList } from "../editor/commands";
import { shortTurkishDate } from "../ops/insert_blocks";
import { CHIPS, filterSlashItems, slashQuery, type SlashId } from "./slash";
import { tableToWorkbook } from "./table_to_workbook";
import type { TypingHooks } from "./plugin";

export type ToolModal = "equation" | "symbols" | "snippets" | "objects" | "mdPaste" | null;

export interface ToolsContext {
  viewRef: { current: EditorView | null };
  state: EditorState | null;
  doc: WriterDocument;
  onChange: (doc: WriterDocument) => void;
  readOnly: boolean;
  autoCorrect: boolean;
  /** Filled here so the typing plugin made at mount reaches the newest menu and switches. */
  typing: { current: TypingHooks };
}

export interface SlashState {
  x: number;
  y: number;
  query: string;
  from: number;
  to: number;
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
  const columnLabel = (n: number) => t("writer.tableColumnLabel", { value: n });
  const live = useRef(ctx);
  live.current = ctx;
  const [modal, setModal] = useState<ToolModal>(null);
  const nextSortAscending = useRef(true);
  const paragraphsDescending = useRef(false);
  const [slash, setSlash] = useState<SlashState | null>(null);
  const [slashIndex, setSlashIndex] = useState(0);
  /** Rows of a long Text → Table put in so far, while it goes on. */
  const [tableBuild, setTableBuild] = useState<{ done: number; total: number } | null>(null);
  const stopTableBuild = useRef<(() => void) | null>(null);
  useEffect(() => () => stopTableBuild.current?.(), []);
  const menu = useRef({ slash, slashIndex });
  menu.current = { slash, slashIndex };

  const actions = useMemo(() => {
    const toast = (tone: "success" | "info" | "error" | "warning", text: string) => appStore.getState().pushToast(tone, text);
    const pm = () => live.current.viewRef.current;
    const language = () => i18n.language;

    function slashAction(id: SlashId): void {
      const n = writerSchema.nodes;
      const chip = CHIPS[id];
      if (chip) {
        run((state, dispatch) => {
          if (dispatch) {
            const m = writerSchema.marks;
            const marks = [m.strong.create(), m.textColor.create({ color: chip.color }), m.highlight.create({ color: chip.highlight })];
            const { from, to } = state.selection;
            const label = writerSchema.text(` ● ${t(chip.textKey)} `, marks);
            const tr = state.tr.replaceWith(from, to, [label, writerSchema.text(" ")]);
            tr.setSelection(TextSelection.create(tr.doc, from + label.nodeSize + 1)).setStoredMarks([]);
            dispatch(tr.scrollIntoView());
          }
          return true;
        });
        return;
      }
      switch (id) {
        case "h1":
        case "h2":
        case "h3":
          run(setBlockType(n.heading, { level: Number(id.slice(1)) }));
          break;
        case "bullet":
          run(bulletList);
          break;
        case "ordered":
          run(orderedList);
          break;
        case "checklist":
          run((state, dispatch) => (dispatch?.(state.tr.insertText("☐ ")), true));
          break;
        case "table":
          run(insertTable(3, 3, columnLabel));
          break;
        case "quote":
          run(insertBlocks([n.blockquote.create(null, n.paragraph.create({ align: "left" }))]));
          break;
        case "code":
          run(insertBlocks([n.code_block.create({ language: "" })]));
          break;
        case "equation":
          setModal("equation");
          break;
        case "divider":
          run(insertBlocks([n.horizontal_rule.create()]));
          break;
        case "pageBreak":
          run(insertBlocks([n.page_break.create()]));
          break;
        case "date":
          run((state, dispatch) => (dispatch?.(state.tr.insertText(shortTurkishDate())), true));
          break;
      }
    }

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
      insertTable: (rows: number, cols: number) => run(insertTable(rows, cols, columnLabel)),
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
        const table = delimitedLines(text);
        if (table === null) {
          toast("info", t("writer.textToTableHint"));
          return;
        }
        stopTableBuild.current?.();
        stopTableBuild.current = startTableJob(view, table, from, to, {
          progress: (done, total) => setTableBuild({ done, total }),
          end(result, rows) {
            stopTableBuild.current = null;
            setTableBuild(null);
            if (result === "done") toast("success", t("writer.textToTableDone", { rows }));
            else toast("info", t("writer.textToTableStopped", { rows }));
          },
        });
      },
      async insertImageFile(file: File) {
        if (file.size > IMAGE_MAX_BYTES) {
          toast("info", t("writer.imageTooLarge", { limit: IMAGE_MAX_BYTES / (1024 * 1024) }));
          return;
        }
        const src = await readImageFile(file);
        // A stored height keeps the picture's proportions in the saved file.
        if (src) run(insertImage(src, file.name, await naturalSize(src)));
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
      closeSlash: () => setSlash(null),
      setSlashIndex,
      /** The status bar's "/" button: toggles the menu at the selection's end, above the button. */
      toggleSlashAt(rect: { left: number; top: number }) {
        const view = pm();
        if (!view || live.current.readOnly) return;
        if (menu.current.slash) {
          setSlash(null);
          return;
        }
        const at = view.state.selection.to;
        setSlash({ x: rect.left, y: rect.top - 280, query: "", from: at, to: at });
      },
      /** Runs a menu entry; `open` is the slash text to take out, by default the open menu's. */
      chooseSlash(id: SlashId, open: { from: number; to: number } | null = menu.current.slash) {
        setSlash(null);
        const view = pm();
        if (!view || live.current.readOnly) return;
        if (open && open.to > open.from && open.to <= view.state.doc.content.size) view.dispatch(view.state.tr.delete(open.from, open.to));
        slashAction(id);
        view.focus();
      },
      insertText(text: string) {
        const view = pm();
        if (!view) return;
        view.dispatch(view.state.tr.insertText(text).scrollIntoView());
        view.focus();
      },
      insertEquation(text: string) {
        const paragraph: WriterBlock = {
          type: "paragraph",
          align: "center",
          runs: [{ type: "text", text, marks: plainMarks({ italic: true, color: "#0f2238", fontFamily: "Georgia, 'Cambria Math', serif", fontSizePt: 14 }) }],
        };
        setBlocks([...live.current.doc.blocks, paragraph]);
        toast("success", t("writer.equationInserted"));
      },
      insertSnippet(body: string) {
        const view = pm();
        if (!view) return;
        view.dispatch(view.state.tr.insertText(body).scrollIntoView());
        view.focus();
        toast("success", t("writer.snippetInserted"));
      },
      appendBlocks(blocks: WriterBlock[]) {
        setBlocks([...live.current.doc.blocks, ...blocks]);
        toast("success", t("writer.mdPasteInserted", { count: blocks.length }));
      },
      jumpToBlock(index: number) {
        const view = pm();
        if (!view) return;
        const d = view.state.doc;
        let pos = 0;
        for (let i = 0; i < Math.min(index, d.childCount); i++) pos += d.child(i).nodeSize;
        const target = Math.max(0, Math.min(pos + 1, d.content.size - 1));
        view.dispatch(view.state.tr.setSelection(TextSelection.near(d.resolve(target))).scrollIntoView());
        view.focus();
      },
      /** Opens a top-level table (or the first one) as a new spreadsheet tab. */
      openTableInCalc(index?: number) {
        const blocks = live.current.doc.blocks;
        const at = index ?? blocks.findIndex((b) => b.type === "table");
        const block = blocks[at];
        if (!block || block.type !== "table") return;
        const workbook = tableToWorkbook(block, live.current.doc.metadata.title, i18n.language === "tr" ? "tr" : "en");
        appStore.getState().openDocumentTab(workbook.metadata.title, { kind: "calc", payload: workbook });
        toast("success", t("writer.tableSentToCalc"));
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

  // The menu follows every change of the editor: open while a slash text is typed before the cursor.
  // A closed menu is left alone: an update for nothing, queued after every key, stays pending while
  // keys keep coming, and React then takes the stream of key updates for an endless loop and throws.
  useEffect(() => {
    const view = live.current.viewRef.current;
    const state = ctx.state;
    if (!view || !state) return;
    const close = () => {
      if (menu.current.slash !== null) setSlash(null);
    };
    const found = live.current.readOnly ? null : slashQuery(state);
    if (found === null) {
      close();
      return;
    }
    let coords: { left: number; bottom: number };
    try {
      coords = view.coordsAtPos(found.to);
    } catch {
      close();
      return;
    }
    setSlash({ x: coords.left, y: coords.bottom + 6, ...found });
  }, [ctx.state]);

  useEffect(() => setSlashIndex(0), [slash?.query]);

  // The typing plugin asks these; they read the newest values on every call.
  ctx.typing.current = {
    autoCorrect: () => live.current.autoCorrect,
    readOnly: () => live.current.readOnly,
    slashKey(event) {
      const open = menu.current.slash;
      if (!open) return false;
      // The menu redraws after the editor, so a key typed right after the last letter would see
      // the older query: read it from the editor. A menu opened from the status bar has no text.
      const view = live.current.viewRef.current;
      const now = (view ? slashQuery(view.state) : null) ?? (open.from === open.to ? open : null);
      if (now === null) return false;
      const items = filterSlashItems(now.query, (key) => t(key));
      const index = now.query === open.query ? menu.current.slashIndex : 0;
      switch (event.key) {
        case "Escape":
          setSlash(null);
          return true;
        case "ArrowDown":
          if (items.length > 0) setSlashIndex((i) => (i + 1) % items.length);
          return true;
        case "ArrowUp":
          if (items.length > 0) setSlashIndex((i) => (i - 1 + items.length) % items.length);
          return true;
        case "Enter":
          if (items.length === 0) return false;
          actions.chooseSlash(items[Math.min(index, items.length - 1)].id, now);
          return true;
        default:
          return false;
      }
    },
  };

  return { actions, modal, setModal, slash, slashIndex, tableBuild };
}

export type WriterTools = ReturnType<typeof useWriterTools>;
export type ToolActions = WriterTools["actions"];
