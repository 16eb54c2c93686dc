// Speaker notes of the active slide, with counts, copy and clear.
import { useRef } from "react";
import { ClipboardCopy, Eraser } from "lucide-react";
import type { Presentation } from "../../model";
import { activeSlide, effectiveIndex } from "../ops/deck";
import { notesCounts, setNotes } from "../ops/slide_ops";
import { command } from "../ops/types";
import { useEd, useEditorApi } from "./editor_context";
import { useTexts } from "./use_texts";
import { writeClipboardText } from "../../shell/clipboard";

let focusSerial = 0;

export function NotesPanel({ presentation: deck }: { presentation: Presentation }) {
  const t = useTexts();
  const api = useEditorApi();
  const activeIdx = useEd((s) => s.activeIdx);
  const slide = activeSlide(deck, { activeIdx });
  const index = effectiveIndex(deck, { activeIdx });
  const run = useRef("");
  if (slide === undefined) return null;
  const counts = notesCounts(slide.notes);
  const blank = slide.notes.trim() === "";

  const copy = async () => {
    try {
      await writeClipboardText(slide.notes);
      api.apply({ notice: { tone: "success", key: "slides.copiedNotes" } });
    } catch {
      api.apply({ notice: { tone: "error", key: "slides.copyNotesFailed" } });
    }
  };

  return (
    <div className="vm-slides-notes" data-testid="slides-notes-panel" style={{ display: "flex", flexDirection: "column", gap: 4 }}>
      <div style={{ display: "flex", alignItems: "center", gap: 8, fontSize: 12 }}>
        <label htmlFor="vm-slide-notes-input" style={{ fontWeight: 600 }}>
          {t("slides.notesLabel")} ({t("slides.slideOf", { current: index + 1, total: deck.slides.length })})
        </label>
        <span data-testid="slides-notes-wc" style={{ color: "var(--vm-fg-muted)" }}>
          {t("slides.notesWords", { words: counts.words, chars: counts.chars })}
        </span>
        <span style={{ marginLeft: "auto", display: "flex", gap: 4 }}>
          <button type="button" className="vm-btn ghost icon-only" data-testid="slides-copy-notes-btn" title={t("slides.copyNotes")} disabled={blank} onClick={() => void copy()}>
            <ClipboardCopy size={13} />
          </button>
          {!blank && (
            <button
              type="button"
              className="vm-btn ghost icon-only"
              data-testid="slides-clear-slide-notes-btn"
              title={t("slides.clearSlideNotes")}
              onClick={() => api.run(command((input) => ({ ...setNotes("")(input), notice: { tone: "info", key: "slides.clearedSlideNotes" } })))}
            >
              <Eraser size={13} />
            </button>
          )}
        </span>
      </div>
      <textarea
        id="vm-slide-notes-input"
        className="vm-input"
        value={slide.notes}
        placeholder={t("slides.notesPlaceholder")}
        onFocus={() => (run.current = `notes-${++focusSerial}`)}
        onBlur={() => (run.current = "")}
        onChange={(e) => api.run(command(setNotes(e.target.value)), run.current === "" ? undefined : `${run.current}-${slide.id}`)}
        style={{ flex: 1, resize: "none", fontSize: 13 }}
      />
    </div>
  );
}
