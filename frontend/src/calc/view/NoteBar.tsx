// The note of the active cell: shown, edited and deleted here; notes never take the round trip.
import { useTranslation } from "react-i18next";
import { useStore } from "zustand";
import type { Sheet } from "../../model";
import { rangeOf, rangeText } from "../ops/a1";
import { withNote } from "../ops/notes";
import type { Controller } from "../state/controller";

export function NoteBar({ ctl, sheet }: { ctl: Controller; sheet: Sheet }) {
  const view = ctl.view;
  const anchor = useStore(view, (s) => s.anchor);
  const editing = useStore(view, (s) => s.noteEditing);
  const note = sheet.comments?.[`${anchor.row}:${anchor.col}`] ?? "";
  // Most cells have no note: the bar then costs the editor's frequent renders nothing.
  if (note === "" && !editing) return null;
  return <ShownNote ctl={ctl} note={note} editing={editing} />;
}

function ShownNote({ ctl, note, editing }: { ctl: Controller; note: string; editing: boolean }) {
  const { t } = useTranslation();
  const view = ctl.view;
  const anchor = useStore(view, (s) => s.anchor);
  const focus = useStore(view, (s) => s.focus);
  const text = useStore(view, (s) => s.noteText);
  const save = (value: string) => {
    const { anchor: at } = view.getState();
    ctl.changeSheet(withNote(ctl.sheet(), at.row, at.col, value));
    view.setState({ noteEditing: false });
  };
  return (
    <div
      data-testid="calc-note-bar"
      style={{ display: "flex", alignItems: "center", gap: 8, padding: "5px 14px", background: "rgba(254, 243, 199, 0.72)", borderTop: "1px solid rgba(217, 119, 6, 0.35)", fontSize: 12, color: "#78350f" }}
    >
      <strong>{`${t("calc.cellNote")} (${rangeText(rangeOf(anchor, focus))}):`}</strong>
      {editing ? (
        <>
          <input
            data-testid="calc-note-input"
            autoFocus
            className="vm-input"
            placeholder={t("calc.cellNotePlaceholder")}
            value={text}
            style={{ flex: 1, height: 26, background: "#ffffff", color: "#0f172a" }}
            onChange={(e) => view.setState({ noteText: e.target.value })}
            onKeyDown={(e) => {
              if (e.key === "Enter") save(text);
              else if (e.key === "Escape") view.setState({ noteEditing: false });
            }}
          />
          <button type="button" className="vm-btn primary" data-testid="calc-note-save-btn" onClick={() => save(text)}>
            {t("app.apply")}
          </button>
          {note !== "" && (
            <button type="button" className="vm-btn danger" onClick={() => save("")}>
              {t("calc.deleteNote")}
            </button>
          )}
        </>
      ) : (
        <>
          <span style={{ flex: 1 }}>{note}</span>
          <button type="button" className="vm-btn ghost" onClick={() => view.setState({ noteEditing: true, noteText: note })}>
            {t("calc.cellNote")}
          </button>
        </>
      )}
    </div>
  );
}
