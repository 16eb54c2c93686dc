// The back ends word their open warnings in Turkish; each known one is shown in the interface
// language, anything else as it came.

type Translate = (key: string, values: Record<string, unknown>) => string;

/** First matching row wins; the pattern's first group is the value the text carries. */
const WARNINGS: readonly [RegExp, string, string][] = [
  [/^(\d+) formül bu programda hesaplanamıyor/, "app.keptFormulasWarning", "count"],
  [/^Dosyanın sayfa ağacı bozuktu ve onarıldı: okunabilen (\d+) sayfa açıldı/, "app.repairedPageTreeWarning", "count"],
  [/^Grafik sayfa(?:sı|ları) açılamadı, kaydedilen dosyada yer almayacak: (.*)$/s, "app.droppedChartSheetsWarning", "names"],
  [/^(\d+) dizi formülünün alanı geçersiz/, "app.plainArrayFormulasWarning", "count"],
  [/^(\d+) filtre ya da gruplama okunamadı/, "app.leftOutStructureWarning", "count"],
  [/^(\d+) dipnot başvurusunun notu dosyada yok/, "app.missingNotesWarning", "count"],
  [/^(\d+) paragrafın liste tanımı dosyada yok/, "app.missingListsWarning", "count"],
  [/^(\d+) değişiklik işaretinin kaydı dosyada yok/, "app.missingChangesWarning", "count"],
  [/^(\d+) paragraf ya da tablonun stili dosyada çözülemedi/, "app.unresolvedStylesWarning", "count"],
  [/^(\d+) dolgu, madde imi resmi ya da tablo stili dosyada bulunamadı/, "app.unresolvedLooksWarning", "count"],
];

export function openWarningText(warning: string, t: Translate): string {
  for (const [pattern, key, field] of WARNINGS) {
    const m = pattern.exec(warning);
    if (m !== null) return t(key, { [field]: field === "count" ? Number(m[1]) : m[1] });
  }
  return warning;
}
