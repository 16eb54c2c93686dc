// Workbooks made by openpyxl, edited over the real back end and saved, then read back by openpyxl
// and LibreOffice: a sort of a selection moves only its rows, numbers typed the Turkish way in an
// opened file are numbers, theme colours, column widths, General numbers and the vertical
// alignment of a tall row's texts show as there, a hidden sheet, a filter and row groups are
// kept through an inserted row and a save, so are a link, the print ranges, the frozen rows and a chart,
// which move with it, cells' formatting runs are drawn on the grid, text centred
// across empty cells or aligned to fill is drawn so, and a sheet's lock and password survive a save.
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { expect } from "vitest";
import type { Page } from "playwright-core";
import { openApp, TESTHOST } from "./harness";
import { testHostForFile } from "./hosted";
import { clickCell, pixelsOf, resultPill, typeInto } from "./calc_ui";
import { missingPieces, testNeeding } from "./requires";

// openpyxl comes with the system's Python (scripts/setup installs python3-openpyxl).
const PYTHON = "/usr/bin/python3";
const missing = missingPieces([TESTHOST, PYTHON], ["soffice", "pdftotext"]);
const suite = testHostForFile("calc-range", missing.length === 0);

function python(script: string, ...args: string[]): string {
  return execFileSync(PYTHON, ["-c", script, ...args], { encoding: "utf8" });
}

/** The first sheet's values as LibreOffice computes them: saved again by LibreOffice, read by openpyxl. */
function libreOfficeValues(file: string, name: string): (string | number | null)[][] {
  const dir = join(suite.home, `lo-${name}`);
  mkdirSync(dir, { recursive: true });
  execFileSync("soffice", [`-env:UserInstallation=file://${join(dir, "profile")}`, "--headless", "--convert-to", "xlsx", "--outdir", dir, file], {
    stdio: "ignore",
    timeout: 120_000,
  });
  return JSON.parse(
    python(
      `
import sys, json, openpyxl
ws = openpyxl.load_workbook(sys.argv[1], data_only=True).active
print(json.dumps([[c.value for c in row] for row in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=8)]))
`,
      join(dir, name),
    ),
  );
}

async function openAndWait(page: Page, file: string): Promise<void> {
  await suite.host.control("/__velmora/test/open-urls", [`file://${file}`]);
  await page.waitForSelector('[data-testid="calc-canvas"]');
}

// Snapshots the file and the log before pressing Ctrl+S: a quick save would otherwise land before the snapshot.
async function saveAndWait(page: Page, file: string, name: string): Promise<void> {
  const before = readFileSync(file);
  const log = join(suite.home, "Dranvik", "Velmora", "logs", "velmora.log");
  const saves = () => {
    try {
      return (readFileSync(log, "utf8").match(new RegExp(`Saved ${name.replace(".", "\\.")}`, "g")) ?? []).length;
    } catch {
      return 0;
    }
  };
  const count = saves();
  await page.keyboard.press("Control+s");
  await expect
    .poll(() => saves() > count && !readFileSync(file).equals(before), { timeout: 20_000 })
    .toBe(true)
    .catch((e: unknown) => {
      throw new Error(`${String(e)}\n${readFileSync(log, "utf8").slice(-1500)}`);
    });
}

// A one-cell workbook at `target`, opened with LibreOffice's HTML of copied cells on the clipboard
// and B2 selected for the paste.
async function openWithTheirHtml(page: Page, target: string, theirs: string) {
  python("import sys, openpyxl\nwb = openpyxl.Workbook(); wb.active['A9'] = 'x'; wb.save(sys.argv[1])", target);
  await openAndWait(page, target);
  // The new tab's grid stands once its one cell shows.
  await expect.poll(async () => (await page.locator('[data-testid="calc-canvas"]').boundingBox()) !== null, { timeout: 20_000 }).toBe(true);
  await clickCell(page, "A9");
  await expect.poll(() => page.inputValue('[data-testid="calc-formula-input"]'), { timeout: 20_000 }).toBe("x");
  await page.evaluate(
    (html) =>
      navigator.clipboard.write([
        new ClipboardItem({
          "text/html": new Blob([html], { type: "text/html" }),
          "text/plain": new Blob(["Head\t\tplain\n12.5%\t1,234.50\ttall\n"], { type: "text/plain" }),
        }),
      ]),
    theirs,
  );
  await clickCell(page, "B2");
}

