import { describe, expect, it } from "vitest";
import { deck, el, slide } from "../ops/test_deck";
import {
  autoplayStep,
  findLinks,
  initialPresenter,
  mmss,
  next,
  notesSize,
  presenterKey,
  previous,
  showScale,
  startIndex,
  tick,
  timingsText,
  type PresenterState,
  type ShowFacts,
} from "./presenter_state";

const hide = (s: ReturnType<typeof slide>) => ({ ...s, hidden: true });

describe("where the show opens", () => {
  // Slides a..e; the first and fourth hidden, the third active.
  const five = deck(hide(slide("a")), slide("b"), slide("c"), hide(slide("d")), slide("e"));
  it.each([
    ["present from the third slide: visible 2 of 3", five, 2, false, 1],
    ["from #1: the first visible", five, 2, true, 0],
    ["from a hidden slide: the next visible", five, 3, false, 2],
    ["from a hidden first slide: the first visible", five, 0, false, 0],
  ])("%s", (_, d, active, fromFirst, expected) => {
    expect(startIndex(d, active, fromFirst)).toBe(expected);
  });

  it("clamps past the last visible slide and to 0 when nothing is visible", () => {
    const tail = deck(slide("a"), hide(slide("b")));
    expect(initialPresenter(startIndex(tail, 1, false), 1).index).toBe(0);
    expect(initialPresenter(3, 0).index).toBe(0);
  });
});

describe("build steps and slide moves", () => {
  it("orders 1, 1, 3 reveal in two steps, then the next slide", () => {
    const f: ShowFacts = { count: 3, steps: 2 };
    let s = initialPresenter(0, 3);
    s = next(s, f);
    expect([s.index, s.step]).toEqual([0, 1]);
    s = next(s, f);
    expect([s.index, s.step]).toEqual([0, 2]);
    s = next(s, f);
    expect([s.index, s.step]).toEqual([1, 0]);
    expect(s.inkClears).toBe(1);
  });

  it("previous at step 0 goes back with the builds hidden again", () => {
    const s = previous({ ...initialPresenter(1, 3), step: 0 }, { count: 3, steps: 2 });
    expect([s.index, s.step]).toEqual([0, 0]);
  });

  it("stops at both ends", () => {
    const f = { count: 2, steps: 0 };
    expect(previous(initialPresenter(0, 2), f).index).toBe(0);
    expect(next(initialPresenter(1, 2), f).index).toBe(1);
  });
});

describe("keys", () => {
  const f: ShowFacts = { count: 3, steps: 0 };
  const press = (s: PresenterState, ...keys: string[]) => {
    let out = { state: s, exit: false };
    for (const key of keys) {
      const r = presenterKey(out.state, key, f);
      if (r) out = { state: r.state, exit: r.exit ?? false };
    }
    return out;
  };
  it.each([
    ["7 in three visible slides goes to the third", ["7"], { index: 2 }],
    ["Home keeps the black screen", ["3", "b", "Home"], { index: 0, screen: "black" }],
    ["a digit removes the black screen", ["b", "1"], { screen: "none" }],
    ["W twice returns to none", ["w", "W"], { screen: "none" }],
    ["L then P: ink on, laser off", ["l", "p"], { laser: false, ink: true }],
    ["G closes help, ? closes the grid", ["?", "g"], { helpOpen: false, gridOpen: true }],
    ["End goes to the last slide", ["End"], { index: 2 }],
  ])("%s", (_, keys, expected) => {
    expect(press(initialPresenter(0, 3), ...keys).state).toMatchObject(expected);
  });

  // Past the last slide: the black end screen, which the next step forward leaves the show from.
  it.each([
    ["Right past the last slide shows the end screen", ["End", "ArrowRight"], { index: 2, ended: true }, false],
    ["Right on the end screen leaves", ["End", "ArrowRight", "ArrowRight"], { ended: true }, true],
    ["Space on the end screen leaves", ["End", " ", " "], { ended: true }, true],
    ["Page Down on the end screen leaves", ["End", "PageDown", "PageDown"], { ended: true }, true],
    ["Left on the end screen goes back to the last slide", ["End", "ArrowRight", "ArrowLeft"], { index: 2, ended: false }, false],
    ["Home on the end screen goes to the first slide", ["End", "ArrowRight", "Home"], { index: 0, ended: false }, false],
    ["End on the end screen shows the last slide again", ["End", "ArrowRight", "End"], { index: 2, ended: false }, false],
    ["a digit on the end screen goes to that slide", ["End", "ArrowRight", "2"], { index: 1, ended: false }, false],
    ["Escape on the end screen leaves", ["End", "ArrowRight", "Escape"], { ended: true }, true],
    ["before the last slide Right only steps on", ["ArrowRight"], { index: 1, ended: false }, false],
  ] as const)("%s", (_, keys, expected, exit) => {
    const out = press(initialPresenter(0, 3), ...keys);
    expect(out.state).toMatchObject(expected);
    expect(out.exit).toBe(exit);
  });

  it("the last slide's builds all come before the end screen", () => {
    const built: ShowFacts = { count: 1, steps: 2 };
    let s = initialPresenter(0, 1);
    const seen: [number, boolean][] = [];
    for (let i = 0; i < 3; i++) seen.push([(s = next(s, built)).step, s.ended]);
    expect(seen).toEqual([[1, false], [2, false], [2, true]]);
    expect(previous(s, built)).toMatchObject({ step: 2, ended: false });
  });

  it("Escape closes timings, then the grid, then leaves", () => {
    const s = { ...initialPresenter(0, 3), timingsOpen: true, gridOpen: true };
    const one = press(s, "Escape");
    expect([one.state.timingsOpen, one.state.gridOpen, one.exit]).toEqual([false, true, false]);
    const two = press(one.state, "Escape");
    expect([two.state.gridOpen, two.exit]).toEqual([false, false]);
    expect(press(two.state, "Escape").exit).toBe(true);
  });

  it("suppresses the page's default only for navigation, grid and help", () => {
    const s = initialPresenter(0, 3);
    expect(["ArrowRight", " ", "PageUp", "Home", "g", "?"].map((k) => presenterKey(s, k, f)!.prevent)).toEqual([true, true, true, true, true, true]);
    expect(["Escape", "l", "b", "2"].map((k) => presenterKey(s, k, f)!.prevent)).toEqual([false, false, false, false]);
    expect(presenterKey(s, "x", f)).toBeNull();
  });
});

