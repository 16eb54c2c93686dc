// Everyday spreadsheet editing over the real C++ back end, in the Turkish interface a new user
// starts in: numbers typed the Turkish way are numbers, sorting keeps each row's formulas on its
// row, and a long text reads on over the empty cells beside it.
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { expect } from "vitest";
import type { Page } from "playwright-core";
import { openApp, TESTHOST } from "./harness";
import { testHostForFile } from "./hosted";
import { clickCell, formulaInput, newWorkbook, statsText, typeInto } from "./calc_ui";
import { missingPieces, testNeeding } from "./requires";

const PYTHON = "/usr/bin/python3";
const missing = missingPieces([TESTHOST, PYTHON]);

const suite = testHostForFile("calc-edit", missing.length === 0);

async function freshBook(): Promise<{ page: Page; errors: string[] }> {
  const opened = await openApp(suite.browser, suite.host.url);
  await newWorkbook(opened.page);
  return opened;
}

/** The engine's value of a cell as the formula bar's result shows it, and the cell's text there. */
async function cellAt(page: Page, a1: string): Promise<{ input: string; result: string }> {
  await clickCell(page, a1);
  const pill = await page.$('[data-testid="calc-formula-result-pill"]');
  return { input: await formulaInput(page), result: ((await pill?.textContent()) ?? "").replace(/^=\s*/, "") };
}

/** Canvas pixels of a cell's inner box (CSS pixels) that differ from the paper colour. */
function inkIn(page: Page, col: number, row: number): Promise<number> {
  return page.evaluate(
    ({ col, row }) => {
      const canvas = document.querySelector<HTMLCanvasElement>('[data-testid="calc-canvas"]')!;
      const ratio = canvas.width / canvas.getBoundingClientRect().width;
      const paperText = getComputedStyle(document.documentElement).getPropertyValue("--vm-paper-bg").trim() || "#ffffff";
      const probe = document.createElement("canvas").getContext("2d")!;
      probe.fillStyle = paperText;
      probe.fillRect(0, 0, 1, 1);
      const paper = probe.getImageData(0, 0, 1, 1).data;
      const box = { x: 48 + col * 116 + 3, y: 26 + row * 26 + 4, w: 110, h: 18 };
      const data = canvas.getContext("2d")!.getImageData(box.x * ratio, box.y * ratio, box.w * ratio, box.h * ratio).data;
      let ink = 0;
      for (let i = 0; i < data.length; i += 4) {
        if ([0, 1, 2].some((c) => Math.abs(data[i + c] - paper[c]) > 60)) ink++;
      }
      return ink;
    },
    { col, row },
  );
}

testNeeding(missing)("3,5 typed in the Turkish interface is a number that TOPLA sums", async () => {
  const { page, errors } = await freshBook();
  await typeInto(page, "A1", "3,5");
  await typeInto(page, "A2", "1.234,5");
  await typeInto(page, "A3", "₺4,25");
  await typeInto(page, "A4", "=TOPLA(A1:A3)");
  await expect.poll(async () => (await cellAt(page, "A4")).result, { timeout: 20_000 }).toBe("1242,25");
  // Texts stay as typed, a money sign that started the edit included.
  for (const [a1, typed] of [["A1", "3,5"], ["A3", "₺4,25"]]) expect((await cellAt(page, a1)).input).toBe(typed);
  expect(errors).toEqual([]);
  await page.close();
}, 120_000);