testNeeding(missing)("Sort Z→A of A2:E7 moves only those rows: header, totals and the table beside stay", async () => {
  const file = join(suite.home, "shop.xlsx");
  python(
    `
import sys, openpyxl
wb = openpyxl.Workbook(); ws = wb.active
ws.append(["Item", "Qty", "Aisle", "Price", "Total"])
for i, (n, q, a, p) in enumerate([("Apple", 3, "x", 1.25), ("Cherry", 5, "y", 2.5), ("Banana", 7, "x", 5), ("Date", 2, "z", 10), ("Fig", 4, "y", 3.75), ("Elder", 7, "x", 2.5)], start=2):
    ws.append([n, q, a, p, f"=B{i}*D{i}"])
ws["A8"] = "Sum"; ws["B8"] = "=SUM(B2:B7)"; ws["E8"] = "=SUM(E2:E7)"
for r, (g, h) in enumerate([("Code", "Name"), ("x", "Fruit"), ("y", "Stone"), ("z", "Dried")], start=1):
    ws.cell(r, 7, g); ws.cell(r, 8, h)
wb.save(sys.argv[1])
`,
    file,
  );
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openAndWait(page, file);
  await clickCell(page, "A2");
  await clickCell(page, "E7", { shift: true });
  await page.click('[data-testid="ribbon-tab-data"]');
  await page.click('[data-testid="calc-sort-desc-btn"]');
  await saveAndWait(page, file, "shop.xlsx");

  const read = JSON.parse(
    python(
      `
import sys, json, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
print(json.dumps([[ws.cell(r, c).value for c in range(1, 9)] for r in range(1, 9)]))
`,
      file,
    ),
  ) as (string | number | null)[][];
  expect(read[0].slice(0, 5)).toEqual(["Item", "Qty", "Aisle", "Price", "Total"]);
  expect(read.slice(1, 7).map((r) => r[0])).toEqual(["Fig", "Elder", "Date", "Cherry", "Banana", "Apple"]);
  read.slice(1, 7).forEach((r, i) => expect(r[4]).toBe(`=B${i + 2}*D${i + 2}`));
  expect([read[7][0], read[7][1], read[7][4]]).toEqual(["Sum", "=SUM(B2:B7)", "=SUM(E2:E7)"]);
  expect(read.slice(0, 4).map((r) => [r[6], r[7]])).toEqual([["Code", "Name"], ["x", "Fruit"], ["y", "Stone"], ["z", "Dried"]]);

  const lo = libreOfficeValues(file, "shop.xlsx");
  expect(lo[0].slice(0, 5)).toEqual(["Item", "Qty", "Aisle", "Price", "Total"]);
  expect([lo[7][1], lo[7][4]]).toEqual([28, 103.75]);
  // Each row's total is its own quantity times its own price.
  for (const row of lo.slice(1, 7)) expect(Number(row[4])).toBeCloseTo(Number(row[1]) * Number(row[3]), 9);
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("a plain =B1:B5 of an openpyxl file shows its own row's value, also after an edit and a save", async () => {
  const file = join(suite.home, "meet.xlsx");
  python(
    `
import sys, openpyxl
wb = openpyxl.Workbook(); ws = wb.active
for r, v in enumerate([10, 20, 30, 40, 50], start=1):
    ws.cell(r, 2, v)
ws["C3"] = "=B1:B5"; ws["C8"] = "=B1:B5"
wb.save(sys.argv[1])
`,
    file,
  );
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openAndWait(page, file);
  await clickCell(page, "C3");
  await expect.poll(() => resultPill(page), { timeout: 20_000 }).toBe("= 30");
  await clickCell(page, "B3");
  await page.keyboard.type("35");
  await page.keyboard.press("Enter");
  await clickCell(page, "C3");
  await expect.poll(() => resultPill(page), { timeout: 20_000 }).toBe("= 35");
  await saveAndWait(page, file, "meet.xlsx");
  const lo = libreOfficeValues(file, "meet.xlsx");
  expect([lo[2][2], lo[3]?.[2] ?? null, lo[7][2]]).toEqual([35, null, "#VALUE!"]);
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("numbers typed the Turkish way into an opened openpyxl file are numbers", async () => {
  const file = join(suite.home, "typed.xlsx");
  python("import sys, openpyxl\nwb = openpyxl.Workbook(); wb.active['C1'] = 'x'; wb.save(sys.argv[1])", file);
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openAndWait(page, file);
  for (const [a1, text] of [["A1", "3,5"], ["A2", "1.234,5"], ["A3", "%15"], ["A4", "=TOPLA(A1:A2)"]]) {
    await clickCell(page, a1);
    await page.keyboard.type(text);
    await page.keyboard.press("Enter");
  }
  await clickCell(page, "A4");
  await expect.poll(() => page.textContent('[data-testid="calc-formula-result-pill"]'), { timeout: 20_000 }).toContain("1238");
  await expect.poll(() => page.inputValue('[data-testid="calc-formula-input"]')).toBe("=TOPLA(A1:A2)");
  await saveAndWait(page, file, "typed.xlsx");
  const lo = libreOfficeValues(file, "typed.xlsx");
  expect(lo.slice(0, 4).map((r) => Number(r[0]))).toEqual([3.5, 1234.5, 0.15, 1238]);
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("an openpyxl workbook shows its theme-coloured header, dates at the file's width and General numbers as LibreOffice does, on the grid and in the PDF", async () => {
  const file = join(suite.home, "shown.xlsx");
  python(
    `
import sys, datetime, openpyxl
from openpyxl.styles import Font, PatternFill
from openpyxl.styles.colors import Color
wb = openpyxl.Workbook(); ws = wb.active
ws.append(["Name", "Team", "City", "Code", "Born", "Figure"])
for c in ws[1]:
    c.fill = PatternFill("solid", fgColor=Color(theme=8))
    c.font = Font(color=Color(theme=0), bold=True)
for r, (born, figure) in enumerate([(datetime.date(1987, 11, 30), 0.00001234), (datetime.date(2001, 12, 25), 123456789012)], start=2):
    ws.cell(r, 1, "n%d" % r); ws.cell(r, 5, born).number_format = "mm/dd/yyyy"; ws.cell(r, 6, figure)
ws.column_dimensions["E"].width = 11.57
wb.save(sys.argv[1])
`,
    file,
  );
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openAndWait(page, file);
  // Every text the grid draws from now on.
  await page.evaluate(() => {
    const w = window as unknown as { drawnTexts: string[] };
    w.drawnTexts = [];
    const fill = CanvasRenderingContext2D.prototype.fillText;
    CanvasRenderingContext2D.prototype.fillText = function (text: string, x: number, y: number, max?: number) {
      w.drawnTexts.push(text);
      return max === undefined ? fill.call(this, text, x, y) : fill.call(this, text, x, y, max);
    };
  });
  await clickCell(page, "A5");
  const drawn = () => page.evaluate(() => (window as unknown as { drawnTexts: string[] }).drawnTexts);
  await expect.poll(async () => (await drawn()).includes("11/30/1987"), { timeout: 10_000 }).toBe(true);
  expect(await drawn()).toEqual(expect.arrayContaining(["11/30/1987", "12/25/2001", "1,234E-05", "1,23457E+11"]));
  expect((await drawn()).filter((t) => /^#+$/.test(t))).toEqual([]);
  // The header's fill is the theme's accent 5 (openpyxl's theme: #4BACC6) under white text.
  const header = { x: 48 + 116 + 4, y: 26 + 3, w: 108, h: 20 };
  expect(await pixelsOf(page, header, "#4BACC6", 10)).toBeGreaterThan(header.w * header.h * 0.5);
  expect(await pixelsOf(page, header, "#FFFFFF", 40)).toBeGreaterThan(10);

  const pdf = join(suite.home, "shown.pdf");
  await suite.host.control("/__velmora/test/dialog-answer", pdf);
  await page.keyboard.press("Control+Shift+s");
  await expect.poll(() => existsSync(pdf), { timeout: 20_000 }).toBe(true);
  const words = execFileSync("pdftotext", [pdf, "-"]).toString();
  for (const shown of ["11/30/1987", "12/25/2001"]) expect(words).toContain(shown);
  // The page's column is the default width Calibri 11 gives (48 points, as the other spreadsheet
  // prints it; LibreOffice here prints a wider stand-in face): both figures take fewer digits there.
  expect(words).toMatch(/1,23\d*E-05/);
  expect(words).toMatch(/1,\d+E\+11/);
  expect(words).not.toMatch(/##/);
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("a tall row of an openpyxl file shows its texts at the top, the middle and, where none is set, the bottom", async () => {
  const file = join(suite.home, "tall.xlsx");
  python(
    `
import sys, openpyxl
from openpyxl.styles import Alignment, Font
wb = openpyxl.Workbook(); ws = wb.active
for col, (colour, vertical) in enumerate([("FF0000", None), ("0000FF", "top"), ("00A000", "center"), ("FF00FF", "bottom")], start=1):
    c = ws.cell(2, col, "MMMM")
    c.font = Font(color=colour, bold=True)
    if vertical: c.alignment = Alignment(vertical=vertical)
ws.row_dimensions[2].height = 45
wb.save(sys.argv[1])
`,
    file,
  );
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openAndWait(page, file);
  await clickCell(page, "A5");
  // Row 2 (45 points) is 60 px high under the 26-px header and row 1: thirds of it from y 52, 72 and 92.
  const thirds = (col: number, colour: string) =>
    Promise.all([52, 72, 92].map((y) => pixelsOf(page, { x: 48 + col * 116 + 2, y, w: 112, h: 20 }, colour, 40)));
  const inked = async (col: number, colour: string) => (await thirds(col, colour)).map((n) => n > 20);
  await expect.poll(() => inked(0, "#FF0000"), { timeout: 10_000 }).toEqual([false, false, true]);
  expect(await inked(1, "#0000FF")).toEqual([true, false, false]);
  expect(await inked(2, "#00A000")).toEqual([false, true, false]);
  expect(await inked(3, "#FF00FF")).toEqual([false, false, true]);
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("an openpyxl workbook's hidden sheet stays off the tabs and hidden in the save; its filter and groups move with a row inserted above", async () => {
  const file = join(suite.home, "groups.xlsx");
  python(
    `
import sys, openpyxl
wb = openpyxl.Workbook(); ws = wb.active; ws.title = "Data"
for r in range(1, 6): ws.append([f"r{r}", r])
ws.auto_filter.ref = "A1:B5"
ws.row_dimensions[3].outline_level = 1; ws.row_dimensions[4].outline_level = 1
secret = wb.create_sheet("Secret"); secret["A1"] = "s"; secret.sheet_state = "hidden"
wb.create_sheet("Last")["A1"] = "l"
wb.save(sys.argv[1])
`,
    file,
  );
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openAndWait(page, file);
  expect(await page.$$eval(".vm-sheet-tab", (els) => els.map((e) => e.textContent))).toEqual(["Data", "Last"]);
  // The host shows the Turkish interface.
  expect(await page.$$eval('[data-testid="calc-sheet-switcher"] option', (els) => els.map((e) => e.textContent))).toEqual([
    "1. Data (10)",
    "2. Secret (gizli, 1)",
    "3. Last (1)",
  ]);
  await clickCell(page, "A1");
  await page.click('[data-testid="ribbon-tab-insert"]');
  await page.click('[data-testid="calc-insert-row-btn"]');
  await saveAndWait(page, file, "groups.xlsx");
  const saved = python(
    `
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1]); ws = wb["Data"]
print(ws.auto_filter.ref, [r for r, d in sorted(ws.row_dimensions.items()) if d.outline_level], [s.sheet_state for s in wb.worksheets])
`,
    file,
  );
  expect(saved.trim()).toBe("A2:B6 [4, 5] ['visible', 'hidden', 'visible']");
  // The switcher reaches the hidden sheet, which can be shown again.
  await page.selectOption('[data-testid="calc-sheet-switcher"]', "1");
  await page.click('[data-testid="calc-show-sheet-btn"]');
  expect(await page.$$eval(".vm-sheet-tab", (els) => els.map((e) => e.textContent))).toEqual(["Data", "Secret", "Last"]);
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("a row inserted over the grid moves an openpyxl workbook's link, print area and titles, frozen rows and their scroll position in the save", async () => {
  const file = join(suite.home, "anchored.xlsx");
  python(
    `
import sys, openpyxl
wb = openpyxl.Workbook(); ws = wb.active; ws.title = "Data"
for r in range(1, 30): ws.append([f"r{r}", r, r * 2])
ws["B3"].hyperlink = "https://example.com/"
ws.print_area = "A1:C6"
ws.print_title_rows = "1:1"
ws.freeze_panes = "A3"
ws.sheet_view.pane.topLeftCell = "A10"
wb.save(sys.argv[1])
`,
    file,
  );
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openAndWait(page, file);
  await clickCell(page, "A1");
  await page.click('[data-testid="ribbon-tab-insert"]');
  await page.click('[data-testid="calc-insert-row-btn"]');
  await saveAndWait(page, file, "anchored.xlsx");
  const saved = python(
    `
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])["Data"]
links = [c.coordinate + " " + c.hyperlink.target for row in ws.iter_rows() for c in row if c.hyperlink]
pane = ws.sheet_view.pane
bare = lambda v: str(v).replace("$", "").replace("'", "").replace("Data!", "")
print(links, bare(ws.print_area), bare(ws.print_title_rows), pane.ySplit, pane.topLeftCell)
`,
    file,
  );
  expect(saved.trim()).toBe("['B4 https://example.com/'] [A2:C7] 2:2 3.0 A11");
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("an openpyxl chart over rows 5 to 20 sits over rows 6 to 21 after a row inserted above, its series on the moved cells and its axis title kept", async () => {
  const file = join(suite.home, "charted.xlsx");
  python(
    `
import sys, openpyxl
from openpyxl.chart import BarChart, Reference
from openpyxl.drawing.spreadsheet_drawing import TwoCellAnchor, AnchorMarker
wb = openpyxl.Workbook(); ws = wb.active; ws.title = "Data"
ws.append(["k", "v"])
for r in range(1, 5): ws.append([f"k{r}", r])
ch = BarChart(); ch.title = "Sales"; ch.y_axis.title = "Units"
ch.add_data(Reference(ws, min_col=2, min_row=1, max_row=5), titles_from_data=True)
ch.set_categories(Reference(ws, min_col=1, min_row=2, max_row=5))
a = TwoCellAnchor(); a._from = AnchorMarker(col=4, row=4); a.to = AnchorMarker(col=10, row=19)
ws.add_chart(ch, a)
wb.save(sys.argv[1])
`,
    file,
  );
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openAndWait(page, file);
  await clickCell(page, "A1");
  await page.click('[data-testid="ribbon-tab-insert"]');
  await page.click('[data-testid="calc-insert-row-btn"]');
  await saveAndWait(page, file, "charted.xlsx");
  // Read back as saved, and as LibreOffice reads and saves it again.
  const dir = join(suite.home, "lo-charted");
  mkdirSync(dir, { recursive: true });
  execFileSync("soffice", [`-env:UserInstallation=file://${join(dir, "profile")}`, "--headless", "--convert-to", "xlsx", "--outdir", dir, file], {
    stdio: "ignore",
    timeout: 120_000,
  });
  const read = (path: string) =>
    python(
      `
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])["Data"]
ch = ws._charts[0]; a = ch.anchor
s = ch.series[0]
axis = "".join(r.t for p in ch.y_axis.title.tx.rich.p for r in (p.r or [])) if ch.y_axis.title else None
print(a._from.row + 1, a.to.row + 1, a._from.col, s.val.numRef.f.replace("'", ""), s.cat.strRef.f.replace("'", "") if s.cat.strRef else s.cat.numRef.f.replace("'", ""), axis)
`,
      path,
    ).trim();
  expect(read(file)).toBe("6 21 4 Data!$B$3:$B$6 Data!$A$3:$A$6 Units");
  // LibreOffice writes the far corner as the end of the row before it (row 19 of the original).
  expect(read(join(dir, "charted.xlsx")).split(" ").slice(0, 5).join(" ")).toBe("6 20 4 Data!$B$3:$B$6 Data!$A$3:$A$6");
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("shapes LibreOffice anchored in cells move down with a row inserted above them in its xlsx and its ods, those on the sheet stay", async () => {
  const fixture = join(import.meta.dirname, "..", "..", "libs", "velmora-odf", "interop");
  const dir = join(suite.home, "lo-shapes");
  mkdirSync(dir, { recursive: true });
  const convert = (format: string, file: string, out: string) =>
    execFileSync("soffice", [`-env:UserInstallation=file://${join(dir, "profile")}`, "--headless", "--convert-to", format, "--outdir", out, file], {
      stdio: "ignore",
      timeout: 120_000,
    });
  for (const format of ["xlsx", "ods"]) convert(format, join(fixture, "sheet_shapes.fods"), dir);
  // Where LibreOffice finds each shape: its name and cell (or "sheet") and its place there.
  const places = (ods: string) =>
    execFileSync(PYTHON, [join(fixture, "sheet_shapes_dump.py"), ods], { encoding: "utf8" })
      .split("\n")
      .filter((l) => !l.startsWith("Shapes cell") && l !== "")
      .map((l) => l.split(" ").slice(2, 6).join(" "))
      .sort();
  const before = places(join(dir, "sheet_shapes.ods"));
  const moved = before.map((l) => l.replace(/ B2\b/, " B3").replace(/ C3\b/, " C4"));
  expect(moved).not.toEqual(before);
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  for (const format of ["xlsx", "ods"]) {
    const file = join(dir, `sheet_shapes.${format}`);
    await openAndWait(page, file);
    await expect.poll(async () => (await page.locator('[data-testid="calc-canvas"]').boundingBox()) !== null, { timeout: 20_000 }).toBe(true);
    await clickCell(page, "A1");
    await expect.poll(() => page.inputValue('[data-testid="calc-formula-input"]'), { timeout: 20_000 }).toBe("top");
    await page.click('[data-testid="ribbon-tab-insert"]');
    await page.click('[data-testid="calc-insert-row-btn"]');
    await saveAndWait(page, file, `sheet_shapes.${format}`);
    // As LibreOffice reads the save (its ods of it).
    const again = join(dir, `again-${format}`);
    mkdirSync(again, { recursive: true });
    convert("ods", file, again);
    expect({ format, places: places(join(again, "sheet_shapes.ods")) }).toEqual({ format, places: moved });
  }
  expect(errors).toEqual([]);
  await page.close();
});

// A workbook of cells with looks and merges, the source of both clipboard directions below.
const LOOKS_SOURCE = `
import sys, openpyxl
from openpyxl.styles import Font, PatternFill, Alignment
wb = openpyxl.Workbook(); ws = wb.active; ws.title = "Src"
ws["A1"] = "Head"; ws["A1"].font = Font(bold=True, italic=True, underline="single", color="FF0000")
ws["A1"].fill = PatternFill("solid", fgColor="FFFF00"); ws["A1"].alignment = Alignment(horizontal="center")
ws.merge_cells("A1:B1")
ws["C1"] = "plain"
ws["A2"] = 0.125; ws["A2"].number_format = "0.0%"; ws["A2"].alignment = Alignment(horizontal="right", vertical="top")
ws["B2"] = 1234.5; ws["B2"].number_format = "#,##0.00"; ws["B2"].font = Font(color="0000FF")
ws["C2"] = "tall"; ws["C2"].fill = PatternFill("solid", fgColor="C6EFCE"); ws.merge_cells("C2:C3")
wb.save(sys.argv[1])
`;

/** The looks of a sheet's cells from `first` on, as openpyxl reads them: one line per cell of LOOKS_SOURCE, then the merges. */
function looksOf(file: string, first: string): string[] {
  return python(
    `
import sys, openpyxl
from openpyxl.utils import get_column_letter, column_index_from_string as ci
from openpyxl.utils.cell import coordinate_from_string as split
wb = openpyxl.load_workbook(sys.argv[1]); ws = wb.worksheets[0]
col, row = split(sys.argv[2]); col = ci(col)
rgb = lambda c: (c.rgb[-6:] if c is not None and isinstance(c.rgb, str) and c.type == "rgb" else "-")
for dr, dc in [(0, 0), (0, 2), (1, 0), (1, 1), (1, 2)]:
    c = ws.cell(row + dr, col + dc)
    f = c.fill.fgColor if c.fill.fill_type == "solid" else None
    print(dr, dc, repr(c.value), bool(c.font.b), bool(c.font.i), c.font.u or "-", rgb(c.font.color) if c.font.color is not None else "-", rgb(f) if f is not None else "-", c.alignment.horizontal or "-", c.alignment.vertical or "-", c.number_format if isinstance(c.value, float) else "")
print(sorted(str(r) for r in ws.merged_cells.ranges))
`,
    file,
    first,
  ).trim().split("\n");
}

// LibreOffice gives every cell a black text, an alignment and the bottom: only looks the source set count.
const setByHand = (line: string) => line.replace(/ 000000 /, " - ").replace(/ (left|general) /, " - ").replace(/ bottom /, " - ");

// Each cell: its value, bold, italic, underline, colour, fill, alignment across and down, and a number's format.
const LOOKS = [
  "0 0 'Head' True True single FF0000 FFFF00 center - ",
  "0 2 'plain' False False - - - - - ",
  "1 0 0.125 False False - - - right top 0.0%",
  "1 1 1234.5 False False - 0000FF - - - #,##0.00",
  "1 2 'tall' False False - - C6EFCE - - ",
];

testNeeding(missing)("cells copied from an xlsx carry their looks, numbers and merges to LibreOffice and within the sheet, and a table LibreOffice copied pastes with them", async () => {
  const source = join(suite.home, "looks.xlsx");
  python(LOOKS_SOURCE, source);
  const dir = join(suite.home, "looks-lo");
  mkdirSync(dir, { recursive: true });
  // LibreOffice's HTML of the cells as they are made, before a save here adds to them.
  execFileSync("soffice", [`-env:UserInstallation=file://${join(dir, "profile")}`, "--headless", "--convert-to", "html", "--outdir", dir, source], {
    stdio: "ignore",
    timeout: 120_000,
  });
  const theirs = readFileSync(join(dir, "looks.html"), "utf8");
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin: new URL(suite.host.url).origin });
  await openAndWait(page, source);
  await clickCell(page, "A1");
  await clickCell(page, "C3", { shift: true });
  await page.keyboard.press("Control+c");
  const html = async () =>
    page.evaluate(async () => {
      const items = await navigator.clipboard.read();
      const item = items.find((i) => i.types.includes("text/html"));
      return item ? await (await item.getType("text/html")).text() : "";
    });
  await expect.poll(html, { timeout: 20_000 }).toContain("Head");
  // LibreOffice opens the copied table as a sheet.
  writeFileSync(join(dir, "copied.html"), `<html><body>${await html()}</body></html>`);
  execFileSync("soffice", [`-env:UserInstallation=file://${join(dir, "profile")}`, "--headless", "--infilter=HTML (StarCalc)", "--convert-to", "xlsx", "--outdir", dir, join(dir, "copied.html")], {
    stdio: "ignore",
    timeout: 120_000,
  });
  // Its HTML import reads a percentage's value but not its format.
  expect(looksOf(join(dir, "copied.xlsx"), "A1").map(setByHand)).toEqual([...LOOKS.map((l) => l.replace(" 0.0%", " General")), "['A1:B1', 'C2:C3']"]);

  // Pasted here, the cells bring their looks and merges too.
  await clickCell(page, "E5");
  await page.keyboard.press("Control+v");
  await expect.poll(() => page.inputValue('[data-testid="calc-formula-input"]'), { timeout: 20_000 }).toBe("Head");
  await saveAndWait(page, source, "looks.xlsx");
  expect(looksOf(source, "E5")).toEqual([...LOOKS, "['A1:B1', 'C2:C3', 'E5:F5', 'G6:G7']"]);

  // LibreOffice's HTML of the cells, as it puts them on the clipboard, pasted at B2 of a sheet and saved.
  const target = join(suite.home, "pasted.xlsx");
  await openWithTheirHtml(page, target, theirs);
  await page.keyboard.press("Control+v");
  await expect.poll(() => page.inputValue('[data-testid="calc-formula-input"]'), { timeout: 20_000 }).toBe("Head");
  await saveAndWait(page, target, "pasted.xlsx");
  // LibreOffice writes out the right alignment its numbers take of themselves.
  const pasted = LOOKS.map((l) => (l.startsWith("1 1 ") ? l.replace(" - - #", " right - #") : l));
  expect(looksOf(target, "B2").map(setByHand)).toEqual([...pasted, "['B2:C2', 'D3:D4']"]);
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("the ribbon's Paste and the context menu's paste a table LibreOffice copied with its looks and merges, as Ctrl+V does", async () => {
  const source = join(suite.home, "menu-looks.xlsx");
  python(LOOKS_SOURCE, source);
  const dir = join(suite.home, "menu-looks-lo");
  mkdirSync(dir, { recursive: true });
  execFileSync("soffice", [`-env:UserInstallation=file://${join(dir, "profile")}`, "--headless", "--convert-to", "html", "--outdir", dir, source], {
    stdio: "ignore",
    timeout: 120_000,
  });
  const theirs = readFileSync(join(dir, "menu-looks.html"), "utf8");
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin: new URL(suite.host.url).origin });
  const ways: [string, () => Promise<void>][] = [
    ["ribbon", () => page.click('[data-testid="calc-ribbon-paste"]')],
    [
      "context menu",
      async () => {
        await clickCell(page, "B2", { button: "right" });
        await page.click('[data-testid="calc-ctx-paste"]');
      },
    ],
  ];
  for (const [way, paste] of ways) {
    const target = join(suite.home, `menu-pasted-${way.replace(" ", "-")}.xlsx`);
    await openWithTheirHtml(page, target, theirs);
    await paste();
    await expect.poll(() => page.inputValue('[data-testid="calc-formula-input"]'), { timeout: 20_000 }).toBe("Head");
    await saveAndWait(page, target, `menu-pasted-${way.replace(" ", "-")}.xlsx`);
    const pasted = LOOKS.map((l) => (l.startsWith("1 1 ") ? l.replace(" - - #", " right - #") : l));
    expect({ way, looks: looksOf(target, "B2").map(setByHand) }).toEqual({ way, looks: [...pasted, "['B2:C2', 'D3:D4']"] });
  }
  expect(errors).toEqual([]);
  await page.close();
});

// Made by hand and saved as xlsx by LibreOffice (the system's openpyxl predates rich text): runs
// of a bold word, a red italic one and a superscript, as shared strings.
const RUNS_FODS = `<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <style:style style:name="B" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="R" style:family="text"><style:text-properties fo:font-style="italic" fo:color="#ff0000"/></style:style>
 <style:style style:name="S" style:family="text"><style:text-properties style:text-position="super 58%"/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Runs">
<table:table-row><table:table-cell office:value-type="string"><text:p>Pay <text:span text:style-name="B">now</text:span></text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p><text:span text:style-name="R">Late</text:span> fee</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>m<text:span text:style-name="S">3</text:span></text:p></table:table-cell></table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
`;

testNeeding(missing)("an xlsx's formatting runs show on the grid while the cell keeps their text, and the PDF holds the whole text", async () => {
  const dir = join(suite.home, "runs");
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, "runs.fods"), RUNS_FODS);
  execFileSync("soffice", [`-env:UserInstallation=file://${join(dir, "profile")}`, "--headless", "--convert-to", "xlsx", "--outdir", dir, join(dir, "runs.fods")], {
    stdio: "ignore",
    timeout: 120_000,
  });
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openAndWait(page, join(dir, "runs.xlsx"));
  // Every text the grid draws in its cells from now on, with its font, colour and height.
  await page.evaluate(() => {
    const w = window as unknown as { drawn: [string, string, string, number][] };
    w.drawn = [];
    const fill = CanvasRenderingContext2D.prototype.fillText;
    CanvasRenderingContext2D.prototype.fillText = function (text: string, x: number, y: number, max?: number) {
      if (x > 48 && y > 26) w.drawn.push([text, this.font, String(this.fillStyle).toUpperCase(), y]);
      return max === undefined ? fill.call(this, text, x, y) : fill.call(this, text, x, y, max);
    };
  });
  const drawn = async (text: string) => (await page.evaluate(() => (window as unknown as { drawn: [string, string, string, number][] }).drawn)).filter(([t]) => t === text).at(-1);
  await clickCell(page, "B5");
  await expect.poll(() => drawn("now"), { timeout: 10_000 }).toBeDefined();
  // The canvas leaves a normal weight and slant out of its font.
  const bold = /^(italic )?(600|bold) /;
  expect((await drawn("Pay "))?.[1]).not.toMatch(bold);
  expect((await drawn("now"))?.[1]).toMatch(bold);
  expect((await drawn("Late"))?.slice(1, 3)).toEqual([expect.stringMatching(/^italic (?!600|bold)/), "#FF0000"]);
  expect((await drawn(" fee"))?.[1]).not.toMatch(/italic|600|bold/);
  // The superscript is smaller and raised over its base.
  const [base, sup] = [(await drawn("m"))!, (await drawn("3"))!];
  const px = (font: string) => Number(/(\d+)px/.exec(font)?.[1]);
  expect(px(sup[1])).toBeLessThan(px(base[1]));
  expect(sup[3]).toBeLessThan(base[3]);

  // An edited cell shows its own text, plain.
  await typeInto(page, "A1", "Pay later");
  await expect.poll(() => drawn("Pay later"), { timeout: 10_000 }).toBeDefined();

  const pdf = join(dir, "runs.pdf");
  await suite.host.control("/__velmora/test/dialog-answer", pdf);
  await page.keyboard.press("Control+Shift+s");
  await expect.poll(() => existsSync(pdf), { timeout: 20_000 }).toBe(true);
  const words = execFileSync("pdftotext", [pdf, "-"]).toString();
  for (const shown of ["Pay later", "Late fee", "m3"]) expect(words).toContain(shown);
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("a sheet's own name wins on its sheet, is listed with its sheet and keeps its scope through an edit and a save", { timeout: 180_000 }, async () => {
  const file = join(suite.home, "rates.xlsx");
  python(
    `
import sys, openpyxl
from openpyxl.workbook.defined_name import DefinedName
wb = openpyxl.Workbook(); s1 = wb.active; s1.title = "S1"; s2 = wb.create_sheet("S2")
s1["A1"] = "=Rate*10"; s2["A1"] = "=Rate*10"
wb.defined_names.append(DefinedName("Rate", attr_text="0.1"))
wb.defined_names.append(DefinedName("Rate", localSheetId=1, attr_text="0.5"))
wb.save(sys.argv[1])
`,
    file,
  );
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openAndWait(page, file);
  await clickCell(page, "A1");
  await expect.poll(() => resultPill(page), { timeout: 20_000 }).toBe("= 1");
  await page.click('[data-testid="calc-sheet-tab-1"]');
  await clickCell(page, "A1");
  await expect.poll(() => resultPill(page), { timeout: 20_000 }).toBe("= 5");
  await typeInto(page, "B1", "=Rate*100");
  await clickCell(page, "B1");
  await expect.poll(() => resultPill(page), { timeout: 20_000 }).toBe("= 50");

  await page.click('[data-testid="ribbon-tab-formulas"]');
  await page.click('[data-testid="calc-name-manager-btn"]');
  await expect.poll(() => page.locator('[data-testid="calc-defined-name-row"]').allTextContents()).toEqual(["Rate = 0.1", "S2Rate = 0.5"]);
  expect(await page.textContent('[data-testid="calc-defined-name-scope"]')).toBe("S2");
  await page.keyboard.press("Escape");
  await saveAndWait(page, file, "rates.xlsx");

  const names = python(
    `
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(sorted((d.name, -1 if d.localSheetId is None else int(d.localSheetId), d.attr_text) for d in wb.defined_names.definedName))
`,
    file,
  ).trim();
  expect(names).toBe("[('Rate', -1, '0.1'), ('Rate', 1, '0.5')]");
  const dir = join(suite.home, "lo-rates");
  mkdirSync(dir, { recursive: true });
  execFileSync("soffice", [`-env:UserInstallation=file://${join(dir, "profile")}`, "--headless", "--convert-to", "xlsx", "--outdir", dir, file], {
    stdio: "ignore",
    timeout: 120_000,
  });
  const values = python(
    `
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1], data_only=True)
print([wb["S1"]["A1"].value, wb["S2"]["A1"].value, wb["S2"]["B1"].value])
`,
    join(dir, "rates.xlsx"),
  ).trim();
  expect(values).toBe("[1, 5, 50]");
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("an xlsx's text centred across empty cells and text aligned to fill show so on the grid and stay so through a save", async () => {
  const file = join(suite.home, "aligned.xlsx");
  python(
    `
import sys, openpyxl
from openpyxl.styles import Alignment
wb = openpyxl.Workbook()
ws = wb.active
ws["A1"] = "across"
for ref in ("A1", "B1", "C1"):
    ws[ref].alignment = Alignment(horizontal="centerContinuous")
ws["B2"] = "middle"
ws["B2"].alignment = Alignment(horizontal="center")
ws["A3"] = "xy"
ws["A3"].alignment = Alignment(horizontal="fill")
wb.save(sys.argv[1])
`,
    file,
  );
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await page.evaluate(() => {
    const w = window as unknown as { drawn: [string, number, string][] };
    w.drawn = [];
    const fill = CanvasRenderingContext2D.prototype.fillText;
    CanvasRenderingContext2D.prototype.fillText = function (text: string, x: number, y: number, max?: number) {
      if (x > 48 && y > 26) w.drawn.push([text, x, this.textAlign]);
      return max === undefined ? fill.call(this, text, x, y) : fill.call(this, text, x, y, max);
    };
  });
  await openAndWait(page, file);
  const drawn = async (match: (text: string) => boolean) =>
    (await page.evaluate(() => (window as unknown as { drawn: [string, number, string][] }).drawn)).filter(([t]) => match(t)).at(-1);
  await expect.poll(() => drawn((t) => t === "across"), { timeout: 10_000 }).toBeDefined();
  // Centred over A to C, where B's own centred text stands (the columns are alike).
  const [across, middle] = [(await drawn((t) => t === "across"))!, (await drawn((t) => t === "middle"))!];
  expect(across[2]).toBe("center");
  expect(across[1]).toBeCloseTo(middle[1], 0);
  const filled = (await drawn((t) => /^(xy)+$/.test(t)))!;
  expect(filled[0].length).toBeGreaterThanOrEqual(8);

  await clickCell(page, "E5");
  await saveAndWait(page, file, "aligned.xlsx");
  const back = python(
    `
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
print(" ".join("%s:%s" % (ref, ws[ref].alignment.horizontal) for ref in ("A1", "B1", "C1", "B2", "A3")))
`,
    file,
  ).trim();
  expect(back).toBe("A1:centerContinuous B1:centerContinuous C1:centerContinuous B2:center A3:fill");
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("an xlsx sheet locked with a password keeps its lock through a save, and unlocked then locked again here asks for no password", async () => {
  const file = join(suite.home, "locked.xlsx");
  python(
    `
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws["A1"] = "locked"
ws.protection.sheet = True
ws.protection.password = "secret"
ws.protection.formatCells = False
wb.save(sys.argv[1])
`,
    file,
  );
  const lock = () =>
    python(
      `
import sys, openpyxl
p = openpyxl.load_workbook(sys.argv[1]).active.protection
print(bool(p.sheet), bool(p.password), p.formatCells)
`,
      file,
    ).trim();
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openAndWait(page, file);
  await page.waitForSelector('[data-testid="calc-protected-banner"]');
  await saveAndWait(page, file, "locked.xlsx");
  expect(lock()).toBe("True True False");

  await page.click('[data-testid="calc-unprotect-btn"]');
  await page.click('[data-testid="ribbon-tab-view"]');
  await page.click('[data-testid="calc-protect-btn"]');
  await page.waitForSelector('[data-testid="calc-protected-banner"]');
  await saveAndWait(page, file, "locked.xlsx");
  expect(lock()).toBe("True False True");
  expect(errors).toEqual([]);
  await page.close();
});
