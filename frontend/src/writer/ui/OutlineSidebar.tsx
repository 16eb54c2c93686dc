// The outline and bookmarks at the left of the page.
import { Bookmark as BookmarkIcon, Copy, Trash2 } from "lucide-react";
import { memo, useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { listedEntries, neighbourEntry, type OutlineEntry } from "../ops/outline";
import type { SetView, ViewState } from "./view_state";

interface OutlineSidebarProps {
  view: ViewState;
  set: SetView;
  entries: OutlineEntry[];
  blockCount: number;
  currentBlock: () => number;
  onJump: (index: number) => void;
  onLevel: (index: number, change: -1 | 1) => void;
  onCopyOutline: () => void;
}

function OutlineSidebarView({ view, set, entries, blockCount, currentBlock, onJump, onLevel, onCopyOutline }: OutlineSidebarProps) {
  const { t } = useTranslation();
  // Kept while its inputs stay, so the list does not watch its runs anew on every redraw.
  const listed = useMemo(() => listedEntries(entries, view.outlineFilter, view.outlineH1Only), [entries, view.outlineFilter, view.outlineH1Only]);
  const addBookmark = () =>
    set((v) => ({
      bookmarks: [
        {
          id: `bm-${Date.now()}`,
          name: v.bookmarkName.trim() || `${t("writer.bookmarkDefault")} #${v.bookmarks.length + 1}`,
          blockIdx: currentBlock(),
        },
        ...v.bookmarks,
      ],
      bookmarkName: "",
    }));
  const jumpNeighbour = (dir: -1 | 1) => {
    const entry = neighbourEntry(listed, currentBlock(), dir);
    if (entry) onJump(entry.index);
  };

  return (
    <aside className="vm-writer-outline" aria-label={t("writer.outline")}>
      <div className="vm-writer-outline-tabs">
        <button type="button" className={`vm-btn ghost${view.sidebarTab === "outline" ? " active" : ""}`} data-testid="writer-sidebar-outline-tab" onClick={() => set({ sidebarTab: "outline" })}>
          {t("writer.outline")}
          {listed.length > 0 && <span data-testid="writer-outline-count">({listed.length})</span>}
        </button>
        <button type="button" className={`vm-btn ghost${view.sidebarTab === "bookmarks" ? " active" : ""}`} data-testid="writer-sidebar-bookmarks-tab" onClick={() => set({ sidebarTab: "bookmarks" })}>
          <BookmarkIcon size={12} />
          {t("writer.bookmarks")}
          {view.bookmarks.length > 0 ? ` (${view.bookmarks.length})` : ""}
        </button>
      </div>
      {view.sidebarTab === "outline" ? (
        <>
          <div className="vm-rrow" style={{ gap: 4, margin: "6px 0" }}>
            {listed.length > 1 && (
              <>
                <button type="button" className="vm-btn ghost icon-only" data-testid="writer-prev-heading-btn" title={t("writer.prevHeading")} onClick={() => jumpNeighbour(-1)}>
                  ↑
                </button>
                <button type="button" className="vm-btn ghost icon-only" data-testid="writer-next-heading-btn" title={t("writer.nextHeading")} onClick={() => jumpNeighbour(1)}>
                  ↓
                </button>
              </>
            )}
            <button
              type="button"
              className={`vm-btn ghost${view.outlineH1Only ? " active" : ""}`}
              data-testid="writer-outline-h1-btn"
              title={t("writer.outlineH1Only")}
              onClick={() => set((v) => ({ outlineH1Only: !v.outlineH1Only }))}
            >
              H1
            </button>
            <button type="button" className="vm-btn ghost icon-only" data-testid="writer-outline-copy-btn" title={t("writer.copyOutline")} onClick={onCopyOutline}>
              <Copy size={12} />
            </button>
          </div>
          {entries.length > 0 && (
            <input
              className="vm-input"
              data-testid="writer-outline-search"
              placeholder={t("writer.outlineSearch")}
              value={view.outlineFilter}
              onChange={(e) => set({ outlineFilter: e.target.value })}
            />
          )}
          {entries.length === 0 ? (
            <p className="vm-writer-outline-empty">{t("writer.noHeadings")}</p>
          ) : listed.length === 0 ? (
            <p className="vm-writer-outline-empty">{t("writer.outlineNoMatch")}</p>
          ) : (
            <OutlineList listed={listed} readOnly={view.readOnly} onJump={onJump} onLevel={onLevel} />
          )}
        </>
      ) : (
        <div data-testid="writer-bookmarks-panel">
          <div className="vm-rrow" style={{ gap: 4, margin: "6px 0" }}>
            <input
              className="vm-input"
              data-testid="writer-bookmark-input"
              placeholder={t("writer.bookmarkPlaceholder")}
              value={view.bookmarkName}
              onChange={(e) => set({ bookmarkName: e.target.value })}
              onKeyDown={(e) => {
                if (e.key === "Enter") {
                  e.preventDefault();
                  addBookmark();
                }
              }}
            />
            <button type="button" className="vm-btn" data-testid="writer-bookmark-add-btn" onClick={addBookmark}>
              +
            </button>
          </div>
          {view.bookmarks.length === 0 ? (
            <p className="vm-writer-outline-empty">{t("writer.bookmarksEmpty")}</p>
          ) : (
            <ul className="vm-writer-outline-list">
              {view.bookmarks.map((b) => (
                <li key={b.id} className="vm-writer-outline-row" data-testid="writer-bookmark-item">
                  <button type="button" className="vm-writer-outline-entry" onClick={() => onJump(Math.max(0, Math.min(b.blockIdx, blockCount - 1)))}>
                    {b.name} <span style={{ color: "var(--vm-fg-muted)" }}>¶{b.blockIdx + 1}</span>
                  </button>
                  <button
                    type="button"
                    className="vm-btn ghost icon-only"
                    data-testid="writer-bookmark-del-btn"
                    title={t("writer.deleteBookmark")}
                    onClick={() => set((v) => ({ bookmarks: v.bookmarks.filter((x) => x.id !== b.id) }))}
                  >
                    <Trash2 size={12} />
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>
      )}
    </aside>
  );
}

/**
 * The entries in runs, and only the runs near the list's view hold their rows; the others stand as
 * empty boxes of the height they last showed at. Rows the browser merely skipped drawing still cost
 * every keystroke in the editor time that grew with their number (hundreds of headings in a long
 * document): the browser looks through them for the next place text could be typed into.
 */
const CHUNK = 24;
const ROW_HEIGHT = 26;
function chunks(entries: OutlineEntry[]): OutlineEntry[][] {
  const runs: OutlineEntry[][] = [];
  for (let i = 0; i < entries.length; i += CHUNK) runs.push(entries.slice(i, i + CHUNK));
  return runs;
}

/** Runs drawn before the list has been looked at: more than fill its view. */
const FIRST_RUNS = 2;

interface OutlineListProps {
  listed: OutlineEntry[];
  readOnly: boolean;
  onJump: (index: number) => void;
  onLevel: (index: number, change: -1 | 1) => void;
}

function OutlineList({ listed, readOnly, onJump, onLevel }: OutlineListProps) {
  const { t } = useTranslation();
  const runs = useMemo(() => chunks(listed), [listed]);
  const listRef = useRef<HTMLDivElement | null>(null);
  const watching = typeof IntersectionObserver === "function";
  /** The runs near the view, by their place in the list. */
  const [near, setNear] = useState<ReadonlySet<number>>(() => new Set(Array.from({ length: FIRST_RUNS }, (_, i) => i)));
  const heights = useRef(new Map<number, number>());
  useEffect(() => {
    const list = listRef.current;
    if (!watching || list === null) return;
    const observer = new IntersectionObserver(
      (seen) =>
        setNear((prev) => {
          const next = new Set(prev);
          for (const entry of seen) {
            const at = Number((entry.target as HTMLElement).dataset.run);
            if (entry.isIntersecting) next.add(at);
            else if (next.delete(at) && entry.boundingClientRect.height > 0) heights.current.set(at, entry.boundingClientRect.height);
          }
          return next;
        }),
      { root: list.closest(".vm-writer-outline"), rootMargin: "400px 0px" },
    );
    for (const run of list.children) observer.observe(run);
    return () => observer.disconnect();
  }, [runs, watching]);

  return (
    <div className="vm-writer-outline-list" data-testid="writer-outline-list" ref={listRef}>
      {runs.map((run, at) =>
        watching && !near.has(at) ? (
          <ul key={at} data-run={at} className="vm-writer-outline-chunk" style={{ height: heights.current.get(at) ?? run.length * ROW_HEIGHT }} />
        ) : (
          <ul key={at} data-run={at} className="vm-writer-outline-chunk">
            {run.map((entry) => (
              <li key={`${entry.index}-${entry.text}`} className="vm-writer-outline-row" style={{ paddingLeft: (Math.max(1, entry.level) - 1) * 10 + 6 }}>
                <button
                  type="button"
                  className="vm-writer-outline-entry"
                  style={{ fontSize: entry.level === 1 ? 12.5 : 12, fontWeight: entry.level === 1 ? 600 : 400 }}
                  onClick={() => onJump(entry.index)}
                >
                  {entry.text}
                </button>
                {!readOnly && (
                  <>
                    <button type="button" className="vm-btn ghost icon-only" data-testid="writer-outline-promote" title={t("writer.outlinePromoteHint")} disabled={entry.level <= 1} onClick={() => onLevel(entry.index, -1)}>
                      ‹
                    </button>
                    <button type="button" className="vm-btn ghost icon-only" data-testid="writer-outline-demote" title={t("writer.outlineDemoteHint")} disabled={entry.level >= 3} onClick={() => onLevel(entry.index, 1)}>
                      ›
                    </button>
                  </>
                )}
              </li>
            ))}
          </ul>
        ),
      )}
    </div>
  );
}

/** Redrawn when the view state, the entries or the block count change; its callbacks read the live editor. */
export const OutlineSidebar = memo(
  OutlineSidebarView,
  (a, b) => a.view === b.view && a.entries === b.entries && a.blockCount === b.blockCount,
);
