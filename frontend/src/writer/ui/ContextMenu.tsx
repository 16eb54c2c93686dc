// The right-click menu of the editing surface, and the mini toolbar over a selection.
import { Fragment, useLayoutEffect, useRef, useState, useEffect, type ReactNode } from "react";
import { Bold, Eraser, Highlighter, Italic, MessageSquarePlus, Underline } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { ActiveFormat } from "../editor/active_format";
import type { WriterActions } from "./use_actions";
import type { ToolActions } from "../tools/use_tools";

interface ContextMenuProps {
  x: number;
  y: number;
  inTable: boolean;
  locked: boolean;
  actions: WriterActions;
  tools: ToolActions;
  onLink: () => void;
  onMoveBlock: (dir: -1 | 1) => void;
  onDuplicateBlock: () => void;
  onDeleteBlock: () => void;
  onClose: () => void;
  onAddComment?: () => void;
}

const TABLE_ITEM_KEYS = {
  addRow: "writer.tableAddRow",
  addCol: "writer.tableAddCol",
  delRow: "writer.tableDelRow",
  delCol: "writer.tableDelCol",
  merge: "writer.tableMerge",
} as const;

const clamp = (v: number, lo: number, hi: number) => Math.min(Math.max(v, lo), Math.max(lo, hi));

export function WriterContextMenu(props: ContextMenuProps) {
  const { t } = useTranslation();
  const { actions, onClose } = props;
  const ref = useRef<HTMLDivElement>(null);
  const [pos, setPos] = useState({
    left: clamp(props.x, 12, window.innerWidth - 210),
    top: clamp(props.y, 12, window.innerHeight - (props.inTable ? 540 : 410)),
  });
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const r = el.getBoundingClientRect();
    setPos((p) => ({
      left: clamp(p.left, 12, window.innerWidth - r.width - 12),
      top: clamp(p.top, 12, window.innerHeight - r.height - 12),
    }));
  }, []);
  useEffect(() => {
    const down = (e: PointerEvent) => {
      if (ref.current && !ref.current.contains(e.target as Node)) onClose();
    };
    const key = (e: KeyboardEvent) => {
      if (e.key === "Escape") onClose();
    };
    window.addEventListener("pointerdown", down);
    window.addEventListener("keydown", key);
    return () => {
      window.removeEventListener("pointerdown", down);
      window.removeEventListener("keydown", key);
    };
  }, [onClose]);

  const item = (label: string, run: () => void, testId?: string, danger = false): ReactNode => (
    <button
      type="button"
      role="menuitem"
      className={`vm-writer-menu-item${danger ? " danger" : ""}`}
      data-testid={testId}
      onClick={() => {
        run();
        onClose();
      }}
    >
      {label}
    </button>
  );
  const guarded = (run: () => void) => () => {
    if (!props.locked) run();
  };

  return (
    <div ref={ref} className="vm-writer-menu" role="menu" data-testid="writer-context-menu" style={{ left: pos.left, top: pos.top }}>
      {item(t("writer.ctxCut"), () => void actions.cut())}
      {item(t("writer.ctxCopy"), () => void actions.copySelection())}
      {item(t("writer.ctxPaste"), () => void actions.paste())}
      <hr />
      <div className="vm-rrow" style={{ gap: 2, padding: "2px 6px" }}>
        <IconButton title={t("writer.bold")} onClick={() => { actions.toggleMark("strong"); onClose(); }}><Bold size={13} /></IconButton>
        <IconButton title={t("writer.italic")} onClick={() => { actions.toggleMark("em"); onClose(); }}><Italic size={13} /></IconButton>
        <IconButton title={t("writer.underline")} onClick={() => { actions.toggleMark("underline"); onClose(); }}><Underline size={13} /></IconButton>
        <IconButton title="Highlight" style={{ background: "#fef08a" }} onClick={() => { actions.applyMark("highlight", { color: "#fef08a" }); onClose(); }}><Highlighter size={13} /></IconButton>
        <IconButton title={t("writer.clearFormat")} onClick={() => { actions.clearFormatting(); onClose(); }}><Eraser size={13} /></IconButton>
      </div>
      <hr />
      {props.onAddComment && item(t("writer.addComment"), props.onAddComment, "writer-ctx-add-comment")}
      {item(t("writer.insertLink"), props.onLink)}
      {item(t("writer.insertDate"), actions.insertDate, "writer-ctx-date")}
      {item(t("writer.blockquote"), guarded(actions.insertQuote), "writer-ctx-quote")}
      {item(t("writer.codeBlock"), guarded(actions.insertEmptyCodeBlock), "writer-ctx-code")}
      {item(t("writer.insertDivider"), guarded(actions.insertDividerWithParagraph), "writer-ctx-hr")}
      {item(t("writer.pageBreak"), guarded(() => actions.insertPageBreak(true)), "writer-ctx-page-break")}
      {!props.inTable && item(t("writer.insertTable"), guarded(() => props.tools.insertTable(3, 3)), "writer-ctx-table")}
      {props.inTable && (
        <>
          <hr />
          {(["addRow", "addCol", "delRow", "delCol", "merge"] as const).map((name) => (
            <Fragment key={name}>{item(t(TABLE_ITEM_KEYS[name]), () => props.tools.tableCommand(name))}</Fragment>
          ))}
          {item(t("writer.tableDelete"), () => props.tools.tableCommand("delTable"), undefined, true)}
        </>
      )}
      <hr />
      {item(t("writer.moveBlockUp"), guarded(() => props.onMoveBlock(-1)), "writer-ctx-move-up")}
      {item(t("writer.moveBlockDown"), guarded(() => props.onMoveBlock(1)), "writer-ctx-move-down")}
      {item(t("writer.duplicateBlock"), guarded(props.onDuplicateBlock), "writer-ctx-dup-block")}
      {item(t("writer.deleteBlock"), guarded(props.onDeleteBlock), "writer-ctx-del-block", true)}
    </div>
  );
}

