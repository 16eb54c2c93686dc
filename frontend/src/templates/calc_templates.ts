// Workbooks: the blank workbook and the budget, KPI, invoice and project templates. Cached values are
// written by the builders and equal what the formulas give (two of them rounded).
import type {
  CellEntry,
  CellStyle,
  CellValue,
  ChartSpec,
  ConditionalRule,
  DataValidationRule,
  FormulaLocale,
  MergedRange,
  Sheet,
  Workbook,
} from "../model";
import { nowIso } from "../util/time";
import { metadataAt, metadataWithTimes, type MetadataFields } from "./shared";

function style(over: Partial<CellStyle>): CellStyle {
  return {
    bold: false,
    italic: false,
    underline: false,
    fontFamily: null,
    fontSizePt: 11,
    textColor: null,
    fillColor: null,
    hAlign: "left",
    vAlign: "middle",
    wrapText: false,
    borderAll: true,
    formatCode: null,
    ...over,
  };
}

/** A1 text to zero-based coordinates; the templates only use single letters. */
function at(ref: string): { row: number; col: number } {
  return { row: Number(ref.slice(1)) - 1, col: ref.charCodeAt(0) - 65 };
}

/** A cell given by what the user would type and its cached result. */
function cell(ref: string, content: string | number, cellStyle: CellStyle | null, cached?: string | number): CellEntry {
  const { row, col } = at(ref);
  const raw = typeof content === "number" ? String(content) : content;
  const isFormula = raw.startsWith("=");
  const result = isFormula ? cached : content;
  const value: CellValue =
    typeof result === "number" && Number.isFinite(result)
      ? { type: "number", v: result }
      : { type: "text", v: String(result ?? "") };
  return { row, col, raw, formula: isFormula ? raw : null, value, style: cellStyle === null ? null : { ...cellStyle } };
}

function range(startRow: number, startCol: number, endRow: number, endCol: number): MergedRange {
  return { startRow, startCol, endRow, endCol };
}

function chart(id: string, title: string, dataRange: string): ChartSpec {
  return { id, title, kind: "bar", dataRange, xPx: 0, yPx: 0, widthPx: 420, heightPx: 220 };
}

interface SheetParts {
  id: string;
  name: string;
  cells: CellEntry[];
  colWidths?: Record<string, number>;
  freezeRows?: number;
  freezeCols?: number;
  conditionalRules?: ConditionalRule[];
  charts?: ChartSpec[];
  dataValidations?: DataValidationRule[];
  tabColor?: string;
}

/** Keys in declaration order; `tabColor` only when the template sets one. */
function sheet(p: SheetParts): Sheet {
  const head = {
    id: p.id,
    name: p.name,
    cells: p.cells,
    colWidths: p.colWidths ?? {},
    rowHeights: {},
    merges: [],
    freezeRows: p.freezeRows ?? 0,
    freezeCols: p.freezeCols ?? 0,
    conditionalRules: p.conditionalRules ?? [],
    charts: p.charts ?? [],
    comments: {},
    dataValidations: p.dataValidations ?? [],
  };
  const tail = { protected: false, hiddenRows: [], hiddenCols: [] };
  return p.tabColor === undefined ? { ...head, ...tail } : { ...head, tabColor: p.tabColor, ...tail };
}

function workbook(
  metadata: Workbook["metadata"],
  locale: FormulaLocale,
  sheets: Sheet[],
  definedNames: Record<string, string> = {},
): Workbook {
  return { metadata, activeSheet: 0, formulaLocale: locale, sheets, definedNames, passthrough: [] };
}

function widths(list: number[]): Record<string, number> {
  const out: Record<string, number> = {};
  list.forEach((w, i) => (out[String(i)] = w));
  return out;
}

export function blankWorkbook(title = "Yeni Tablo", locale: FormulaLocale = "tr"): Workbook {
  const fields: MetadataFields = { title, language: locale };
  return workbook(metadataWithTimes(fields, nowIso(), nowIso()), locale, [
    sheet({ id: "sheet-1", name: locale === "tr" ? "Sayfa1" : "Sheet1", cells: [] }),
  ]);
}

