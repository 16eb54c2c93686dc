// The formula bar row: name box, cancel and commit, the formula input over the edit buffer, the
// result pill, the statistics button and the next-error button. An answer of the engine changes
// values all over the sheet: each part is drawn again only when what it shows of them changed.
import { memo } from "react";
import { useTranslation } from "react-i18next";
import { Check, ChevronDown, ExternalLink, X } from "lucide-react";
import { useStore } from "zustand";
import type { Sheet } from "../../model";
import { rangeOf, rangeText } from "../ops/a1";
import { entryNear, errorsIfReady } from "../ops/cell_index";
import { cellDisplayText } from "../format/display";
import { flashFill } from "../actions/fill_cells";
import { openNameManager } from "../actions/open_dialog";
import { runAction } from "../actions/types";
import { linkTarget } from "../ops/link";
import { editText } from "../ops/literal_syntax";
import { namesOnActiveSheet, readNameBox } from "../ops/name_box";
import { toggleAbsolute } from "../ops/refs";
import { selectionStatsIfReady, type Stats } from "../ops/stats";
import { statusFigure } from "../format/ui_number";
import { moveAfterEntry } from "../actions/move_tab";
import type { Controller } from "../state/controller";
import { completeOnTab, FormulaAutocomplete, FxButton, NameBoxAnalysisItems, QuickAggSelect } from "./analysis/FormulaBarTools";
import { keyLabel } from "../../util/key_labels";
import { writeClipboardText } from "../../shell/clipboard";

export function FormulaBar({ ctl, sheet }: { ctl: Controller; sheet: Sheet }) {
  const view = ctl.view;
  const anchor = useStore(view, (s) => s.anchor);
  const focus = useStore(view, (s) => s.focus);
  const workbook = ctl.workbook();
  const entry = entryNear(sheet, anchor.row, anchor.col);
  const display = cellDisplayText(entry, workbook.formulaLocale ?? "en");
  const stats = selectionStatsIfReady(sheet, rangeOf(anchor, focus));
  const errors = errorsIfReady(sheet)?.length ?? 0;
  return (
    <div className="vm-calc-formula-bar" style={{ position: "relative", display: "flex", alignItems: "center", gap: 6, padding: "4px 8px", borderBottom: "1px solid var(--vm-border)" }}>
      <EntryControls
        ctl={ctl}
        raw={entry ? editText(entry, workbook.formulaLocale ?? "en") : ""}
        hasFormula={entry != null && (entry.formula !== null || entry.raw.trim().startsWith("="))}
        display={display}
        isError={entry?.value.type === "error"}
        link={linkTarget(entry)}
        locked={sheet.protected}
        sheetNames={sheet.definedNames}
        bookNames={workbook.definedNames}
      />
      <SelectionFigures ctl={ctl} {...(stats ?? PENDING)} pending={stats === null} />
      {errors > 0 && <NextError ctl={ctl} count={errors} />}
      <FormulaAutocomplete ctl={ctl} locale={workbook.formulaLocale ?? "en"} />
    </div>
  );
}

const PENDING: Stats = { count: 0, sum: 0, avg: 0, min: 0, max: 0 };

interface EntryShown {
  ctl: Controller;
  /** The active cell's text, its shown value and what it holds. */
  raw: string;
  hasFormula: boolean;
  display: string;
  isError: boolean;
  link: string | null;
  locked: boolean;
  /** The names the menu lists: while neither changes, the list does not. */
  sheetNames: Readonly<Record<string, string>> | undefined;
  bookNames: Readonly<Record<string, string>> | undefined;
}

/**
 * Everything of the row that follows the active cell, not the values elsewhere in the sheet. The
 * edit buffer's own parts (the formula input, cancel and commit) follow each typed key by themselves.
 */
