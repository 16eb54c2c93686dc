// Function-name suggestions while a formula is typed, from a fixed table of common functions, in the
// workbook's formula language.
import type { FormulaLocale } from "../../model";

export interface FormulaHelpEntry {
  en: string;
  tr: string;
  sigEn: string;
  sigTr: string;
  descEn: string;
  descTr: string;
}

const row = (en: string, tr: string, sigEn: string, sigTr: string, descEn: string, descTr: string): FormulaHelpEntry => ({ en, tr, sigEn, sigTr, descEn, descTr });

export const formulaHelpTable: readonly FormulaHelpEntry[] = [
  row("SUM", "TOPLA", "SUM(range)", "TOPLA(aralık)", "Adds all numbers in range", "Aralıktaki sayıları toplar"),
  row("AVERAGE", "ORTALAMA", "AVERAGE(range)", "ORTALAMA(aralık)", "Arithmetic mean", "Aritmetik ortalama alır"),
  row("IF", "EĞER", "IF(cond, yes, no)", "EĞER(koşul; evet; hayır)", "Conditional branch", "Koşullu değer döndürür"),
  row("IFERROR", "EĞERHATA", "IFERROR(val, fallback)", "EĞERHATA(değer; yedek)", "Fallback on error", "Hata durumunda yedek değer"),
  row("VLOOKUP", "DÜŞEYARA", "VLOOKUP(key, table, col, FALSE)", "DÜŞEYARA(anahtar; tablo; sütun; YANLIŞ)", "Vertical table lookup", "Dikey tabloda arama"),
  row("XLOOKUP", "ÇAPRAZARA", "XLOOKUP(key, lookup, ret)", "ÇAPRAZARA(anahtar; ara; döndür)", "Modern exact lookup", "Modern çapraz arama"),
  row("INDEX", "İNDİS", "INDEX(range, row, col)", "İNDİS(aralık; satır; sütun)", "Returns value by position", "Konuma göre değer getirir"),
  row("MATCH", "KAÇINCI", "MATCH(val, range, 0)", "KAÇINCI(değer; aralık; 0)", "Position of match", "Eşleşen sırayı döndürür"),
  row("SUMIF", "ETOPLA", "SUMIF(range, crit, sum_range)", "ETOPLA(aralık; ölçüt; toplam)", "Conditional sum", "Koşullu toplama"),
  row("SUMIFS", "ÇOKETOPLA", "SUMIFS(sum, r1, c1)", "ÇOKETOPLA(toplam; a1; ö1)", "Multi-criteria sum", "Çok ölçütlü toplama"),
  row("COUNTIF", "EĞERSAY", "COUNTIF(range, crit)", "EĞERSAY(aralık; ölçüt)", "Conditional count", "Koşullu sayma"),
  row("MIN", "MİN", "MIN(range)", "MİN(aralık)", "Minimum value", "En küçük değer"),
  row("MAX", "MAK", "MAX(range)", "MAK(aralık)", "Maximum value", "En büyük değer"),
  row("ROUND", "YUVARLA", "ROUND(num, digits)", "YUVARLA(sayı; hane)", "Rounds to digits", "Belirtilen haneye yuvarlar"),
  row("CONCAT", "BİRLEŞTİR", "CONCAT(a, b)", "BİRLEŞTİR(a; b)", "Joins text", "Metinleri birleştirir"),
  row("TODAY", "BUGÜN", "TODAY()", "BUGÜN()", "Current date serial", "Bugünün tarihi"),
  row("PMT", "DEVRESEL_ÖDEME", "PMT(rate, nper, pv)", "DEVRESEL_ÖDEME(faiz; vade; anapara)", "Loan periodic payment", "Kredi taksit hesabı"),
  row("NPV", "NBD", "NPV(rate, flows)", "NBD(oran; akışlar)", "Net present value", "Net bugünkü değer"),
  row("ROW", "SATIR", "ROW([ref])", "SATIR([başvuru])", "Row number of cell", "Hücrenin satır numarası"),
  row("COLUMN", "SÜTUN", "COLUMN([ref])", "SÜTUN([başvuru])", "Column number of cell", "Hücrenin sütun numarası"),
  row("ADDRESS", "ADRES", "ADDRESS(row, col)", "ADRES(satır; sütun)", "Build A1 address text", "Satır ve sütundan adres üret"),
  row("INDIRECT", "DOLAYLI", "INDIRECT(ref_text)", "DOLAYLI(metin_başvuru)", "Evaluate dynamic cell ref", "Metinden dinamik hücre oku"),
  row("CUMIPMT", "TOPÖDENENFAİZ", "CUMIPMT(rate, nper, pv, start, end, 0)", "TOPÖDENENFAİZ(faiz; vade; anapara; baş; bit; 0)", "Cumulative interest paid", "Dönemler arası toplam faiz"),
  row("CUMPRINC", "TOPANAPARA", "CUMPRINC(rate, nper, pv, start, end, 0)", "TOPANAPARA(faiz; vade; anapara; baş; bit; 0)", "Cumulative principal paid", "Dönemler arası toplam anapara"),
];

export interface FormulaSuggestion {
  name: string;
  signature: string;
  desc: string;
}

/** The identifier being typed at the end of a text: letters (Turkish ones too) and "_". */
const TRAILING_WORD = /[A-Za-zÇĞİÖŞÜçğıöşü_]+$/;

export function formulaSuggestions(text: string, locale: FormulaLocale | string | undefined): FormulaSuggestion[] {
  const t = text.trim();
  if (!t.startsWith("=")) return [];
  const m = TRAILING_WORD.exec(t);
  if (!m) return [];
  const tr = locale === "tr";
  const word = tr ? m[0].toLocaleUpperCase("tr-TR") : m[0].toUpperCase();
  const out: FormulaSuggestion[] = [];
  for (const e of formulaHelpTable) {
    const name = tr ? e.tr : e.en;
    if (!name.startsWith(word) && !e.en.startsWith(word)) continue;
    out.push(tr ? { name: e.tr, signature: e.sigTr, desc: e.descTr } : { name: e.en, signature: e.sigEn, desc: e.descEn });
    if (out.length === 6) break;
  }
  return out;
}

/** The text with its trailing identifier replaced by the suggestion's name and "(". */
export function acceptSuggestion(text: string, name: string): string {
  const m = TRAILING_WORD.exec(text);
  return `${m ? text.slice(0, m.index) : text}${name}(`;
}