export function budgetTemplate(locale: FormulaLocale = "tr"): Workbook {
  const header = style({ bold: true, textColor: "#FFFFFF", fillColor: "#0E6785", hAlign: "left" });
  const money = style({ hAlign: "right", formatCode: "₺#,##0.00" });
  const total = { ...money, bold: true, fillColor: "#E9F2F9", textColor: "#0F2238" };
  const totalLeft = { ...total, hAlign: "left" as const };
  const items: [string, number][] = [
    ["Sunucu & Altyapı", 18500],
    ["Tasarım & İkon", 9200],
    ["Test Cihazları", 14000],
    ["Pazarlama & Lansman", 22000],
  ];
  const cells: CellEntry[] = [
    cell("A1", "Harcama Kalemi", header),
    cell("B1", "Net Tutar", header),
    cell("C1", "KDV (%20)", header),
    cell("D1", "Genel Toplam", header),
    cell("E1", "Bütçe Durumu", header),
  ];
  items.forEach(([label, net], i) => {
    const r = i + 2;
    const vat = net * 0.2;
    const gross = net + vat;
    cells.push(
      cell(`A${r}`, label, null),
      cell(`B${r}`, net, money),
      cell(`C${r}`, `=B${r}*0.2`, money, vat),
      cell(`D${r}`, `=B${r}+C${r}`, money, gross),
      cell(`E${r}`, `=IF(D${r}>20000,"İncele","Normal")`, null, gross > 20000 ? "İncele" : "Normal"),
    );
  });
  cells.push(
    cell("A6", "TOPLAM", totalLeft),
    cell("B6", "=SUM(B2:B5)", total, 63700),
    cell("C6", "=SUM(C2:C5)", total, 12740),
    cell("D6", "=SUM(D2:D5)", total, 76440),
    cell("E6", "=AVERAGE(D2:D5)", total, 19110),
  );
  const base = blankWorkbook("Aylık Bütçe & KDV", locale);
  return {
    ...base,
    sheets: [
      sheet({
        id: "sheet-1",
        name: "Bütçe 2026",
        cells,
        colWidths: widths([190, 120, 120, 130, 135]),
        freezeRows: 1,
        charts: [chart("chart-budget", "Kalem Bazlı KDV Dahil Tutar", "A2:D6")],
      }),
    ],
  };
}

