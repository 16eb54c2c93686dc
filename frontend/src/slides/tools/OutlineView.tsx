// The filmstrip's outline tab: every slide's title and body as plain text fields.
import { EyeOff, Plus } from "lucide-react";
import type { Presentation } from "../../model";
import { effectiveIndex, withSlide } from "../ops/deck";
import { addSlide } from "../ops/slide_ops";
import { command } from "../ops/types";
import { useEd, useEditorApi } from "../frame/editor_context";
import { useTexts } from "../frame/use_texts";
import { editOutline, outlineTexts } from "./outline_ops";

export function OutlineView({ presentation: deck }: { presentation: Presentation }) {
  const t = useTexts();
  const api = useEditorApi();
  const activeIdx = useEd((s) => s.activeIdx);
  const current = effectiveIndex(deck, { activeIdx });
  const show = (i: number) => api.store.setState({ activeIdx: i, selectedId: null });
  const edit = (i: number, part: "title" | "body", text: string) => {
    const d = api.deck();
    const slide = d.slides[i];
    if (!slide) return;
    const next = editOutline(d, slide, part, text, api.env.now());
    api.apply({ deck: withSlide(d, i, () => next) }, `outline-${part}-${slide.id}`);
  };
  return (
    <div data-testid="slides-outline-view" style={{ display: "flex", flexDirection: "column", gap: 8, overflowY: "auto", minHeight: 0 }}>
      {deck.slides.map((slide, i) => {
        const { title, body } = outlineTexts(slide);
        return (
          <div key={slide.id + i} data-testid="slides-outline-card" onClick={() => show(i)} style={{ padding: 6, borderRadius: 6, border: i === current ? "2px solid var(--vm-accent)" : "1px solid var(--vm-border)", opacity: slide.hidden ? 0.6 : 1, display: "flex", flexDirection: "column", gap: 4 }}>
            <span style={{ fontSize: 11, fontWeight: 600, display: "flex", gap: 4, alignItems: "center" }}>
              {`#${i + 1}`} {slide.hidden && <EyeOff size={11} />}
            </span>
            <input className="vm-input" data-testid={`slides-outline-title-${i}`} placeholder={t("slides.outlineTitlePlaceholder")} value={title} onFocus={() => show(i)} onChange={(e) => edit(i, "title", e.target.value)} />
            <textarea className="vm-input" rows={2} placeholder={t("slides.outlineBodyPlaceholder")} value={body} onFocus={() => show(i)} onChange={(e) => edit(i, "body", e.target.value)} style={{ resize: "vertical" }} />
          </div>
        );
      })}
      <button type="button" className="vm-btn" onClick={() => api.run(command(addSlide))}>
        <Plus size={13} /> {t("slides.newSlide")}
      </button>
    </div>
  );
}