testNeeding(missing)("sorting rows keeps the header on top and each Tutar equal to its own Adet × Fiyat", async () => {
  const { page, errors } = await freshBook();
  const rows = [
    ["Ad", "Adet", "Fiyat", "Tutar"],
    ["x", "3", "10", "=B2*C2"],
    ["y", "1", "20", "=B3*C3"],
    ["z", "2", "5", "=B4*C4"],
  ];
  for (let r = 0; r < rows.length; r++) {
    for (let c = 0; c < 4; c++) await typeInto(page, `${"ABCD"[c]}${r + 1}`, rows[r][c]);
  }
  await expect.poll(async () => (await cellAt(page, "D4")).result, { timeout: 20_000 }).toBe("10");
  for (const [button, names] of [
    ["calc-sort-asc-btn", ["y", "z", "x"]],
    ["calc-sort-desc-btn", ["x", "z", "y"]],
  ] as const) {
    await clickCell(page, "B2");
    await page.click('[data-testid="ribbon-tab-data"]');
    await page.click(`[data-testid="${button}"]`);
    await expect.poll(async () => (await cellAt(page, "A2")).input, { timeout: 20_000 }).toBe(names[0]);
    expect((await cellAt(page, "A1")).input).toBe("Ad");
    for (let r = 2; r <= 4; r++) {
      expect((await cellAt(page, `A${r}`)).input).toBe(names[r - 2]);
      const adet = Number((await cellAt(page, `B${r}`)).input);
      const fiyat = Number((await cellAt(page, `C${r}`)).input);
      await expect.poll(async () => (await cellAt(page, `D${r}`)).result, { timeout: 20_000 }).toBe(String(adet * fiyat));
    }
  }
  expect(errors).toEqual([]);
  await page.close();
}, 180_000);

testNeeding(missing)("a long text in A1 reads on over an empty B1 and stops at a filled C1", async () => {
  const { page, errors } = await freshBook();
  await typeInto(page, "A1", "THE FIELDS IN THE FILE WOULD BE REQUIRED FOR THE ROOT TAG OF EVERY RECORD");
  await clickCell(page, "E5");
  await expect.poll(() => inkIn(page, 1, 0)).toBeGreaterThan(40);
  expect(await inkIn(page, 3, 0)).toBeGreaterThan(0);
  await typeInto(page, "C1", "x");
  await clickCell(page, "E5");
  // C1 shows its own x at its left edge; nothing of A1's text lies beyond it.
  await expect.poll(() => inkIn(page, 3, 0)).toBe(0);
  expect(await inkIn(page, 1, 0)).toBeGreaterThan(40);
  expect(errors).toEqual([]);
  await page.close();
}, 120_000);

testNeeding(missing)("over a slow back end, an edit made while a recalculation is under way lands and no older answer overwrites it", async () => {
  const { page, errors } = await freshBook();
  await typeInto(page, "A1", "=B1+C1");
  await expect.poll(async () => (await cellAt(page, "A1")).result, { timeout: 20_000 }).toBe("0");
  await suite.host.control("/__velmora/test/reply-delay", { command: "recalculate_workbook_cmd", ms: 1500 });
  try {
    await typeInto(page, "B1", "5");
    // Typed while B1's answer is held back by the host.
    await typeInto(page, "C1", "7");
    const seen = new Set<string>();
    await expect
      .poll(
        async () => {
          const { result } = await cellAt(page, "A1");
          seen.add(result);
          return result;
        },
        { timeout: 30_000, interval: 100 },
      )
      .toBe("12");
    // B1's answer (5) was for a workbook without C1: it never showed over the newer edit.
    expect([...seen].filter((v) => v !== "0" && v !== "12")).toEqual([]);
    expect((await cellAt(page, "C1")).input).toBe("7");
    // It belongs to the step before C1 was typed, where undo finds it.
    await page.keyboard.press("Control+z");
    await expect.poll(async () => (await cellAt(page, "C1")).input).toBe("");
    await expect.poll(async () => (await cellAt(page, "A1")).result).toBe("5");
  } finally {
    await suite.host.control("/__velmora/test/reply-delay", { command: "recalculate_workbook_cmd", ms: 0 });
  }
  expect(errors).toEqual([]);
  await page.close();
}, 120_000);