function IconButton({ title, onClick, children, style }: { title: string; onClick: () => void; children: ReactNode; style?: React.CSSProperties }) {
  return (
    <button type="button" className="vm-btn ghost icon-only" title={title} style={style} onMouseDown={(e) => e.preventDefault()} onClick={onClick}>
      {children}
    </button>
  );
}

interface MiniToolbarProps {
  anchor: { left: number; top: number; bottom: number } | null;
  format: ActiveFormat;
  actions: WriterActions;
  tools: ToolActions;
  onAddComment?: () => void;
}

/** Floats over a non-empty selection; pressing on it never moves the selection. */
export function MiniToolbar({ anchor, format, actions, tools, onAddComment }: MiniToolbarProps) {
  const { t } = useTranslation();
  if (anchor === null) return null;
  const left = clamp(anchor.left, 130, window.innerWidth - 130);
  const below = anchor.top < 164;
  const style: React.CSSProperties = below
    ? { left, top: Math.min(window.innerHeight - 44, Math.max(160, anchor.bottom + 34)), transform: "translateX(-50%)" }
    : { left, top: anchor.top, transform: "translate(-50%, -100%)" };
  return (
    <div className="vm-writer-mini" role="toolbar" aria-label="Quick Formatting" data-testid="writer-mini-toolbar" style={style} onMouseDown={(e) => e.preventDefault()}>
      <IconButton title={t("writer.bold")} onClick={() => actions.toggleMark("strong")}><Bold size={13} color={format.bold ? "var(--vm-accent)" : undefined} /></IconButton>
      <IconButton title={t("writer.italic")} onClick={() => actions.toggleMark("em")}><Italic size={13} color={format.italic ? "var(--vm-accent)" : undefined} /></IconButton>
      <IconButton title={t("writer.underline")} onClick={() => actions.toggleMark("underline")}><Underline size={13} color={format.underline ? "var(--vm-accent)" : undefined} /></IconButton>
      <IconButton title="Highlight" style={{ background: "#fef08a" }} onClick={() => actions.applyMark("highlight", { color: "#fef08a" })}><Highlighter size={13} /></IconButton>
      <IconButton title={t("writer.caseUpper")} onClick={() => tools.changeCase("upper")}>AA</IconButton>
      <IconButton title={t("writer.caseTitle")} onClick={() => tools.changeCase("title")}>Aa</IconButton>
      {onAddComment && <IconButton title={t("writer.addComment")} onClick={onAddComment}><MessageSquarePlus size={13} /></IconButton>}
    </div>
  );
}
