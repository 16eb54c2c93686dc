// A value shown under a number-format code: the front end's one formatter, written like the back
// end's so that the grid and the PDF show the same text (libs/velmora-formula/tests/data/
// number_formats.json drives the tests of both).
import type { FormulaLocale } from "../../model";
import { isDigitToken, parseCode, type Names, type ParsedCode, type Section } from "./number_code";
import { roundDecimal, roundHalfUp, roundHalfUpDecimal, roundSignificant, significantDigits, type Digits } from "./number_digits";
import { dateOfSerial } from "./serial_dates";

export interface FormattedText {
  text: string;
  /** "#RRGGBB" of a colour section, else "" */
  color: string;
}

const EN = {
  months: ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"],
  shortMonths: ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"],
  days: ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"],
  shortDays: ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"],
};
const TR = {
  months: ["Ocak", "Şubat", "Mart", "Nisan", "Mayıs", "Haziran", "Temmuz", "Ağustos", "Eylül", "Ekim", "Kasım", "Aralık"],
  shortMonths: ["Oca", "Şub", "Mar", "Nis", "May", "Haz", "Tem", "Ağu", "Eyl", "Eki", "Kas", "Ara"],
  days: ["Pazar", "Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi"],
  shortDays: ["Paz", "Pzt", "Sal", "Çar", "Per", "Cum", "Cmt"],
};

