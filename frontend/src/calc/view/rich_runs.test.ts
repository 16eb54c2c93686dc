import { describe, expect, it } from "vitest";
import { drawnRuns, wrapRuns, type DrawnRun } from "./rich_runs";

const bold = '<rPr><b/><sz val="11"/><color rgb="FFFF0000"/><rFont val="Calibri"/></rPr>';

describe("a cell's formatting runs split into drawn pieces", () => {
  it.each([
    ["a bold red word after a plain one", `<r><t xml:space="preserve">Hello </t></r><r>${bold}<t>World</t></r>`, "Hello World", [{ text: "Hello " }, { text: "World", bold: true, italic: false, underline: false, strike: false, sizePt: 11, color: "#FF0000" }]],
    [
      "superscript and subscript",
      '<r><t>x</t></r><r><rPr><vertAlign val="superscript"/></rPr><t>2</t></r><r><rPr><vertAlign val="subscript"/><i/></rPr><t>n</t></r>',
      "x2n",
      [{ text: "x" }, { text: "2", bold: false, italic: false, underline: false, strike: false, shift: "super" }, { text: "n", bold: false, italic: true, underline: false, strike: false, shift: "sub" }],
    ],
    ["off switches and a plain text before the runs", '<t>a</t><r><rPr><b val="0"/><i val="true"/><u val="none"/></rPr><t>b</t></r>', "ab", [{ text: "a" }, { text: "b", bold: false, italic: true, underline: false, strike: false }]],
    ["struck, and a strike switched off", '<r><rPr><strike/></rPr><t>a</t></r><r><rPr><strike val="off"/><b val="off"/></rPr><t>b</t></r>', "ab", [{ text: "a", bold: false, italic: false, underline: false, strike: true }, { text: "b", bold: false, italic: false, underline: false, strike: false }]],
    ["entities and escaped characters", "<r><rPr><b/></rPr><t>a&amp;b&#x263A;</t></r><r><t>_x0009_c</t></r>", "a&b\u263a\tc", [{ text: "a&b\u263a", bold: true, italic: false, underline: false, strike: false }, { text: "\tc" }]],
    ["a phonetic reading is no part of the text", '<r><rPr><b/></rPr><t>漢字</t></r><rPh sb="0" eb="2"><t>カンジ</t></rPh><phoneticPr fontId="1"/>', "漢字", [{ text: "漢字", bold: true, italic: false, underline: false, strike: false }]],
    ["a theme colour is left to the cell", '<r><rPr><color theme="1"/></rPr><t>t</t></r>', "t", [{ text: "t", bold: false, italic: false, underline: false, strike: false }]],
  ] as const)("%s", (_, xml, shown, want) => {
    expect(drawnRuns(xml, shown)).toEqual(want);
  });

  it.each([
    ["the cell was edited to another text", `<r><t>Hello </t></r><r>${bold}<t>World</t></r>`, "Hello there"],
    ["the runs' text is a part of the cell's", `<r>${bold}<t>Hello</t></r>`, "Hello World"],
    ["no runs", undefined, "Hello"],
    ["runs that do not read", "<r><t>a < b</t></r>", "a < b"],
    ["runs without text", "<r><rPr><b/></rPr><t></t></r>", ""],
  ] as const)("drawn plain when %s", (_, xml, shown) => {
    expect(drawnRuns(xml, shown)).toBeNull();
  });
});

describe("runs wrapped to a width", () => {
  const bold: DrawnRun = { text: "", bold: true };
  const sup: DrawnRun = { text: "", shift: "super" };
  const run = (text: string, props: DrawnRun = { text: "" }) => ({ ...props, text });
  // A character is one unit wide.
  it.each([
    ["breaks at the space past the width, each piece keeping its run", [run("Hello "), run("big world", bold)], 9, [[run("Hello "), run("big", bold)], [run("world", bold)]]],
    ["a word made of several runs stays whole", [run("E = mc"), run("2", sup)], 5, [[run("E =")], [run("mc"), run("2", sup)]]],
    ["line breaks, and runs of spaces as one", [run("a\n\nb   c")], 99, [[run("a")], [], [run("b c")]]],
    ["a word wider than the width stands alone", [run("ab wide cd")], 2, [[run("ab")], [run("wide")], [run("cd")]]],
  ] as const)("%s", (_, runs, width, want) => {
    expect(wrapRuns([...runs], width, (_r, text) => text.length)).toEqual(want);
  });
});
