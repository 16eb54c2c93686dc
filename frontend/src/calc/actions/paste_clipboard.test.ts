// Where a paste lands and what it leaves selected: the pasted block, and one cell pasted over a
// larger selection fills all of it, as both everyday spreadsheet programs do.
import { afterEach, beforeAll, expect, it } from "vitest";
import type { Workbook } from "../../model";
import { initI18n } from "../../i18n";
import { appStore } from "../../store";
import { parseCell, rangeText } from "../ops/a1";
import { rememberCopy } from "../state/app_clipboard";
import { createController, type Controller } from "../state/controller";
import { createViewStore } from "../state/view_store";
import { entry, raws, sheet, workbook } from "../testing/build";
import { pasteClipboard } from "./paste_clipboard";

beforeAll(() => initI18n("en"));
afterEach(() => appStore.setState({ toasts: [] }));

const current = (tabId: string) => appStore.getState().tabs.find((t) => t.id === tabId)!.document.payload as Workbook;

function open(cells: Record<string, string>): Controller {
  appStore.getState().openDocumentTab("Book", { kind: "calc", payload: workbook(sheet("Sheet1", cells)) });
  const tabId = appStore.getState().activeTabId;
  return createController(tabId, createViewStore({}), () => current(tabId), (w) => appStore.getState().updateTabDocument(tabId, { kind: "calc", payload: w }));
}

const pos = (a1: string) => parseCell(a1)!;

it.each([
  { paste: "text block", select: ["C3"], text: "7\t8\n9\t10", after: { C3: "7", D3: "8", C4: "9", D4: "10" }, selected: "C3:D4" },
  { paste: "text block from the selection's top left", select: ["D4", "C3"], text: "7\t8", after: { C3: "7", D3: "8" }, selected: "C3:D3" },
  { paste: "one value over a selection", select: ["B2", "C3"], text: "5", after: { B2: "5", C2: "5", B3: "5", C3: "5" }, selected: "B2:C3" },
  { paste: "one value into one cell", select: ["B2"], text: "5", after: { B2: "5" }, selected: "B2" },
  // The copied formula moves with each cell it fills.
  { paste: "one copied formula over a selection", select: ["B2", "B4"], copied: "A1", after: { B2: "=C2*2", B3: "=C3*2", B4: "=C4*2" }, selected: "B2:B4" },
  { paste: "two copied cells over a larger selection", select: ["B2", "B5"], copied: "A1:A2", after: { B2: "=C2*2", B3: "x" }, selected: "B2:B3" },
])("$paste", async (c) => {
  const ctl = open({});
  let clipboard: string | undefined;
  if (c.copied) {
    const [from, to = from] = c.copied.split(":");
    const cells = [entry("A1", "=B1*2"), entry("A2", "x")].filter((e) => e.row <= pos(to).row);
    clipboard = `copy of ${c.copied}`;
    rememberCopy(clipboard, { range: { startRow: pos(from).row, startCol: pos(from).col, endRow: pos(to).row, endCol: pos(to).col }, cells: structuredClone(cells) });
  }
  ctl.select(pos(c.select[0]), pos(c.select[1] ?? c.select[0]));
  await pasteClipboard.run(ctl, c.text ? { mode: "normal", text: c.text } : { mode: "normal", clipboard });
  expect(raws(current(ctl.tabId).sheets[0])).toEqual(c.after);
  expect(rangeText(ctl.selection())).toBe(c.selected);
});
