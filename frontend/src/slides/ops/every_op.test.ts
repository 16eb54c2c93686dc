/// <reference types="node" />
// Runs every deck operation once on a template deck and checks that each result keeps the model's
// shape. With VELMORA_SLIDES_DUMP set, each result is also written there as envelope JSON for the
// back end's contract check:
//   VELMORA_SLIDES_DUMP=/tmp/decks npx vitest run src/slides/ops/every_op.test.ts
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { expect, it } from "vitest";
import type { Presentation } from "../../model";
import { shapeProblems } from "../../templates/shape";
import { pitchTemplate } from "../../templates/slides_templates";
import * as arrange from "./arrange";
import * as clip from "./clipboard";
import * as ins from "./insert";
import * as slides from "./slide_ops";
import * as themes from "./themes";
import { updateElement } from "./selection";
import { initialEditorState, type EditorState, type OpInput, type OpResult } from "./types";

const png = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

it("every operation returns a deck of the model's shape", () => {
  let deck: Presentation = pitchTemplate();
  let ed: EditorState = initialEditorState();
  let clock = 1_700_000_000_000;
  const results: [string, Presentation][] = [];
  const unchanged: string[] = [];
  const run = (name: string, op: (input: OpInput) => OpResult | null) => {
    const r = op({ deck, ed, env: { now: () => clock++, language: "tr" } });
    if (r?.deck) {
      deck = r.deck;
      results.push([name, deck]);
    } else unchanged.push(name);
    if (r?.state) ed = { ...ed, ...r.state };
  };
  const sel = () => deck.slides[0].elements.map((e) => e.id);

  run("text", ins.addTextBox);
  for (const s of ["rect", "roundedRect", "ellipse", "triangle", "diamond", "arrowRight", "line", "star", "callout"] as const) run(`shape-${s}`, ins.addShape(s));
  run("table", ins.addTable);
  run("chart", ins.addChart);
  run("image", ins.addImage(png));
  run("move", ({ deck: d, ed: e }) => ({ deck: updateElement(d, e, ed.selectedId!, { xPt: 1e9, yPt: -3, rotationDeg: 45 }) }));
  run("duplicate", clip.duplicateElement);
  run("copy", clip.copyElement());
  run("paste", clip.pasteElement);
  run("paste-top", clip.pasteOnTop);
  ed = { ...ed, selectedIds: new Set(sel().slice(0, 3)) };
  run("dup-selection", clip.duplicateSelection);
  run("align", arrange.alignSelection("centerH"));
  run("same-w", arrange.matchSize("width"));
  run("distribute", arrange.distribute("vertical"));
  run("nudge", arrange.nudge(16, 16));
  run("front", arrange.shiftZ(2));
  run("layer", arrange.reorderLayer(sel()[1], "up"));
  run("dashed", arrange.toggleDashed);
  run("reset", arrange.resetElementStyle);
  run("to-all", arrange.applyElementToAllSlides);
  run("delete", clip.deleteTargets);
  run("theme", themes.applyTheme("Emerald Boardroom"));
  run("color", themes.changeThemeColor("accent", "#123456"));
  run("font", themes.changeDeckFont("'SF Mono', Menlo, monospace"));
  run("gradient", themes.setSlideBackground("linear-gradient(135deg, #0f172a, #312e81)"));
  run("bg-image", themes.setBackgroundImage(png));
  run("bg-all", themes.applyBgToAll);
  run("logo", themes.placeBrandLogo(png));
  run("master", themes.applyMaster(themes.masterChoice(deck, { theme: { ...deck.theme, name: "Mine" }, footer: " x ", showSlideNumbers: true, resetSlideBgs: true })));
  run("no-logo", themes.clearBrandLogo);
  run("slide", slides.addSlide);
  run("dup-slide", slides.duplicateSlide);
  run("move-slide", slides.moveSlide(-1));
  run("reorder", slides.reorder(0, 2));
  run("hidden", slides.toggleHidden());
  run("notes", slides.setNotes("Konuşma notu"));
  run("title", slides.setSlideTitle("Başlık"));
  run("strip", slides.stripAllNotes);
  run("aspect", slides.changeAspect("standard4x3"));
  run("numbers", slides.toggleSlideNumbers);
  run("footer", slides.changeFooterText(""));
  run("transition", slides.changeTransition("zoom"));
  run("transition-all", slides.applyTransitionToAll);
  run("delete-slide", slides.deleteSlide);

  // Copying fills only the editor's clipboard; every other step changes the deck.
  expect(unchanged).toEqual(["copy"]);
  for (const [name, d] of results) expect(shapeProblems({ kind: "slides", payload: d }), name).toEqual([]);

  const folder = process.env.VELMORA_SLIDES_DUMP;
  if (folder) {
    mkdirSync(folder, { recursive: true });
    for (const [name, d] of results) writeFileSync(join(folder, `slides-op-${name}.json`), JSON.stringify({ kind: "slides", payload: d }));
  }
});