testNeeding(missing)("over a slow back end, a click right after Enter is for the cell under it, not the in-cell editor still drawn there", async () => {
  const { page, errors } = await freshBook();
  await suite.host.control("/__velmora/test/reply-delay", { command: "recalculate_workbook_cmd", ms: 1500 });
  try {
    // Each: what is typed into the cell, then what is done right after clicking it again.
    const cases: [string, string, (p: Page) => Promise<void>, string][] = [
      ["B3", "abc", async (p) => { await p.keyboard.press("F2"); await p.keyboard.press("ArrowLeft"); await p.keyboard.type("X"); await p.keyboard.press("Enter"); }, "abXc"],
      ["C3", "7", async (p) => { await p.keyboard.type("8"); await p.keyboard.press("Enter"); }, "8"],
      ["D3", "=1+1", async (p) => { await p.keyboard.press("Delete"); }, ""],
    ];
    for (const [a1, typed, then, expected] of cases) {
      await typeInto(page, a1, typed);
      await clickCell(page, a1);
      await then(page);
      const below = a1.replace("3", "4");
      await expect.poll(async () => [(await cellAt(page, a1)).input, (await cellAt(page, below)).input], { timeout: 20_000 }).toEqual([expected, ""]);
    }
  } finally {
    await suite.host.control("/__velmora/test/reply-delay", { command: "recalculate_workbook_cmd", ms: 0 });
  }
  expect(errors).toEqual([]);
  await page.close();
}, 120_000);

/** Row r (from 0), column c (from 1) of the rows sumsFile writes: a SUM of the row in A. */
const numberAt = (r: number, c: number) => (r * 7 + c * 3) % 100;

/** An .xlsx of `rows` rows of `numbers` numbers (numberAt) after their SUM in A; `total`: the rows' total in H1. */
function sumsFile(name: string, rows: number, numbers: number, total = false): string {
  const file = join(suite.home, name);
  execFileSync(PYTHON, [
    "-c",
    `import sys, openpyxl
wb = openpyxl.Workbook(write_only=True); ws = wb.create_sheet()
for r in range(${rows}):
    row = [f"=SUM(B{r + 1}:{chr(65 + ${numbers})}{r + 1})"] + [(r * 7 + c * 3) % 100 for c in range(1, ${numbers + 1})]
    ws.append(row + ([None] * (6 - ${numbers}) + ["=SUM(A1:A${rows})"] if ${total ? "True" : "False"} and r == 0 else []))
wb.save(sys.argv[1])`,
    file,
  ]);
  return file;
}

testNeeding(missing)("typing fast right after a large workbook opens loses no key and every value is the engine's", async () => {
  const rows = 5000;
  const file = sumsFile("sums.xlsx", rows, 20);
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await suite.host.control("/__velmora/test/open-urls", [`file://${file}`]);
  await page.waitForSelector('[data-testid="calc-canvas"][data-paints]', { timeout: 60_000 });
  // At once, before the workbook is readied for its first round trip: values down B, a run of Tabs
  // along row 5, a formula over the new values, and an edit of one of them again.
  await clickCell(page, "B2");
  for (const key of ["1000", "Enter", "2000", "Enter", "3000", "Enter", "7", "Tab", "8", "Tab", "9", "Enter", "=B2+B3", "Enter"]) {
    if (key === "Enter" || key === "Tab") await page.keyboard.press(key);
    else await page.keyboard.type(key);
  }
  await clickCell(page, "B3");
  await page.keyboard.type("2500");
  await page.keyboard.press("Enter");
  const typed: Record<string, string> = { B2: "1000", B3: "2500", B4: "3000", B5: "7", C5: "8", D5: "9", B6: "=B2+B3" };
  // Polled: the formula bar shows a formula once it is put in the interface's syntax, a moment later.
  for (const [a1, text] of Object.entries(typed)) await expect.poll(async () => [a1, (await cellAt(page, a1)).input]).toEqual([a1, text]);
  const rowSum = (r: number, own: Record<number, number>) => {
    let sum = 0;
    for (let c = 1; c <= 20; c++) sum += own[c] ?? numberAt(r, c);
    return String(sum);
  };
  const expected: Record<string, string> = {
    B6: "3500",
    A2: rowSum(1, { 1: 1000 }),
    A3: rowSum(2, { 1: 2500 }),
    A4: rowSum(3, { 1: 3000 }),
    A5: rowSum(4, { 1: 7, 2: 8, 3: 9 }),
    A6: rowSum(5, { 1: 3500 }),
    A7: rowSum(6, {}),
  };
  for (const [a1, value] of Object.entries(expected)) {
    await expect.poll(async () => [a1, (await cellAt(page, a1)).result], { timeout: 60_000 }).toEqual([a1, value]);
  }
  // The edits came while the page was still reading the sheet: the sheet's count and sum, which
  // that reading carried over to them, are those of the edited sheet (every SUM equals its numbers).
  const own: Record<number, Record<number, number>> = { 1: { 1: 1000 }, 2: { 1: 2500 }, 3: { 1: 3000 }, 4: { 1: 7, 2: 8, 3: 9 }, 5: { 1: 3500 } };
  let sum = 0;
  for (let r = 0; r < rows; r++) sum += 2 * Number(rowSum(r, own[r] ?? {}));
  const stats = async () => {
    const m = /Sayı: ([\d.]+) · Toplam: ([\d.]+)/.exec((await statsText(page)) ?? "");
    return m === null ? null : [Number(m[1].replaceAll(".", "")), Number(m[2].replaceAll(".", ""))];
  };
  await expect.poll(stats, { timeout: 60_000 }).toEqual([rows * 21, sum]);
  expect(errors).toEqual([]);
  await page.close();
}, 240_000);

