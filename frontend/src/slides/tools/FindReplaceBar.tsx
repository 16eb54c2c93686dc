// The find and replace bar above the editing area.
import { useMemo } from "react";
import { ChevronDown, ChevronUp, X } from "lucide-react";
import type { Presentation } from "../../model";
import { command } from "../ops/types";
import { useEd, useEditorApi } from "../frame/editor_context";
import { useTexts } from "../frame/use_texts";
import { findInPresentation } from "./find_replace";
import { replaceAll, setFindQuery, stepFind } from "./find_ops";

export function FindReplaceBar({ presentation: deck }: { presentation: Presentation }) {
  const t = useTexts();
  const api = useEditorApi();
  const query = useEd((s) => s.findQuery);
  const replacement = useEd((s) => s.findReplacement);
  const current = useEd((s) => s.findCurrent);
  const count = useMemo(() => findInPresentation(deck, query).length, [deck, query]);
  const run = (op: Parameters<typeof command>[0]) => api.run(command(op));
  const close = () => api.store.setState({ findOpen: false });
  return (
    <div data-testid="slides-find-bar" style={{ display: "flex", alignItems: "center", gap: 6, padding: "4px 10px", borderBottom: "1px solid var(--vm-border)", background: "var(--vm-surface-subtle)" }}>
      <input
        className="vm-input"
        data-testid="slides-find-input"
        autoFocus
        placeholder={t("slides.findPlaceholder")}
        aria-label={t("slides.findPlaceholder")}
        value={query}
        style={{ width: 220 }}
        onChange={(e) => run(setFindQuery(e.target.value))}
        onKeyDown={(e) => {
          if (e.key === "Enter") {
            e.preventDefault();
            run(stepFind(e.shiftKey ? -1 : 1));
          } else if (e.key === "Escape") {
            e.preventDefault();
            e.stopPropagation();
            close();
          }
        }}
      />
      <input
        className="vm-input"
        data-testid="slides-replace-input"
        placeholder={t("slides.replacePlaceholder")}
        aria-label={t("slides.replacePlaceholder")}
        value={replacement}
        style={{ width: 180 }}
        onChange={(e) => api.store.setState({ findReplacement: e.target.value })}
      />
      <button type="button" className="vm-btn ghost icon-only" aria-label="previous" disabled={count === 0} onClick={() => run(stepFind(-1))}>
        <ChevronUp size={14} />
      </button>
      <button type="button" className="vm-btn ghost icon-only" data-testid="slides-find-next-btn" aria-label="next" disabled={count === 0} onClick={() => run(stepFind(1))}>
        <ChevronDown size={14} />
      </button>
      <button type="button" className="vm-btn" data-testid="slides-replace-all-btn" disabled={count === 0} onClick={() => run(replaceAll)}>
        {t("writer.replaceAll")}
      </button>
      {query.trim() !== "" && (
        <span data-testid="slides-find-count" style={{ fontSize: 12, color: "var(--vm-fg-muted)" }}>
          {count === 0 ? "0" : `${Math.min(current + 1, count)} / ${count}`}
        </span>
      )}
      <button type="button" className="vm-btn ghost icon-only" style={{ marginLeft: "auto" }} aria-label={t("app.close")} onClick={close}>
        <X size={14} />
      </button>
    </div>
  );
}