export function kpiTemplate(locale: FormulaLocale = "tr"): Workbook {
  const header = style({ bold: true, textColor: "#ffffff", fillColor: "#0e6785", hAlign: "left" });
  const money = style({ hAlign: "right", formatCode: "₺#,##0.00" });
  const percent = { ...money, formatCode: "0.0%" };
  const total = { ...money, bold: true, fillColor: "#e0f2fe" };
  const totalLeft = { ...total, hAlign: "left" as const, formatCode: null };
  const totalPercent = { ...total, formatCode: "0.0%" };
  const rows: [string, number, number, number, string][] = [
    ["Marmara", 250000, 286000, 1.144, "Üstün"],
    ["Ege", 160000, 172000, 1.075, "Hedefte"],
    ["İç Anadolu", 140000, 129500, 0.925, "Gelişmeli"],
    ["Akdeniz", 120000, 138000, 1.15, "Üstün"],
  ];
  const cells: CellEntry[] = ["Bölge", "Hedef (₺)", "Gerçekleşen", "Başarı %", "Performans"].map((text, i) =>
    cell(`${String.fromCharCode(65 + i)}1`, text, header),
  );
  rows.forEach(([region, target, actual, ratio, label], i) => {
    const r = i + 2;
    cells.push(
      cell(`A${r}`, region, null),
      cell(`B${r}`, target, money),
      cell(`C${r}`, actual, money),
      cell(`D${r}`, `=C${r}/B${r}`, percent, ratio),
      cell(`E${r}`, `=IFS(D${r}>=1.1,"Üstün",D${r}>=1,"Hedefte",TRUE,"Gelişmeli")`, null, label),
    );
  });
  cells.push(
    cell("A6", "TOPLAM", totalLeft),
    cell("B6", "=SUM(B2:B5)", total, 670000),
    cell("C6", "=SUM(C2:C5)", total, 725500),
    cell("D6", "=C6/B6", totalPercent, 1.0828),
    cell("E6", "=LARGE(C2:C5,1)", total, 286000),
  );
  const hit = range(1, 3, 4, 3);
  return workbook(
    metadataAt({
      title: "Satış & KPI Performans Paneli",
      subject: "Sales KPI Dashboard",
      keywords: "kpi, sales, excel",
      language: locale,
    }),
    locale,
    [
      sheet({
        id: "sheet-kpi-1",
        name: "KPI Özeti",
        cells,
        colWidths: widths([165, 130, 130, 115, 135]),
        freezeRows: 1,
        freezeCols: 1,
        conditionalRules: [
          {
            id: "cf-kpi-hit",
            range: { ...hit },
            operator: "gte",
            threshold: "1",
            threshold2: null,
            fillColor: "#bbf7d0",
            textColor: "#065f46",
          },
          {
            id: "cf-kpi-miss",
            range: { ...hit },
            operator: "lt",
            threshold: "1",
            threshold2: null,
            fillColor: "#fecaca",
            textColor: "#991b1b",
          },
        ],
        charts: [chart("cht-kpi-1", "Bölgesel Gerçekleşen Satış", "A2:C5")],
      }),
    ],
  );
}

export function invoiceTemplate(locale: FormulaLocale = "tr"): Workbook {
  const header = style({ bold: true, textColor: "#ffffff", fillColor: "#0e6785", hAlign: "left" });
  const money = style({ hAlign: "right", formatCode: "₺#,##0.00" });
  const total = { ...money, bold: true, textColor: "#0f172a", fillColor: "#e0f2fe" };
  const totalLabel = { ...total, hAlign: "left" as const, formatCode: null };
  const grandTotal = { ...header, hAlign: "right" as const, formatCode: "#,##0 ₺" };
  const items: [string, number, number, string][] = [
    ["Kurumsal Lisans Paketi", 10, 2400, "Onaylandı"],
    ["Kurulum & Entegrasyon", 1, 8500, "Onaylandı"],
    ["Ekip Eğitimi (Yerinde)", 2, 4200, "Beklemede"],
    ["Yıllık SLA Destek Paketi", 1, 6000, "Taslak"],
  ];
  const cells: CellEntry[] = ["Hizmet / Ürün Kalemi", "Adet", "Birim Fiyat", "Ara Toplam", "Durum (Açılır)"].map(
    (text, i) => cell(`${String.fromCharCode(65 + i)}1`, text, header),
  );
  items.forEach(([label, count, price, status], i) => {
    const r = i + 2;
    cells.push(
      cell(`A${r}`, label, null),
      cell(`B${r}`, count, null),
      cell(`C${r}`, price, money),
      cell(`D${r}`, `=B${r}*C${r}`, money, count * price),
      cell(`E${r}`, status, null),
    );
  });
  cells.push(
    cell("C6", "Ara Toplam", totalLabel),
    cell("D6", "=SUM(D2:D5)", total, 46900),
    cell("C7", "KDV (20%)", totalLabel),
    cell("D7", "=D6*KDV_ORANI", total, 9380),
    cell("C8", "GENEL TOPLAM", header),
    cell("D8", "=D6+D7", grandTotal, 56280),
  );
  return workbook(
    metadataAt({
      title: "Ticari Teklif & Fatura",
      subject: "Kurumsal Teklif ve KDV Hesaplama Tablosu",
      keywords: "fatura, teklif, kdv, veri doğrulama",
      language: "tr",
    }),
    locale,
    [
      sheet({
        id: "sheet-invoice",
        name: "Teklif Kalemleri",
        cells,
        colWidths: widths([210, 80, 120, 130, 130]),
        freezeRows: 1,
        dataValidations: [
          {
            id: "dv-invoice-status",
            range: range(1, 4, 4, 4),
            options: ["Onaylandı", "Beklemede", "Taslak", "İptal"],
          },
        ],
      }),
    ],
    { KDV_ORANI: "0.20" },
  );
}