testNeeding(missing)("an edit typed while the host still takes in the workbook it opened lands, and a total in another run is the engine's", async () => {
  // Rows of five numbers and their SUM, the rows' total at the top: an edit far down changes its
  // own run's SUM and the total in the first run, whose text the page never had to make.
  const rows = 3000;
  const file = sumsFile("total.xlsx", rows, 5, true);
  const times = async () => (await suite.host.control("/__velmora/test/command-times")) as { name: string; arrivedAt: number; answeredAt: number }[];
  const seen = (await times()).length;
  await suite.host.control("/__velmora/test/reply-delay", { command: "held recalculate_workbook_cmd", ms: 8000 });
  try {
    const { page, errors } = await openApp(suite.browser, suite.host.url);
    await suite.host.control("/__velmora/test/open-urls", [`file://${file}`]);
    await page.waitForSelector('[data-testid="calc-canvas"][data-paints]', { timeout: 60_000 });
    const goTo = async (a1: string) => {
      await page.fill('[data-testid="calc-name-box"]', a1);
      await page.press('[data-testid="calc-name-box"]', "Enter");
    };
    await goTo("B2000");
    await page.keyboard.type("1000");
    await page.keyboard.press("Enter");
    const rowSum = (r: number) => Array.from({ length: 5 }, (_, c) => (r === 1999 && c === 0 ? 1000 : numberAt(r, c + 1))).reduce((a, b) => a + b, 0);
    const total = Array.from({ length: rows }, (_, r) => rowSum(r)).reduce((a, b) => a + b, 0);
    const pill = async () => ((await page.textContent('[data-testid="calc-formula-result-pill"]')) ?? "").replace(/^=\s*/, "");
    await goTo("A2000");
    await expect.poll(pill, { timeout: 60_000 }).toBe(String(rowSum(1999)));
    await goTo("B2000");
    await expect.poll(() => formulaInput(page)).toBe("1000");
    await goTo("H1");
    await expect.poll(pill, { timeout: 60_000 }).toBe(String(total));
    // The edit came while the host was still taking the workbook in, and waited for it.
    const log = (await times()).slice(seen);
    const held = log.find((t) => t.name === "held recalculate_workbook_cmd")!;
    const edit = log.find((t) => t.name === "recalculate_workbook_cmd")!;
    expect(edit.arrivedAt).toBeLessThan(held.answeredAt);
    expect(errors).toEqual([]);
    await page.close();
  } finally {
    await suite.host.control("/__velmora/test/reply-delay", { command: "held recalculate_workbook_cmd", ms: 0 });
  }
}, 240_000);