const EntryControls = memo(function EntryControls({ ctl, raw, hasFormula, display, isError, link, locked }: EntryShown) {
  const { t } = useTranslation();
  const view = ctl.view;
  const anchor = useStore(view, (s) => s.anchor);
  const focus = useStore(view, (s) => s.focus);
  const nameBoxFocused = useStore(view, (s) => s.nameBoxFocused);
  const nameBoxText = useStore(view, (s) => s.nameBoxText);
  const expanded = useStore(view, (s) => s.formulaBarExpanded);
  const menuOpen = useStore(view, (s) => s.nameBoxMenuOpen);
  const names = menuOpen ? namesOnActiveSheet(ctl.workbook()) : [];
  const selectionText = rangeText(rangeOf(anchor, focus));

  const navigate = (text: string) => {
    const { sheet: switchTo, target } = readNameBox(ctl.workbook(), text);
    if (switchTo !== null) ctl.showSheet(switchTo);
    view.setState({ nameBoxFocused: false, nameBoxText: selectionText, nameBoxMenuOpen: false });
    if (target === null) return;
    ctl.select(target.start, target.end);
    ctl.revealCell(ctl.view.getState().anchor);
    ctl.focusGrid();
  };

  const copy = (text: string, key: string, values: Record<string, unknown>) => copyAndTell(ctl, text, key, values);

  return (
    <>
      <input
        data-testid="calc-name-box"
        className="vm-input vm-calc-coord"
        style={{ width: 74, textAlign: "center" }}
        aria-label={t("calc.nameBoxPlaceholder")}
        title={t("calc.nameBoxPlaceholder")}
        value={nameBoxFocused ? nameBoxText : selectionText}
        onFocus={() => view.setState({ nameBoxFocused: true, nameBoxText: selectionText })}
        onBlur={() => view.setState({ nameBoxFocused: false, nameBoxText: selectionText })}
        onChange={(e) => view.setState({ nameBoxText: e.target.value })}
        onKeyDown={(e) => {
          if (e.key === "Enter") {
            e.preventDefault();
            navigate(e.currentTarget.value);
          } else if (e.key === "Escape") {
            view.setState({ nameBoxFocused: false, nameBoxText: selectionText });
            e.currentTarget.blur();
          }
        }}
      />
      <div style={{ position: "relative" }}>
        <button
          type="button"
          className={`vm-btn ghost icon-only${menuOpen ? " active" : ""}`}
          data-testid="calc-name-box-menu-btn"
          title={t("calc.definedNamesMenu")}
          style={{ width: 18, height: 22 }}
          onClick={() => view.setState({ nameBoxMenuOpen: !menuOpen })}
        >
          <ChevronDown size={12} />
        </button>
        {menuOpen && (
          <div
            role="menu"
            data-testid="calc-name-box-dropdown"
            style={{ position: "absolute", left: -80, top: 26, minWidth: 210, maxHeight: 240, overflowY: "auto", zIndex: 700, background: "var(--vm-surface-elevated)", border: "1px solid var(--vm-border-strong)", borderRadius: 8, boxShadow: "0 10px 30px rgba(0,0,0,0.18)", padding: 4 }}
          >
            {names.length === 0 ? (
              <div style={{ padding: 6, color: "var(--vm-fg-muted)", fontSize: 12 }}>{t("calc.noDefinedNames")}</div>
            ) : (
              names.map(([name, definition]) => (
                <button
                  key={name}
                  type="button"
                  role="menuitem"
                  className="vm-btn ghost"
                  data-testid={`calc-named-item-${name}`}
                  style={{ display: "flex", width: "100%", justifyContent: "space-between", gap: 8 }}
                  onClick={() => navigate(name)}
                >
                  <strong>{name}</strong>
                  <span style={{ fontFamily: "var(--vm-font-mono, monospace)", fontSize: 10.5, color: "var(--vm-fg-muted)" }}>{definition}</span>
                </button>
              ))
            )}
            <hr style={{ border: 0, borderTop: "1px solid var(--vm-border)", margin: "4px 0" }} />
            <button
              type="button"
              role="menuitem"
              className="vm-btn ghost"
              data-testid="calc-name-box-manage-btn"
              style={{ width: "100%", justifyContent: "flex-start", color: "var(--vm-accent)" }}
              onClick={() => {
                view.setState({ nameBoxMenuOpen: false });
                runAction(openNameManager, ctl, undefined);
              }}
            >
              {`${t("calc.nameManager")}…`}
            </button>
            <NameBoxAnalysisItems ctl={ctl} part="beforeFlashFill" />
            <button
              type="button"
              role="menuitem"
              className="vm-btn ghost"
              data-testid="calc-name-box-flash-fill-btn"
              style={{ width: "100%", justifyContent: "flex-start" }}
              onClick={() => {
                view.setState({ nameBoxMenuOpen: false });
                runAction(flashFill, ctl, undefined);
              }}
            >
              {`${t("calc.flashFill")} (${keyLabel("⌘E")})`}
            </button>
            <NameBoxAnalysisItems ctl={ctl} part="afterFlashFill" />
          </div>
        )}
      </div>
      <EditButtons ctl={ctl} raw={raw} locked={locked} />
      <FxButton ctl={ctl} />
      <QuickAggSelect ctl={ctl} />
      <FormulaInput ctl={ctl} locked={locked} expanded={expanded} />
      <button
        type="button"
        className="vm-btn ghost icon-only"
        data-testid="calc-formula-expand-btn"
        title={expanded ? t("calc.collapseFormulaBar") : t("calc.expandFormulaBar")}
        style={{ width: 22, height: 22 }}
        onClick={() => view.setState({ formulaBarExpanded: !expanded })}
      >
        {expanded ? "▴" : "▾"}
      </button>
      {hasFormula && (
        <button
          type="button"
          className="vm-btn ghost"
          data-testid="calc-formula-result-pill"
          title={t("calc.copyEvalResult")}
          style={{
            fontFamily: "var(--vm-font-mono, monospace)",
            fontSize: 11,
            fontWeight: 600,
            maxWidth: 140,
            overflow: "hidden",
            textOverflow: "ellipsis",
            whiteSpace: "nowrap",
            color: isError ? "var(--vm-danger)" : "var(--vm-calc)",
          }}
          onClick={() => display !== "" && void copy(display, "calc.copiedEvalResult", { value: display })}
        >
          {display === "" ? "= —" : `= ${display}`}
        </button>
      )}
      {link !== null && (
        <button
          type="button"
          className="vm-btn ghost"
          data-testid="calc-open-link-btn"
          title={link}
          style={{ fontSize: 11, whiteSpace: "nowrap" }}
          onClick={() => window.open(link, "_blank", "noopener,noreferrer")}
        >
          <ExternalLink size={12} /> {t("calc.openLink")}
        </button>
      )}
    </>
  );
});