export function projectTemplate(locale: FormulaLocale = "tr"): Workbook {
  const tr = locale === "tr";
  const [SUM, AVERAGE, IFERROR, SEP] = tr ? ["TOPLA", "ORTALAMA", "EĞERHATA", ";"] : ["SUM", "AVERAGE", "IFERROR", ","];
  const header = style({ bold: true, textColor: "#FFFFFF", fillColor: "#0D8A78", hAlign: "left" });
  const money = style({ hAlign: "right", formatCode: "₺#,##0" });
  const percent = { ...money, formatCode: "0.0%" };
  const total = { ...money, bold: true, fillColor: "#ECFDF5", textColor: "#065F46" };
  const totalLeft = { ...total, hAlign: "left" as const, formatCode: null };
  const totalPercent = { ...total, formatCode: "0.0%" };
  const records: [string, string, number, number, string][] = [
    ["Keşif & Analiz", "Ayşe K.", 45000, 42000, "Tamamlandı"],
    ["Mimari & Prototip", "Mehmet D.", 80000, 68000, "Devam Ediyor"],
    ["Çekirdek Geliştirme", "Zeynep A.", 160000, 96000, "Devam Ediyor"],
    ["QA & Güvenlik Testi", "Can T.", 55000, 12000, "Planlandı"],
  ];
  const cells: CellEntry[] = ["İş Paketi", "Sorumlu", "Plan Bütçe", "Harcanan", "Kullanım %", "Durum"].map((text, i) =>
    cell(`${String.fromCharCode(65 + i)}1`, text, header),
  );
  records.forEach(([pkg, owner, plan, spent, status], i) => {
    const r = i + 2;
    const usage = plan === 0 ? 0 : spent / plan;
    cells.push(
      cell(`A${r}`, pkg, null),
      cell(`B${r}`, owner, null),
      cell(`C${r}`, plan, money),
      cell(`D${r}`, spent, money),
      cell(`E${r}`, `=${IFERROR}(D${r}/C${r}${SEP}0)`, percent, usage),
      cell(`F${r}`, status, null),
    );
  });
  cells.push(
    cell("A6", "Toplam / Ort.", totalLeft),
    cell("C6", `=${SUM}(C2:C5)`, total, 340000),
    cell("D6", `=${SUM}(D2:D5)`, total, 218000),
    cell("E6", `=${AVERAGE}(E2:E5)`, totalPercent, 0.65),
  );
  return workbook(
    metadataAt({
      title: "Proje Takip & Bütçe Planı",
      subject: "İş Paketi ve Bütçe Kullanım Takibi",
      keywords: "proje, takip, bütçe, sprint",
      language: locale,
    }),
    locale,
    [
      sheet({
        id: "sheet-project-1",
        name: "Proje Planı",
        cells,
        colWidths: widths([190, 115, 120, 120, 110, 135]),
        freezeRows: 1,
        conditionalRules: [
          {
            id: "cf-proj-over",
            range: range(1, 4, 4, 4),
            operator: "gte",
            threshold: "0.85",
            threshold2: null,
            fillColor: "#fef3c7",
            textColor: "#92400e",
          },
        ],
        charts: [chart("chart-project", "İş Paketi Plan vs. Harcanan", "A2:D5")],
        dataValidations: [
          {
            id: "dv-proj-status",
            range: range(1, 5, 4, 5),
            options: ["Planlandı", "Devam Ediyor", "Tamamlandı", "Riskli"],
          },
        ],
        tabColor: "#0d8a78",
      }),
    ],
  );
}
