import { describe, expect, it } from "vitest";
import { shapeProblems } from "../../templates/shape";
import { copyElement, deleteOne, deleteTargets, duplicateElement, duplicateOnTop, duplicateSelection, pasteElement, pasteOnTop } from "./clipboard";
import { addChart, addImage, addShape, addTable, addTextBox } from "./insert";
import { select, updateElement } from "./selection";
import { deck, el, input, NOW, slide } from "./test_deck";
import type { OpInput, OpResult } from "./types";

const base = () => deck(slide("s1", el("a", 10, 10), el("b", 200, 10)));
const added = (r: OpResult | null) => r!.deck!.slides[0].elements.at(-1)!;

describe("inserts", () => {
  it.each([
    ["text box", addTextBox, { id: `txt-${NOW}`, kind: "textBox", xPt: 120, yPt: 180, widthPt: 420, heightPt: 90, zIndex: 3, text: "Yeni Metin Kutusu (çift tıklayıp düzenle)" }, { fontSizePt: 22, textColor: "#f1f5f9", cornerRadiusPt: 6, fill: null }],
    ["rounded rectangle", addShape("roundedRect"), { id: `shp-${NOW}`, shape: "roundedRect", xPt: 260, yPt: 180, widthPt: 240, heightPt: 120, text: "Şekil" }, { fill: "#122640", stroke: "#38bdf8", strokeWidthPt: 2, bold: true, align: "center", cornerRadiusPt: 14 }],
    ["star", addShape("star"), { widthPt: 170, heightPt: 160, text: "Şekil" }, { cornerRadiusPt: 0 }],
    ["line", addShape("line"), { widthPt: 280, heightPt: 36, text: null }, { fontSizePt: 18 }],
    ["arrow", addShape("arrowRight"), { widthPt: 240, heightPt: 68, text: null }, {}],
    ["table", addTable, { id: `tbl-${NOW}`, xPt: 120, yPt: 170, widthPt: 640, heightPt: 200 }, { strokeWidthPt: 1, fontSizePt: 14, align: "left" }],
    ["chart", addChart, { id: `cht-${NOW}`, xPt: 180, yPt: 140, widthPt: 520, heightPt: 290 }, { cornerRadiusPt: 10, align: "center" }],
    ["picture", addImage("data:image/png;base64,AAAA"), { id: `img-${NOW}`, xPt: 220, yPt: 120, widthPt: 420, heightPt: 260, imageDataUrl: "data:image/png;base64,AAAA" }, { fill: null, textColor: null, cornerRadiusPt: 8 }],
  ])("%s", (_n, op, fields, style) => {
    const r = (op as (i: OpInput) => OpResult | null)(input(base()));
    const e = added(r);
    expect(e).toMatchObject({ rotationDeg: 0, ...fields });
    expect(e.style).toMatchObject(style);
    expect(Object.keys(e.style)).toHaveLength(11);
    expect(r!.state!.selectedId).toBe(e.id);
    expect(shapeProblems({ kind: "slides", payload: r!.deck! })).toEqual([]);
  });

  // The starting boxes are made for 16:9; on a narrower or smaller slide they are brought inside it.
  it.each([
    ["a table on a 4:3 slide", addTable, 720, 540, { xPt: 56, yPt: 170, widthPt: 640, heightPt: 200 }],
    ["a chart on a 4:3 slide", addChart, 720, 540, { xPt: 176, yPt: 140, widthPt: 520, heightPt: 290 }],
    ["a table on a portrait slide", addTable, 540, 960, { xPt: 24, yPt: 170, widthPt: 492, heightPt: 154 }],
    ["a picture on a slide smaller than it", addImage("data:image/png;base64,AAAA"), 200, 150, { xPt: 24, yPt: 32, widthPt: 152, heightPt: 94 }],
  ])("%s lies inside the slide", (_n, op, width, height, box) => {
    const d = { ...base(), aspect: "custom" as const, widthPt: width, heightPt: height };
    const e = added((op as (i: OpInput) => OpResult | null)(input(d)));
    expect(e).toMatchObject(box);
    expect(e.xPt + e.widthPt).toBeLessThanOrEqual(width);
    expect(e.yPt + e.heightPt).toBeLessThanOrEqual(height);
  });

  it("the table and chart carry their starting content", () => {
    expect(added(addTable(input(base()))).table![2]).toEqual(["Q2", "Çapraz Platform Yayın", "Aktif"]);
    expect(added(addChart(input(base()))).chart).toEqual({ kind: "bar", title: "Çeyreklik Performans", labels: ["Q1", "Q2", "Q3", "Q4"], values: [42, 68, 84, 112] });
  });

  it("takes pictures only from data: image addresses", () => {
    expect(addImage("https://example.com/a.png")(input(base()))).toBeNull();
    expect(addImage("data:text/html;base64,AAAA")(input(base()))).toBeNull();
  });

  it("an id already in the deck gets -2, then -3", () => {
    const d = deck(slide("s1", el(`txt-${NOW}`), el(`txt-${NOW}-2`)));
    expect(added(addTextBox(input(d))).id).toBe(`txt-${NOW}-3`);
  });

  it("leaves the other slides and elements as they were", () => {
    const d = deck(slide("s1", el("a")), slide("s2"));
    const next = addTextBox(input(d))!.deck!;
    expect(next.slides[1]).toBe(d.slides[1]);
    expect(next.slides[0].elements[0]).toBe(d.slides[0].elements[0]);
  });
});

