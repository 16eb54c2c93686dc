// The edit buffer follows the active cell; a formula shows in the workbook's formula language.
// It follows in the same call that moved the cell or changed the workbook, so an edit is drawn in
// one render and not again once an effect has caught the buffer up.
import { appStore } from "../../store";
import { entryNear } from "../ops/cell_index";
import { activeIndex } from "../ops/commit";
import { editText } from "../ops/literal_syntax";
import type { Controller } from "./controller";

export interface BufferFollower {
  /** The buffer as the active cell last put it there: anything else in it was typed. */
  followed(): string;
  stop(): void;
}

/** Starts following at once; `localize` turns a formula into the workbook's formula language. */
export function followActiveCell(ctl: Controller, localize: (formula: string, locale: string) => Promise<string>): BufferFollower {
  const view = ctl.view;
  let request = 0;
  let lastPlace = "";
  let lastSource: string | null = null;
  let followed = "";

  const follow = () => {
    const workbook = ctl.workbook();
    const s = view.getState();
    const index = activeIndex(workbook);
    const locale = workbook.formulaLocale ?? "en";
    const entry = entryNear(workbook.sheets[index], s.anchor.row, s.anchor.col);
    const source = entry?.formula ?? (entry ? editText(entry, locale) : "");
    const place = `${index}:${s.anchor.row}:${s.anchor.col}:${locale}`;
    const moved = place !== lastPlace;
    lastPlace = place;
    const sourceChanged = source !== lastSource;
    lastSource = source;
    if (!moved && (!sourceChanged || s.editing || s.formulaBarFocused)) return;
    const id = ++request;
    if (!source.startsWith("=")) {
      followed = source;
      view.setState(moved && s.editing ? { editing: false, buffer: source } : { buffer: source });
      return;
    }
    if (moved && s.editing) view.setState({ editing: false });
    localize(source, locale)
      .then((text) => {
        if (id !== request) return;
        followed = text;
        view.setState({ buffer: text });
      })
      .catch(() => undefined);
  };

  follow();
  const stopView = view.subscribe(follow);
  const stopApp = appStore.subscribe(follow);
  return {
    followed: () => followed,
    stop() {
      request++;
      stopView();
      stopApp();
    },
  };
}
