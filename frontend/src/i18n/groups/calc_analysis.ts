import type { TextGroup } from "../types";

// [English, Turkish]. Texts of the spreadsheet's analysis tools; part of the calc group.
export const calcAnalysis: TextGroup = {
  // AutoSum and formula columns
  autoSum: ["AutoSum", "Otomatik Toplam"],
  totalRow: ["Total Row", "Toplam Satırı"],
  totalRowLabel: ["Total", "Toplam"],
  totalRowEmpty: ["Need at least one numeric column to append a Total Row", "Toplam satırı eklemek için en az bir sayısal sütun gerekir"],
  totalRowAdded: ["Appended Total Row across {{count}} numeric column(s)", "{{count}} sayısal sütun için Toplam Satırı eklendi"],
  runningTotal: ["Running Total", "Kümülatif Toplam"],
  runningTotalCol: ["Running Total", "Kümülatif"],
  runningTotalEmpty: ["Select a numeric column to insert a Running Total", "Kümülatif toplam için sayısal bir sütun seçin"],
  runningTotalDone: ["Inserted live Running Total column across {{count}} row(s)", "{{count}} satır için dinamik Kümülatif Toplam sütunu eklendi"],
  sharePercent: ["% Share", "% Pay"],
  sharePercentCol: ["% Share", "% Pay"],
  sharePercentEmpty: ["Select a numeric column to insert a % Share column", "% Pay sütunu eklemek için sayısal bir sütun seçin"],
  sharePercentDone: ["Inserted live % Share column across {{count}} row(s)", "{{count}} satır için dinamik % Pay sütunu eklendi"],
  pctChange: ["% Change", "% Değişim"],
  pctChangeCol: ["% Change", "% Değişim"],
  pctChangeEmpty: ["Need at least 2 numeric rows to insert a % Change column", "% Değişim sütunu için en az 2 sayısal satır gerekir"],
  pctChangeDone: ["Inserted live % Change column across {{count}} row(s)", "{{count}} satır için canlı % Değişim formülü eklendi"],
  // Subtotals
  subtotalTitle: ["Subtotals", "Alt Toplamlar"],
  subtotalGroupCol: ["At each change in (Group Column)", "Her değişiklikte (Grup Sütunu)"],
  subtotalFnLabel: ["Use function", "Kullanılacak işlev"],
  subtotalValCol: ["Add subtotal to (Value Column)", "Alt toplam eklenecek (Değer Sütunu)"],
  subtotalHint: [
    "Inserts live SUBTOTAL formulas at each category boundary plus a Grand Total (nested subtotals are never double-counted).",
    "Her kategori geçişinde canlı ALTTOPLAM formülü ve en altta çift sayma korumalı Genel Alt Toplam satırı ekler.",
  ],
  subtotalRemoveAll: ["Remove All", "Tümünü Kaldır"],
  subtotalApplied: ["Inserted {{count}} subtotal row(s)", "{{count}} adet alt toplam satırı eklendi"],
  subtotalRemoved: ["Removed {{count}} subtotal row(s)", "{{count}} adet alt toplam satırı kaldırıldı"],
  // Column statistics
  colStats: ["Column Stats", "Sütun Özeti"],
  colStatsTitle: ["Quick Column Analytics", "Hızlı Sütun İstatistikleri"],
  statsFilled: ["Filled", "Dolu Hücre"],
  statsUnique: ["Unique", "Benzersiz"],
  statsEmpty: ["Empty", "Boş Hücre"],
  statsSum: ["Sum", "Toplam"],
  statsMean: ["Mean", "Ortalama"],
  statsMedian: ["Median", "Medyan"],
  statsMin: ["Min", "En Küçük"],
  statsMax: ["Max", "En Büyük"],
  statsStdDev: ["Std Dev", "Std. Sapma"],
  statsTopValues: ["Top Value Frequencies (Top 5)", "En Sık Değerler (İlk 5)"],
  statsNoData: ["No values found in this column.", "Bu sütunda analiz edilecek veri bulunamadı."],
};
