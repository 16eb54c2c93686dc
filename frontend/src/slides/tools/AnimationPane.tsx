// The side panel that lists the slide's animated elements in build order and edits them.
import { ArrowDown, ArrowUp, Trash2, X } from "lucide-react";
import type { Presentation } from "../../model";
import { activeSlide } from "../ops/deck";
import { command, type AnimEffect } from "../ops/types";
import { useEd, useEditorApi } from "../frame/editor_context";
import { useTexts } from "../frame/use_texts";
import { ANIM_LABELS, animateAll, animItemLabel, animPaneItems, changeEffect, clearSlideAnims, moveAnim, removeAnim } from "./anim_ops";

export function AnimationPane({ presentation: deck }: { presentation: Presentation }) {
  const t = useTexts();
  const api = useEditorApi();
  const activeIdx = useEd((s) => s.activeIdx);
  const anims = useEd((s) => s.elementAnims);
  const selectedId = useEd((s) => s.selectedId);
  const slide = activeSlide(deck, { activeIdx });
  const elements = slide?.elements ?? [];
  const items = animPaneItems(elements, anims);
  const run = (op: Parameters<typeof command>[0]) => api.run(command(op));
  return (
    <aside data-testid="slides-anim-pane" aria-label={t("slides.animPaneTitle")} style={{ width: 256, flex: "0 0 256px", borderLeft: "1px solid var(--vm-border)", display: "flex", flexDirection: "column", minHeight: 0, background: "var(--vm-surface)" }}>
      <div style={{ display: "flex", alignItems: "center", padding: "8px 10px", borderBottom: "1px solid var(--vm-border)" }}>
        <strong style={{ flex: 1, fontSize: 13 }}>{`${t("slides.animPaneTitle")} (${items.length})`}</strong>
        <button type="button" className="vm-btn ghost icon-only" aria-label={t("app.close")} onClick={() => api.store.setState({ animPaneOpen: false })}>
          <X size={14} />
        </button>
      </div>
      <div style={{ flex: 1, overflowY: "auto", padding: 8, display: "flex", flexDirection: "column", gap: 6 }}>
        {items.length === 0 ? (
          <>
            <p style={{ fontSize: 12, color: "var(--vm-fg-muted)", margin: 0 }}>{t("slides.animPaneEmpty")}</p>
            {elements.length > 0 && (
              <button type="button" className="vm-btn primary" data-testid="slides-anim-auto-btn" onClick={() => run(animateAll)}>
                {t("slides.animAutoSequence")}
              </button>
            )}
          </>
        ) : (
          items.map((e, i) => {
            const a = anims.get(e.id)!;
            return (
              <div key={e.id} data-testid="slides-anim-pane-item" style={{ display: "flex", flexDirection: "column", gap: 4, padding: 6, borderRadius: 6, border: `1px solid ${e.id === selectedId ? "var(--vm-accent)" : "var(--vm-border)"}` }}>
                <div style={{ display: "flex", alignItems: "center", gap: 4 }}>
                  <span className="vm-badge" data-testid="slides-anim-pane-order">{`▶ ${a.order}`}</span>
                  <button type="button" className="vm-btn ghost" style={{ flex: 1, justifyContent: "flex-start", overflow: "hidden", whiteSpace: "nowrap" }} onClick={() => api.store.setState({ selectedId: e.id, selectedIds: new Set() })}>
                    {animItemLabel(e, t)}
                  </button>
                  <button type="button" className="vm-btn ghost icon-only" data-testid="slides-anim-move-up" disabled={i === 0} aria-label="up" onClick={() => run(moveAnim(e.id, "up"))}>
                    <ArrowUp size={13} />
                  </button>
                  <button type="button" className="vm-btn ghost icon-only" data-testid="slides-anim-move-down" disabled={i === items.length - 1} aria-label="down" onClick={() => run(moveAnim(e.id, "down"))}>
                    <ArrowDown size={13} />
                  </button>
                  <button type="button" className="vm-btn ghost icon-only danger" data-testid="slides-anim-remove" aria-label={t("slides.deleteSlide")} onClick={() => run(removeAnim(e.id))}>
                    <Trash2 size={13} />
                  </button>
                </div>
                <select className="vm-select" aria-label={t("slides.animPaneTitle")} value={a.effect} onChange={(ev) => run(changeEffect(e.id, ev.target.value as AnimEffect))}>
                  {(Object.keys(ANIM_LABELS) as AnimEffect[]).map((k) => (
                    <option key={k} value={k}>{t(ANIM_LABELS[k])}</option>
                  ))}
                </select>
              </div>
            );
          })
        )}
      </div>
      {items.length > 0 && (
        <div style={{ padding: 8, borderTop: "1px solid var(--vm-border)" }}>
          <button type="button" className="vm-btn ghost danger" data-testid="slides-anim-clear-all" style={{ width: "100%" }} onClick={() => run(clearSlideAnims)}>
            {t("slides.animClearSlide")}
          </button>
        </div>
      )}
    </aside>
  );
}
