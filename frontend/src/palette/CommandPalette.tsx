// The command palette: every palette action and those the active tab's editor offers, filtered
// by the typed query.
import { useEffect, useMemo, useRef, useState } from "react";
import { Search, X } from "lucide-react";
import { useTranslation } from "react-i18next";
import { filterPalette, highlightedIndex, stepIndex } from "../actions/palette_filter";
import { useEditorActions } from "../actions/editor_actions";
import { actionLabel, PALETTE_ACTIONS, runPaletteAction } from "../actions/registry";
import { DialogBox } from "../frame/Modal";
import { appStore, useAppStore } from "../store";

export function CommandPalette() {
  const { t } = useTranslation();
  const open = useAppStore((s) => s.commandPaletteOpen);
  const setOpen = useAppStore((s) => s.setCommandPaletteOpen);
  const editor = useEditorActions(useAppStore((s) => s.activeTabId));
  const actions = useMemo(() => [...PALETTE_ACTIONS, ...editor], [editor]);
  // Query and position outlive the open state: reopening shows the last search.
  const [query, setQuery] = useState("");
  const [position, setPosition] = useState(0);
  const entries = useMemo(
    () => actions.map((a) => ({ id: a.id, label: actionLabel(a, t), category: t(`app.category${a.category}`, { defaultValue: a.category }) })),
    [actions, t],
  );
  const shown = useMemo(() => filterPalette(entries, query), [entries, query]);
  const highlighted = highlightedIndex(position, shown.length);
  const list = useRef<HTMLDivElement>(null);
  useEffect(() => {
    list.current?.querySelector('[aria-selected="true"]')?.scrollIntoView?.({ block: "nearest" });
  }, [open, highlighted, shown]);
  if (!open) return null;

  const close = () => setOpen(false);
  const run = (id: string) => {
    close();
    setQuery("");
    setPosition(0);
    const action = actions.find((a) => a.id === id);
    if (action) runPaletteAction(action, appStore.getState());
  };

  return (
    <div className="vm-modal-backdrop" onMouseDown={close}>
      <DialogBox
        className="vm-modal"
        role="dialog"
        aria-modal="true"
        aria-label={t("app.commandPalette")}
        data-testid="command-palette"
        style={{ maxWidth: 520 }}
        onMouseDown={(e) => e.stopPropagation()}
      >
        <div className="vm-modal-header" style={{ display: "flex", alignItems: "center", gap: 8 }}>
          <Search size={15} />
          <input
            autoFocus
            className="vm-input"
            style={{ flex: 1 }}
            data-testid="command-palette-input"
            placeholder={t("app.searchPlaceholder")}
            value={query}
            onChange={(e) => {
              setQuery(e.target.value);
              setPosition(0);
            }}
            onKeyDown={(e) => {
              if (e.key === "ArrowDown" || e.key === "ArrowUp") {
                e.preventDefault();
                setPosition(stepIndex(highlighted, shown.length, e.key === "ArrowDown" ? 1 : -1));
              } else if (e.key === "Enter") {
                e.preventDefault();
                if (shown.length > 0) run(shown[highlighted].id);
              } else if (e.key === "Escape") {
                e.preventDefault();
                close();
              }
            }}
          />
          <button type="button" className="vm-btn ghost icon-only" aria-label={t("app.close")} onClick={close}>
            <X size={14} />
          </button>
        </div>
        <div className="vm-modal-body" style={{ padding: 6 }} ref={list}>
          {shown.length === 0 ? (
            <div style={{ textAlign: "center", padding: 16, color: "var(--vm-fg-muted)" }}>{t("app.noCommands")}</div>
          ) : (
            shown.map((entry, i) => (
              <button
                key={entry.id}
                type="button"
                className={`vm-btn ghost${i === highlighted ? " active" : ""}`}
                data-testid={`palette-item-${entry.id}`}
                aria-selected={i === highlighted}
                style={{ width: "100%", height: 34, justifyContent: "space-between" }}
                onMouseEnter={() => setPosition(i)}
                onClick={() => run(entry.id)}
              >
                <span>{entry.label}</span>
                <span className="vm-badge">{entry.category}</span>
              </button>
            ))
          )}
        </div>
      </DialogBox>
    </div>
  );
}