describe("copies and pastes", () => {
  const d = deck(slide("s1", el("a", 860, 100, 100, 50, { zIndex: 7 }), el("b", 0, 0, 10, 10, { zIndex: 0 })));
  it.each([
    ["⌘D cuts the offset at the right edge only", duplicateElement, { selectedId: "a" }, { id: `el-${NOW}`, xPt: 860, yPt: 124, zIndex: 4 }],
    ["⌘V offsets 18 from where it was copied", pasteElement, { clipboardElement: el("c", 10, 20) }, { xPt: 28, yPt: 38, zIndex: 4 }],
    ["the menu's paste goes above the highest", pasteOnTop, { clipboardElement: el("c", 10, 20) }, { zIndex: 8 }],
    ["the menu's duplicate goes above the highest", duplicateOnTop("b"), {}, { xPt: 24, yPt: 24, zIndex: 8 }],
  ])("%s", (_n, op, ed, want) => {
    expect(added((op as (i: OpInput) => OpResult | null)(input(d, ed)))).toMatchObject(want);
  });

  it("the menus' paste on a slide whose elements all have zIndex 0 gives 2", () => {
    const flat = deck(slide("s1", el("a", 0, 0, 10, 10, { zIndex: 0 })));
    expect(added(pasteOnTop(input(flat, { clipboardElement: el("c") }))).zIndex).toBe(2);
  });

  it("copy keeps a deep copy, unaffected by later edits", () => {
    const r = copyElement()(input(d, { selectedId: "a" }))!;
    expect(r.state!.clipboardElement).toEqual(d.slides[0].elements[0]);
    expect(r.state!.clipboardElement).not.toBe(d.slides[0].elements[0]);
  });

  it("the multi-selection's duplicate numbers the copies and selects them", () => {
    const r = duplicateSelection(input(d, { selectedIds: new Set(["b", "a"]) }))!;
    const els = r.deck!.slides[0].elements;
    expect(els.slice(2).map((e) => [e.id, e.zIndex])).toEqual([
      [`el-${NOW}-0`, 4],
      [`el-${NOW}-1`, 5],
    ]);
    expect(r.state!.selectedId).toBe(`el-${NOW}-0`);
  });

  it("saturates zIndex at the 32-bit limit", () => {
    const high = deck(slide("s1", el("a", 0, 0, 10, 10, { zIndex: 2147483647 })));
    expect(added(pasteOnTop(input(high, { clipboardElement: el("c") }))).zIndex).toBe(2147483647);
  });
});