/** The cancel and commit buttons: enabled while the buffer differs from the active cell's text. */
const EditButtons = memo(function EditButtons({ ctl, raw, locked }: { ctl: Controller; raw: string; locked: boolean }) {
  const { t } = useTranslation();
  const view = ctl.view;
  const unchanged = useStore(view, (s) => s.buffer === raw);
  const commit = () => {
    const s = view.getState();
    if (ctl.commitEdit(s.anchor.row, s.anchor.col, s.buffer)) view.setState({ editing: false });
  };

  return (
    <>
      <button
        type="button"
        className="vm-btn ghost icon-only"
        data-testid="calc-formula-cancel-btn"
        title={t("calc.formulaCancel")}
        disabled={locked || unchanged}
        style={{ width: 22, height: 22 }}
        onClick={() => {
          ctl.cancelEdit();
          ctl.focusGrid();
        }}
      >
        <X size={13} />
      </button>
      <button
        type="button"
        className="vm-btn ghost icon-only"
        data-testid="calc-formula-commit-btn"
        title={t("calc.formulaCommit")}
        disabled={locked || unchanged}
        style={{ width: 22, height: 22, color: "var(--vm-success)" }}
        onClick={() => {
          commit();
          ctl.focusGrid();
        }}
      >
        <Check size={13} />
      </button>
    </>
  );
});