describe("clock, autoplay and notes", () => {
  it.each([
    [0, "00:00"],
    [59, "00:59"],
    [90, "01:30"],
    [75 * 60 + 3, "75:03"],
  ])("%i seconds read %s", (secs, text) => expect(mmss(secs)).toBe(text));

  it("timings share the total: 01:30 (75%) and 00:30 (25%)", () => {
    const d = deck(slide("a"), hide(slide("x")), slide("b"));
    d.metadata.title = "Q3";
    let s = initialPresenter(0, 2);
    for (let i = 0; i < 90; i++) s = tick(s, "a");
    for (let i = 0; i < 30; i++) s = tick(s, "b");
    expect(timingsText(d, s, "Rehearsal Timings")).toBe(
      "# Q3 — Rehearsal Timings (02:00)\n- #1 a: 01:30 (75%)\n- #2 b: 00:30 (25%)",
    );
  });

  it("autoplay wraps to the first slide and does nothing with one slide", () => {
    const s = { ...initialPresenter(2, 3), step: 1, screen: "black" as const };
    expect(autoplayStep(s, 3)).toMatchObject({ index: 0, step: 0, screen: "none" });
    expect(autoplayStep(initialPresenter(0, 1), 1).index).toBe(0);
  });

  it("notes size stops at 12 and 26", () => {
    let s = initialPresenter(0, 1);
    for (let i = 0; i < 10; i++) s = notesSize(s, 2);
    expect(s.notesSize).toBe(26);
    for (let i = 0; i < 10; i++) s = notesSize(s, -2);
    expect(s.notesSize).toBe(12);
  });
});

describe("links", () => {
  it.each([
    ["a link directly followed by a period, listed once with the notes", ["See https://a.example/x.", "again https://a.example/x"], ["https://a.example/x"]],
    ["mail and web in order, brackets end a link", ["(mailto:x@y.tr) HTTP://B.example/q?a=1,;"], ["mailto:x@y.tr", "HTTP://B.example/q?a=1"]],
    ["no link inside a word", ["xhttp://no.example"], []],
    ["javascript is no link", ["javascript:alert(1)"], []],
  ])("%s", (_, texts, links) => expect(findLinks(texts)).toEqual(links));

  it("a slide's element texts come before its notes", () => {
    const s = { ...slide("a", el("e", 0, 0, 1, 1, { text: "http://one.example" })), notes: "http://two.example" };
    expect(findLinks([...s.elements.map((e) => e.text), s.notes])).toEqual(["http://one.example", "http://two.example"]);
  });
});

describe("scale", () => {
  it.each([
    ["a large stage keeps 1.06", 2000, 1200, 1.06],
    ["a narrow stage fits the width", 480, 1000, 0.5],
    ["a low stage fits the height", 2000, 270, 0.5],
    ["an unmeasured stage keeps 1.06", 0, 0, 1.06],
  ])("%s", (_, w, h, scale) => expect(showScale(w, h, 960, 540)).toBeCloseTo(scale));
});