const GERMAN = {
  months: ["Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November", "Dezember"],
  shortMonths: ["Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"],
  days: ["Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"],
  shortDays: ["So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"],
};
const FRENCH = {
  months: ["janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre", "octobre", "novembre", "décembre"],
  shortMonths: ["janv.", "févr.", "mars", "avr.", "mai", "juin", "juil.", "août", "sept.", "oct.", "nov.", "déc."],
  days: ["dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"],
  shortDays: ["dim.", "lun.", "mar.", "mer.", "jeu.", "ven.", "sam."],
};
const ITALIAN = {
  months: ["gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "luglio", "agosto", "settembre", "ottobre", "novembre", "dicembre"],
  shortMonths: ["gen", "feb", "mar", "apr", "mag", "giu", "lug", "ago", "set", "ott", "nov", "dic"],
  days: ["domenica", "lunedì", "martedì", "mercoledì", "giovedì", "venerdì", "sabato"],
  shortDays: ["dom", "lun", "mar", "mer", "gio", "ven", "sab"],
};
const DUTCH = {
  months: ["januari", "februari", "maart", "april", "mei", "juni", "juli", "augustus", "september", "oktober", "november", "december"],
  shortMonths: ["jan", "feb", "mrt", "apr", "mei", "jun", "jul", "aug", "sep", "okt", "nov", "dec"],
  days: ["zondag", "maandag", "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag"],
  shortDays: ["zo", "ma", "di", "wo", "do", "vr", "za"],
};
const PORTUGUESE = {
  months: ["janeiro", "fevereiro", "março", "abril", "maio", "junho", "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"],
  shortMonths: ["jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"],
  days: ["domingo", "segunda-feira", "terça-feira", "quarta-feira", "quinta-feira", "sexta-feira", "sábado"],
  shortDays: ["dom", "seg", "ter", "qua", "qui", "sex", "sáb"],
};
// The names a code's locale tag asks for.
const TAGGED: Partial<Record<Names, typeof EN>> = { english: EN, turkish: TR, german: GERMAN, french: FRENCH, italian: ITALIAN, dutch: DUTCH, portuguese: PORTUGUESE };

interface Separators {
  decimal: string;
  group: string;
}

const padded = (v: number, width: number) => String(v).padStart(width, "0");

/** The most characters General ever shows, as the other spreadsheets do. */
export const GENERAL_WIDTH = 11;

/**
 * General: at most `width` characters (never more than 11), fixed when the number is at least
 * 0.0001 and its integer part fits, else in exponent form; a non-zero value never shows as 0.
 * The exponent form may still be wider than `width` when nothing narrower holds the number.
 */
/** General in the locale's decimal sign ("1234,5" in Turkish). */
export function localGeneral(v: number, locale: FormulaLocale, width: number = GENERAL_WIDTH): string {
  const text = generalNumber(v, width);
  return locale === "tr" ? text.replace(".", ",") : text;
}

export function generalNumber(v: number, width: number = GENERAL_WIDTH): string {
  if (!Number.isFinite(v)) return Number.isNaN(v) ? "NaN" : v > 0 ? "Infinity" : "-Infinity";
  if (v === 0) return "0";
  const w = Math.max(1, Math.min(width, GENERAL_WIDTH));
  const a = Math.abs(v);
  // Most cells hold a short number that shows as JavaScript writes it.
  if (a >= 1e-4 && a < 1e11) {
    const plain = String(v);
    if (plain.length <= w) return plain;
  }
  const sign = v < 0 ? "-" : "";
  const s = significantDigits(v);
  if (s.exponent > -5) {
    const room = w - sign.length - Math.max(1, s.exponent + 1);
    if (room >= 0) {
      const d = roundSignificant(s, room >= 2 ? room - 1 : 0);
      const fraction = d.fraction.replace(/0+$/, "");
      const text = sign + (d.integer || "0") + (fraction ? `.${fraction}` : "");
      if (text.length <= w && (d.integer !== "" || fraction !== "")) return text;
    }
  }
  let exponent = s.exponent;
  const expText = (e: number) => `E${e < 0 ? "-" : "+"}${String(Math.abs(e)).padStart(2, "0")}`;
  const room = w - sign.length - 1 - expText(exponent).length;
  const d = roundSignificant({ digits: s.digits, exponent: 0 }, room >= 2 ? room - 1 : 0);
  let integer = d.integer;
  let fraction = d.fraction;
  // 9.99… rounded up to 10: one more in the exponent, one digit less behind the point.
  if (integer.length > 1) {
    exponent += 1;
    fraction = (integer.slice(1) + fraction).slice(0, fraction.length);
    integer = integer.slice(0, 1);
  }
  fraction = fraction.replace(/0+$/, "");
  return sign + integer + (fraction ? `.${fraction}` : "") + expText(exponent);
}

// A last section holding @ is the text's own, in a code of two or three sections as in one of
// four ("0;@" shows -5 as -5, "0;-0;@" shows 0 as 0).
function textSection(p: ParsedCode): Section | null {
  const s = p.sections;
  if (s.length === 0 || (s.length < 4 && !s[s.length - 1].text)) return null;
  return s[s.length - 1];
}

function choose(p: ParsedCode, v: number): { section: Section; minus: boolean } | null {
  const s = p.sections;
  let n = Math.min(s.length, 3);
  if (n === s.length && n > 1 && s[n - 1].text) n--;
  for (let i = 0; i < n; i++) {
    const cond = s[i].condition;
    let takes: boolean;
    if (cond !== null) takes = holds(cond.op, cond.value, v);
    else if (i === 0) takes = n === 1 || (n === 2 ? v >= 0 : v > 0);
    else if (i === 1) takes = s[0].condition !== null && n === 2 ? true : v < 0;
    else takes = true;
    if (takes) {
      // The second section of a code without conditions is the negative numbers' own form, and
      // so is a section whose condition takes only negative numbers.
      const negativeForm =
        (i === 1 && s[0].condition === null && cond === null) ||
        (cond !== null && ((cond.op === "<" && cond.value <= 0) || (cond.op === "<=" && cond.value < 0)));
      return { section: s[i], minus: v < 0 && !negativeForm && s[i].placeholders };
    }
  }
  return null;
}

function holds(op: string, value: number, v: number): boolean {
  switch (op) {
    case "<": return v < value;
    case "<=": return v <= value;
    case ">": return v > value;
    case ">=": return v >= value;
    case "=": return v === value;
    default: return v !== value;
  }
}

function writeNumber(sec: Section, seps: Separators, x: number, minus: boolean): string {
  for (let i = 0; i < sec.percent; i++) x *= 100;
  for (let i = 0; i < sec.scale; i++) x /= 1000;
  let body = "";
  let zero = true;
  if (!sec.placeholders) {
    for (const t of sec.tokens) {
      if (t.kind === "literal") body += t.text;
      else if (t.kind === "percent") body += "%";
      else if (t.kind === "point") body += seps.decimal;
    }
    zero = x === 0;
  } else if (sec.exponent) {
    [body, zero] = exponent(sec, seps, x);
  } else if (sec.fraction) {
    [body, zero] = fraction(sec, seps, x);
  } else {
    const d = roundDecimal(x, sec.decimals);
    zero = d.integer === "" && !/[1-9]/.test(d.fraction);
    body = fixed(sec, seps, d, sec.tokens.length, x);
  }
  return minus && !zero ? "-" + body : body;
}

// The tokens from 0 to `end` with the given integer and fraction digits.
function fixed(sec: Section, seps: Separators, d: Digits, end: number, x: number): string {
  const t = sec.tokens;
  let point = end;
  for (let i = 0; i < end; i++) {
    if (t[i].kind === "point") {
      point = i;
      break;
    }
  }
  const ints: number[] = [];
  for (let i = 0; i < point; i++) if (isDigitToken(t[i].kind)) ints.push(i);
  const I = d.integer;
  const n = ints.length;
  // What each integer placeholder shows: its digit, the digits beyond the placeholders (the
  // first one), or its fill.
  const shown: string[] = [];
  let digitChars = 0;
  for (let j = 0; j < n; j++) {
    const idx = I.length - (n - j);
    let s: string;
    if (j === 0 && I.length > n) s = I.slice(0, I.length - n + 1);
    else if (idx >= 0) s = I[idx];
    else s = t[ints[j]].kind === "zero" ? "0" : t[ints[j]].kind === "question" ? " " : "";
    shown.push(s);
    for (const c of s) if (c >= "0" && c <= "9") digitChars++;
  }
  let lead = ""; // integer digits of a code with no integer placeholder (".00")
  if (n === 0 && I !== "" && point < end) {
    lead = I;
    digitChars = I.length;
  }
  // Fraction placeholders, with trailing zeros dropped under # and blanked under ?.
  const fracs: number[] = [];
  for (let i = point + 1; i < end; i++) if (isDigitToken(t[i].kind)) fracs.push(i);
  const fracShown = fracs.map((_, k) => d.fraction[k]);
  for (let k = fracs.length - 1; k >= 0; k--) {
    const kind = t[fracs[k]].kind;
    if (d.fraction[k] !== "0" || kind === "zero") break;
    fracShown[k] = kind === "question" ? " " : "";
  }

  let out = "";
  let emitted = 0;
  const emitDigits = (s: string) => {
    for (const c of s) {
      out += c;
      if (c < "0" || c > "9" || !sec.grouping) continue;
      emitted++;
      const remaining = digitChars - emitted;
      if (remaining > 0 && remaining % 3 === 0) out += seps.group;
    }
  };
  let intK = 0;
  let fracK = 0;
  for (let i = 0; i < end; i++) {
    const tok = t[i];
    switch (tok.kind) {
      case "literal":
        out += tok.text;
        break;
      case "percent":
        out += "%";
        break;
      case "point":
        if (i === point) {
          emitDigits(lead);
          out += seps.decimal;
        }
        break;
      case "general":
        out += generalNumber(x).replace(".", seps.decimal);
        break;
      case "zero":
      case "hash":
      case "question":
        if (i < point) emitDigits(shown[intK++]);
        else out += fracShown[fracK++];
        break;
      default:
        break;
    }
  }
  return out;
}

function exponent(sec: Section, seps: Separators, x: number): [string, boolean] {
  const t = sec.tokens;
  let at = 0;
  while (t[at].kind !== "exponent") at++;
  let point = at;
  let ints = 0;
  let hash = false;
  for (let i = 0; i < at; i++) {
    if (t[i].kind === "point" && point === at) point = i;
    if (i < point && isDigitToken(t[i].kind)) {
      ints++;
      hash = hash || t[i].kind === "hash";
    }
  }
  // A code like ##0.0E+0 shows exponents in steps of its integer placeholders.
  const step = hash && ints > 1 ? ints : 1;
  const width = Math.max(1, ints);
  let m: Digits = { integer: "", fraction: "0".repeat(sec.decimals) };
  let e = 0;
  if (x !== 0) {
    const s = significantDigits(x);
    e = step > 1 ? Math.floor(s.exponent / step) * step : s.exponent - (width - 1);
    for (let tries = 0; tries < 2; tries++) {
      m = roundSignificant({ digits: s.digits, exponent: s.exponent - e }, sec.decimals);
      if (m.integer.length <= (step > 1 ? step : width)) break;
      e += step;
    }
  }
  const zero = m.integer === "" && !/[1-9]/.test(m.fraction);
  let out = fixed(sec, seps, m, at, x);
  let zeros = 0;
  let i = at + 1;
  for (; i < t.length && isDigitToken(t[i].kind); i++) if (t[i].kind === "zero") zeros++;
  out += t[at].text;
  if (e < 0) out += "-";
  else if (t[at].flag) out += "+";
  out += padded(Math.abs(e), zeros);
  for (; i < t.length; i++) {
    if (t[i].kind === "literal") out += t[i].text;
    else if (t[i].kind === "percent") out += "%";
  }
  return [out, zero];
}

function fraction(sec: Section, seps: Separators, x: number): [string, boolean] {
  const t = sec.tokens;
  let slash = 0;
  while (t[slash].kind !== "slash") slash++;
  let numBegin = slash;
  while (numBegin > 0 && isDigitToken(t[numBegin - 1].kind)) numBegin--;
  const ints: number[] = [];
  for (let i = 0; i < numBegin; i++) if (isDigitToken(t[i].kind)) ints.push(i);
  let denEnd = slash + 1;
  while (denEnd < t.length && isDigitToken(t[denEnd].kind)) denEnd++;
  const denPlaces = denEnd - slash - 1;
  let fixedDen = 0;
  let denRest = "";
  if (denPlaces === 0) {
    const lit = t[slash + 1].text;
    let k = 0;
    while (k < lit.length && lit[k] >= "0" && lit[k] <= "9" && k < 6) fixedDen = fixedDen * 10 + Number(lit[k++]);
    denRest = lit.slice(k);
  }

  const whole = ints.length > 0;
  let ip = whole ? Math.floor(x) : 0;
  const f = x - ip;
  let num = 0;
  let den = 1;
  if (fixedDen > 0) {
    den = fixedDen;
    num = roundHalfUp(f * den);
  } else {
    const maxDen = Math.pow(10, Math.min(denPlaces, 4)) - 1;
    let best = 2;
    for (let dd = 1; dd <= maxDen; dd++) {
      const nn = roundHalfUp(f * dd);
      const err = Math.abs(f - nn / dd);
      if (err < best) [best, num, den] = [err, nn, dd];
    }
  }
  if (whole && num === den) [ip, num] = [ip + 1, 0];
  const blank = whole && num === 0;
  const zero = ip === 0 && num === 0;

  let out = "";
  if (whole) {
    const intOnly: Section = { ...sec, tokens: t.slice(0, numBegin).map((x) => ({ ...x })) };
    if (blank && ip === 0) intOnly.tokens[ints[ints.length - 1]].kind = "zero";
    out += fixed(intOnly, seps, { integer: ip > 0 ? roundDecimal(ip, 0).integer : "", fraction: "" }, intOnly.tokens.length, ip);
  } else {
    for (let i = 0; i < numBegin; i++) out += t[i].kind === "literal" ? t[i].text : t[i].kind === "percent" ? "%" : "";
  }
  const placed = (from: number, to: number, digits: string, right: boolean) => {
    const places = to - from;
    let s = right ? "" : digits;
    for (let k = digits.length; k < places; k++) {
      const kind = t[right ? to - 1 - k : from + k].kind;
      const fill = blank ? (kind === "question" ? " " : "") : kind === "zero" ? "0" : kind === "question" ? " " : "";
      s = right ? fill + s : s + fill;
    }
    return right ? s + digits : s;
  };
  const numText = blank ? "" : roundDecimal(num, 0).integer;
  out += placed(numBegin, slash, numText === "" && !blank ? "0" : numText, true);
  out += blank ? " " : "/";
  if (denPlaces > 0) {
    // Zeros pad a denominator in front (1/02), as they pad any number; question marks after it.
    const zeroPadded = t.slice(slash + 1, denEnd).some((x) => x.kind === "zero");
    out += placed(slash + 1, denEnd, blank ? "" : roundDecimal(den, 0).integer, zeroPadded);
  } else {
    const denText = roundDecimal(fixedDen, 0).integer;
    out += blank ? " ".repeat(denText.length) : denText;
    out += denRest;
  }
  for (let i = denPlaces > 0 ? denEnd : slash + 2; i < t.length; i++) out += t[i].kind === "literal" ? t[i].text : t[i].kind === "percent" ? "%" : "";
  return [out, zero];
}

function writeDate(sec: Section, v: number, p: ParsedCode, locale: FormulaLocale, seps: Separators): string {
  if (v < 0 && sec.clockOnly) v = ((v % 1) + 1) % 1;
  if (!(v >= 0) || v >= 2_958_466) return generalNumber(v);
  const scale = Math.pow(10, sec.secondDigits);
  const perDay = 86400 * scale;
  const units = roundHalfUpDecimal(v * perDay);
  const day = Math.floor(units / perDay);
  const civil = dateOfSerial(day);
  if (civil === null) return generalNumber(v);
  const secondsTotal = Math.floor(units / scale);
  const sub = units - secondsTotal * scale;
  const ofDay = secondsTotal - day * 86400;
  const hour = Math.floor(ofDay / 3600);
  const minute = Math.floor(ofDay / 60) % 60;
  const second = ofDay % 60;
  const names = TAGGED[p.names] ?? (locale === "tr" ? TR : EN);
  let out = "";
  for (const t of sec.tokens) {
    switch (t.kind) {
      case "literal":
        out += t.text;
        break;
      case "year":
        out += t.n <= 2 ? padded(civil.y % 100, 2) : padded(civil.y, 4);
        break;
      case "month":
        if (t.n <= 2) out += padded(civil.m, t.n);
        else if (t.n === 3) out += names.shortMonths[civil.m - 1];
        else if (t.n === 5) out += String.fromCodePoint(names.months[civil.m - 1].codePointAt(0)!);
        else out += names.months[civil.m - 1];
        break;
      case "day":
        if (t.n <= 2) out += padded(civil.d, t.n);
        else if (t.n === 3) out += names.shortDays[civil.weekday];
        else out += names.days[civil.weekday];
        break;
      case "hour":
        out += padded(sec.twelveHour ? ((hour + 11) % 12) + 1 : hour, Math.min(t.n, 2));
        break;
      case "minute":
        out += padded(minute, Math.min(t.n, 2));
        break;
      case "second":
        out += padded(second, Math.min(t.n, 2));
        break;
      case "elapsedHour":
        out += padded(Math.floor(secondsTotal / 3600), t.n);
        break;
      case "elapsedMinute":
        out += padded(Math.floor(secondsTotal / 60), t.n);
        break;
      case "elapsedSecond":
        out += padded(secondsTotal, t.n);
        break;
      case "subSecond":
        out += seps.decimal + padded(sub, sec.secondDigits).slice(0, t.n);
        break;
      case "ampm":
        out += t.flag ? (hour < 12 ? "A" : "P") : hour < 12 ? "AM" : "PM";
        break;
      default:
        break;
    }
  }
  return out;
}

/** A code read once and used for many values; null when the code is no format. */
export class NumberFormat {
  private constructor(private readonly parsed: ParsedCode) {}

  static parse(code: string): NumberFormat | null {
    const parsed = parseCode(code);
    return parsed === null ? null : new NumberFormat(parsed);
  }

  isGeneral(): boolean {
    return this.parsed.general;
  }

  isDate(): boolean {
    return !this.parsed.general && this.parsed.sections[0].date;
  }

  /**
   * The value under the code. `onScreen`: as the grid shows it to a reader of the locale, the
   * code's point and comma standing for the locale's decimal and group signs (General too) as the
   * other spreadsheets show them, unless a money sign of the code decides; otherwise as TEXT()
   * and files write it, the locale deciding only for a code that names a language.
   */
  format(value: number, locale: FormulaLocale, onScreen = false): FormattedText {
    const p = this.parsed;
    const general = () => ({ text: onScreen ? localGeneral(value, locale) : generalNumber(value), color: "" });
    if (p.general || !Number.isFinite(value)) return general();
    // A code of a text section alone ("@") has no form for numbers: they show as General.
    if (p.sections.length === 1 && p.sections[0].text) return general();
    const c = choose(p, value);
    if (c === null) return general();
    const readers = p.localeSeparators || (onScreen && !p.moneySeparators);
    const comma = readers ? locale === "tr" : p.commaDecimal;
    const seps: Separators = comma ? { decimal: ",", group: "." } : { decimal: ".", group: "," };
    const text = c.section.date ? writeDate(c.section, value, p, locale, seps) : writeNumber(c.section, seps, Math.abs(value), c.minus);
    return { text, color: c.section.color };
  }

  /** A text through the text section (the fourth, or a last one holding @); otherwise unchanged. */
  formatText(text: string): FormattedText {
    const sec = textSection(this.parsed);
    if (sec === null) return { text, color: "" };
    let out = "";
    for (const t of sec.tokens) {
      if (t.kind === "at") out += text;
      else if (t.kind === "literal") out += t.text;
    }
    return { text: out, color: sec.color };
  }
}

/**
 * A number shown as General (no code, "General" or a code that is no format) in fewer characters
 * than `shown` (exponent form, fewer decimals) for which `fits` holds, the widest first; null under
 * a format of its own or when nothing fits. The grid and the workbook's PDF narrow alike.
 */
export function narrowGeneral(value: number, code: string | null, shown: string, fits: (text: string) => boolean, locale: FormulaLocale = "en"): string | null {
  const format = code === null ? null : numberFormatOf(code);
  if (format !== null && !format.isGeneral()) return null;
  for (let width = Math.min(shown.length, GENERAL_WIDTH) - 1; width >= 1; width--) {
    const narrower = localGeneral(value, locale, width);
    if (narrower.length <= width && fits(narrower)) return narrower;
  }
  return null;
}

// Every cell drawn reads its code again; a workbook uses only a handful of codes.
const cache = new Map<string, NumberFormat | null>();

/** The code read once per page life (a bounded cache). */
export function numberFormatOf(code: string): NumberFormat | null {
  let f = cache.get(code);
  if (f === undefined) {
    if (cache.size >= 512) cache.clear();
    f = NumberFormat.parse(code);
    cache.set(code, f);
  }
  return f;
}