/** The formula input over the edit buffer, one line or expanded. */
const FormulaInput = memo(function FormulaInput({ ctl, locked, expanded }: { ctl: Controller; locked: boolean; expanded: boolean }) {
  const { t } = useTranslation();
  const view = ctl.view;
  const buffer = useStore(view, (s) => s.buffer);
  const input = {
    "data-testid": "calc-formula-input",
    className: "vm-input",
    value: buffer,
    readOnly: locked,
    spellCheck: false,
    placeholder: t("calc.formulaPlaceholder"),
    onFocus: () => view.setState({ formulaBarFocused: true }),
    onBlur: () => view.setState({ formulaBarFocused: false }),
    onChange: (e: { target: { value: string } }) => view.setState({ buffer: e.target.value }),
    onKeyDown: (e: React.KeyboardEvent<HTMLInputElement | HTMLTextAreaElement>) => {
      if (completeOnTab(ctl, e)) return;
      if (e.key === "Escape") {
        e.preventDefault();
        ctl.cancelEdit();
        ctl.focusGrid();
      } else if (e.key === "F4") {
        const toggled = toggleAbsolute(buffer, e.currentTarget.selectionStart ?? buffer.length);
        if (toggled) {
          e.preventDefault();
          view.setState({ buffer: toggled.text });
          const el = e.currentTarget;
          requestAnimationFrame(() => el.setSelectionRange(toggled.caret, toggled.caret));
        }
      } else if ((e.key === "Enter" && !(expanded && e.shiftKey)) || (e.key === "Tab" && !e.ctrlKey && !e.metaKey && !e.altKey)) {
        e.preventDefault();
        const s = view.getState();
        if (ctl.commitEdit(s.anchor.row, s.anchor.col, s.buffer)) moveAfterEntry(ctl, e.key === "Tab" ? "Tab" : "Enter", e.shiftKey);
      }
    },
    style: { flex: 1, fontFamily: "var(--vm-font-mono, monospace)", minWidth: 0 },
  };

  return expanded ? <textarea rows={3} {...input} style={{ ...input.style, minHeight: 62, resize: "vertical", lineHeight: 1.35, padding: "4px 8px" }} /> : <input {...input} />;
});

async function copyAndTell(ctl: Controller, text: string, key: string, values: Record<string, unknown>): Promise<void> {
  try {
    await writeClipboardText(text);
  } catch {
    // Copying is a convenience; the notice still says what was meant.
  }
  ctl.toast("success", key, values);
}

/** The selection's figures (the whole sheet's for one cell); `pending` while a large sheet is read. */
const SelectionFigures = memo(function SelectionFigures({ ctl, pending, count, sum, avg, min, max }: Stats & { ctl: Controller; pending: boolean }) {
  const { t, i18n } = useTranslation();
  const figure = (n: number) => statusFigure(n, i18n.language);
  return (
    <button
      type="button"
      className="vm-btn ghost"
      data-testid="calc-copy-stats-btn"
      title={t("calc.copySelectionSum")}
      disabled={pending || count === 0}
      aria-busy={pending}
      style={{ fontSize: 11, whiteSpace: "nowrap" }}
      onClick={() => {
        if (pending) return;
        const value = String(Math.round(sum * 1e6) / 1e6);
        void copyAndTell(ctl, value, "calc.copiedSelectionSum", { value });
      }}
    >
      {pending
        ? t("calc.selectionStatsPending")
        : count > 0
        ? // A count given as text is put in as it is, without looking for plural forms of the line.
          t("calc.selectionStatsFull", { count: String(count), sum: figure(sum), avg: figure(avg), min: figure(min), max: figure(max) })
        : t("calc.selectionStats", { count: 0, sum: 0, avg: 0 })}
    </button>
  );
});

/** Jumps to the next error cell after the active one, in reading order, round to the first. */
const NextError = memo(function NextError({ ctl, count }: { ctl: Controller; count: number }) {
  const { t } = useTranslation();
  const nextError = () => {
    const errors = errorsIfReady(ctl.sheet()) ?? [];
    const { anchor } = ctl.view.getState();
    const after = errors.find((e) => e.row > anchor.row || (e.row === anchor.row && e.col > anchor.col)) ?? errors[0];
    if (after) ctl.select({ row: after.row, col: after.col });
  };
  return (
    <button type="button" className="vm-btn ghost" data-testid="calc-next-err-btn" title={t("calc.jumpNextErrorHint")} style={{ fontSize: 11, color: "var(--vm-danger)" }} onClick={nextError}>
      {`#ERR (${count}) →`}
    </button>
  );
});
