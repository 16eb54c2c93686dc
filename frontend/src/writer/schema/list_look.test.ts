import { expect, test } from "vitest";
import { listLookDom } from "./schema";

// What a list's own look sets on its element: indents in points, its bullet as a CSS string, and a
// symbol font's private-use bullet as the character it shows, drawn in the page's face.
test.each([
  ["no look sets nothing", null, true, {}, {}],
  [
    "a dash at its own indents",
    { bullet: "\u2013", bulletFont: null, indentPt: 54, hangingPt: 18 },
    true,
    { "data-indent": "", "data-bullet": "" },
    { "--vm-list-text": "54pt", "--vm-list-hang": "18pt", "--vm-bullet": '"\u2013"' },
  ],
  [
    "a Wingdings square as the square it shows",
    { bullet: "\uf0a7", bulletFont: "Wingdings", indentPt: null, hangingPt: null },
    true,
    { "data-bullet": "" },
    { "--vm-bullet": '"\u25aa"' },
  ],
  [
    "a bullet of an ordinary face in that face",
    { bullet: "o", bulletFont: "Courier New", indentPt: 72, hangingPt: 18 },
    true,
    { "data-indent": "", "data-bullet": "" },
    { "--vm-list-text": "72pt", "--vm-list-hang": "18pt", "--vm-bullet": '"o"', "--vm-bullet-font": '"Courier New"' },
  ],
  ["a numbered list draws no bullet", { bullet: "\u2022", bulletFont: null, indentPt: 36, hangingPt: 21.6 }, false, { "data-indent": "" }, { "--vm-list-text": "36pt", "--vm-list-hang": "21.6pt" }],
  ["indents that are no lengths are left out", { bullet: null, bulletFont: null, indentPt: Number.NaN, hangingPt: -4 }, true, {}, {}],
])("%s", (_name, look, bulleted, attrs, styles) => {
  const dom = listLookDom(look, bulleted);
  const set = (r: Record<string, string | null>) => Object.fromEntries(Object.entries(r).filter(([, v]) => v !== null));
  expect(set(dom.attrs)).toEqual(attrs);
  expect(set(dom.styles)).toEqual(styles);
});