describe("deleting", () => {
  const d = deck(slide("s1", el("a"), el("b"), el("c")));
  it("removes only the unlocked targets and clears both selections", () => {
    const r = deleteTargets(input(d, { selectedIds: new Set(["a", "b"]), lockedIds: new Set(["a"]), selectedId: "a" }))!;
    expect(r.deck!.slides[0].elements.map((e) => e.id)).toEqual(["a", "c"]);
    expect(r.state).toMatchObject({ selectedId: null });
  });

  it("with every target locked shows the warning and removes nothing", () => {
    const r = deleteTargets(input(d, { selectedIds: new Set(["a", "b"]), lockedIds: new Set(["a", "b"]) }))!;
    expect(r.deck).toBeUndefined();
    expect(r.notice).toEqual({ tone: "warning", key: "slides.elLockedToast" });
  });

  it("the menu's delete of a locked element warns", () => {
    expect(deleteOne("a")(input(d, { lockedIds: new Set(["a"]) }))!.notice?.key).toBe("slides.elLockedToast");
    expect(deleteOne("b")(input(d, { selectedId: "b" }))!.state).toEqual({ selectedId: null });
  });
});

describe("selection and group moves", () => {
  const d = deck(slide("s1", el("a", 100, 100), el("b", 900, 100, 50, 50), el("c", 300, 300), el("d", 500, 500)));
  const groupOf = new Map([
    ["a", "g"],
    ["b", "g"],
    ["c", "g"],
  ]);

  it("Shift adds the primary and toggles the clicked id", () => {
    const first = select(d, input(d, { selectedId: "a" }).ed, "b", true).state!;
    expect([...first.selectedIds!]).toEqual(["a", "b"]);
    const again = select(d, input(d, first).ed, "b", true).state!;
    expect([...again.selectedIds!]).toEqual(["a"]);
  });

  it("a click on a group member selects the group", () => {
    expect([...select(d, input(d, { groupOf }).ed, "a").state!.selectedIds!]).toEqual(["a", "b", "c"]);
  });

  it("a move drags the unlocked members, each stopping at the slide edge", () => {
    const next = updateElement(d, input(d, { groupOf, lockedIds: new Set(["c"]) }).ed, "a", { xPt: 140, yPt: 90 });
    const els = next.slides[0].elements;
    expect(els.map((e) => [e.xPt, e.yPt])).toEqual([
      [140, 90],
      [910, 90],
      [300, 300],
      [500, 500],
    ]);
  });

  it("a resize moves no other member; an unchanged patch changes nothing", () => {
    const ed = input(d, { groupOf }).ed;
    expect(updateElement(d, ed, "a", { xPt: 0, yPt: 0, widthPt: 10, heightPt: 10 }).slides[0].elements[1]).toBe(d.slides[0].elements[1]);
    expect(updateElement(d, ed, "a", { xPt: 100 })).toBe(d);
  });

  it("the armed format painter styles the target and disarms", () => {
    const style = { ...d.slides[0].elements[0].style, fill: "#ff0000" };
    const r = select(d, input(d, { formatPainter: { style, hasShadow: true } }).ed, "d");
    expect(r.deck!.slides[0].elements[3].style.fill).toBe("#ff0000");
    expect(r.state!.formatPainter).toBeNull();
    expect(r.state!.shadowIds!.has("d")).toBe(true);
    // a locked target is only selected; the painter stays armed
    const locked = select(d, input(d, { formatPainter: { style, hasShadow: true }, lockedIds: new Set(["d"]) }).ed, "d");
    expect(locked.deck).toBeUndefined();
    expect(locked.state!.formatPainter).toBeUndefined();
  });
});
