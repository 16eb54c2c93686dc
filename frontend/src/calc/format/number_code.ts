// A number-format code read into sections of tokens, with what each section needs to know about
// its digits worked out once. The back end reads codes the same way.

export type Tok =
  | "literal"
  | "zero"
  | "hash"
  | "question"
  | "point"
  | "comma"
  | "percent"
  | "exponent"
  | "slash"
  | "at"
  | "general"
  | "year"
  | "month"
  | "minute"
  | "day"
  | "hour"
  | "second"
  | "elapsedHour"
  | "elapsedMinute"
  | "elapsedSecond"
  | "ampm"
  | "subSecond";

export interface Token {
  kind: Tok;
  /** letters of a date part, digits of a sub-second */
  n: number;
  /** exponent: shows + for positive exponents; ampm: A/P rather than AM/PM */
  flag: boolean;
  text: string;
}

export type CondOp = "<" | "<=" | ">" | ">=" | "=" | "<>";

export interface Condition {
  op: CondOp;
  value: number;
}

export interface Section {
  tokens: Token[];
  color: string;
  condition: Condition | null;
  date: boolean;
  text: boolean;
  percent: number;
  scale: number;
  grouping: boolean;
  decimals: number;
  exponent: boolean;
  fraction: boolean;
  placeholders: boolean;
  secondDigits: number;
  clockOnly: boolean;
  twelveHour: boolean;
}

export type Names = "byLocale" | "english" | "turkish" | "german" | "french" | "italian" | "dutch" | "portuguese";

export interface ParsedCode {
  sections: Section[];
  general: boolean;
  commaDecimal: boolean;
  /** A [$sym-lcid] tag picks the symbol and its place; the amount keeps the reader's separators. */
  localeSeparators?: boolean;
  /** A money sign in the code decides the separators (`commaDecimal`) as its users write amounts; otherwise the reader's. */
  moneySeparators?: boolean;
  names: Names;
}

const tok = (kind: Tok, n = 1, flag = false, text = ""): Token => ({ kind, n, flag, text });

// The 56 colours a [ColorN] section names.
const PALETTE = [
  "#000000", "#FFFFFF", "#FF0000", "#00FF00", "#0000FF", "#FFFF00", "#FF00FF", "#00FFFF",
  "#800000", "#008000", "#000080", "#808000", "#800080", "#008080", "#C0C0C0", "#808080",
  "#9999FF", "#993366", "#FFFFCC", "#CCFFFF", "#660066", "#FF8080", "#0066CC", "#CCCCFF",
  "#000080", "#FF00FF", "#FFFF00", "#00FFFF", "#800080", "#800000", "#008080", "#0000FF",
  "#00CCFF", "#CCFFFF", "#CCFFCC", "#FFFF99", "#99CCFF", "#FF99CC", "#CC99FF", "#FFCC99",
  "#3366FF", "#33CCCC", "#99CC00", "#FFCC00", "#FF9900", "#FF6600", "#666699", "#969696",
  "#003366", "#339966", "#003300", "#333300", "#993300", "#993366", "#333399", "#333333",
];

const COLORS: Record<string, string> = {
  black: "#000000",
  white: "#FFFFFF",
  red: "#FF0000",
  green: "#00FF00",
  blue: "#0000FF",
  yellow: "#FFFF00",
  magenta: "#FF00FF",
  cyan: "#00FFFF",
};

function colorOf(name: string): string | null {
  const lower = name.toLowerCase();
  if (lower in COLORS) return COLORS[lower];
  const m = /^color(\d+)$/.exec(lower);
  if (m !== null) {
    const n = Number(m[1]);
    if (n >= 1 && n <= 56) return PALETTE[n - 1];
  }
  return null;
}

// Primary languages of the lcids whose numbers read 1.234,50.
const COMMA_LANGUAGES = new Set([0x05, 0x06, 0x07, 0x08, 0x0a, 0x0b, 0x0c, 0x0e, 0x10, 0x13, 0x14, 0x15, 0x16, 0x19, 0x1d, 0x1f, 0x21]);
const POINT_LANGUAGES = new Set([0x09, 0x11, 0x04, 0x12]);

function readLcid(hex: string): { commaDecimal: boolean; names: Names } | null {
  if (!/^[0-9a-fA-F]+$/.test(hex)) return null;
  const language = parseInt(hex, 16) & 0x3ff;
  if (language === 0x1f) return { commaDecimal: true, names: "turkish" };
  if (language === 0x07) return { commaDecimal: true, names: "german" };
  if (language === 0x0c) return { commaDecimal: true, names: "french" };
  if (language === 0x10) return { commaDecimal: true, names: "italian" };
  if (language === 0x13) return { commaDecimal: true, names: "dutch" };
  if (language === 0x16) return { commaDecimal: true, names: "portuguese" };
  if (COMMA_LANGUAGES.has(language)) return { commaDecimal: true, names: "english" };
  if (POINT_LANGUAGES.has(language)) return { commaDecimal: false, names: "english" };
  return null;
}

const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

function readCondition(c: string): Condition | null {
  const m = /^(<=|>=|<>|<|>|=)(.*)$/.exec(c);
  if (m === null || !DECIMAL.test(m[2])) return null;
  return { op: m[1] as CondOp, value: Number(m[2]) };
}

const isDatePart = (k: Tok) =>
  k === "year" || k === "month" || k === "minute" || k === "day" || k === "hour" || k === "second" ||
  k === "elapsedHour" || k === "elapsedMinute" || k === "elapsedSecond" || k === "ampm";

export const isDigitToken = (k: Tok) => k === "zero" || k === "hash" || k === "question";

const LITERAL_OF: Partial<Record<Tok, string>> = {
  zero: "0", hash: "#", question: "?", point: ".", comma: ",", percent: "%", slash: "/", at: "@",
};

const emptySection = (): Section => ({
  tokens: [], color: "", condition: null, date: false, text: false, percent: 0, scale: 0, grouping: false,
  decimals: 0, exponent: false, fraction: false, placeholders: false, secondDigits: 0, clockOnly: false, twelveHour: false,
});

type LcidSlot = { value: ReturnType<typeof readLcid> | undefined };

// One code point at `i` (a pair of surrogates counts as one).
function codePointAt(s: string, i: number): string {
  const c = s.codePointAt(i);
  return c === undefined ? "" : String.fromCodePoint(c);
}

function readSection(s: string, lcid: LcidSlot): Section | null {
  const section = emptySection();
  const t = section.tokens;
  const literal = (text: string) => {
    const last = t.at(-1);
    if (last?.kind === "literal") last.text += text;
    else t.push(tok("literal", 1, false, text));
  };
  // ASCII only, so that indices stay those of the code.
  const lower = s.replace(/[A-Z]/g, (x) => x.toLowerCase());
  for (let i = 0; i < s.length; ) {
    const c = s[i];
    const l = lower[i];
    if (c === '"') {
      const end = s.indexOf('"', i + 1);
      literal(s.slice(i + 1, end < 0 ? s.length : end));
      i = end < 0 ? s.length : end + 1;
    } else if (c === "\\" || c === "_" || c === "*") {
      const next = i + 1 < s.length ? codePointAt(s, i + 1) : "";
      if (c === "\\") literal(next);
      if (c === "_") literal(" ");
      i += 1 + next.length;
    } else if (c === "[") {
      const end = s.indexOf("]", i);
      if (end < 0 || !bracket(s.slice(i + 1, end))) return null;
      i = end + 1;
    } else if (lower.startsWith("general", i)) {
      t.push(tok("general"));
      i += 7;
    } else if (lower.startsWith("am/pm", i) || lower.startsWith("a/p", i)) {
      const short = s[i + 1] === "/";
      t.push(tok("ampm", 1, short));
      i += short ? 3 : 5;
    } else if (l === "e" && (s[i + 1] === "+" || s[i + 1] === "-")) {
      t.push(tok("exponent", 1, s[i + 1] === "+", c));
      i += 2;
    } else if ("ymdhs".includes(l)) {
      let n = 1;
      while (lower[i + n] === l) n++;
      const kind: Tok = l === "y" ? "year" : l === "m" ? "month" : l === "d" ? "day" : l === "h" ? "hour" : "second";
      t.push(tok(kind, n));
      i += n;
    } else {
      const kind: Tok | null =
        c === "0" ? "zero" : c === "#" ? "hash" : c === "?" ? "question" : c === "." ? "point" : c === "," ? "comma" : c === "%" ? "percent" : c === "/" ? "slash" : c === "@" ? "at" : null;
      if (kind !== null) {
        t.push(tok(kind));
        i += 1;
      } else {
        const cp = codePointAt(s, i);
        literal(cp);
        i += cp.length;
      }
    }
  }
  return section;

  function bracket(c: string): boolean {
    if (c.startsWith("$")) {
      const rest = c.slice(1);
      const dash = rest.indexOf("-");
      literal(dash < 0 ? rest : rest.slice(0, dash));
      if (dash >= 0 && lcid.value === undefined) lcid.value = readLcid(rest.slice(dash + 1)) ?? undefined;
      return true;
    }
    if (c.startsWith("<") || c.startsWith(">") || c.startsWith("=")) {
      section.condition = readCondition(c);
      return section.condition !== null;
    }
    const m = /^(h+|m+|s+)$/i.exec(c);
    if (m !== null && new Set(c.toLowerCase()).size === 1) {
      const l = c[0].toLowerCase();
      t.push(tok(l === "h" ? "elapsedHour" : l === "m" ? "elapsedMinute" : "elapsedSecond", c.length));
      return true;
    }
    const color = colorOf(c);
    if (color !== null) section.color = color;
    // Other blocks ([DBNum1], calendars) change nothing shown here.
    return true;
  }
}

function analyseDate(sec: Section): void {
  let t = sec.tokens;
  let afterSecond = false;
  for (let i = 0; i < t.length; i++) {
    if (t[i].kind === "second" || t[i].kind === "elapsedSecond") afterSecond = true;
    if (t[i].kind === "point" && afterSecond && t[i + 1]?.kind === "zero") {
      let n = 0;
      while (t[i + 1 + n]?.kind === "zero") n++;
      t.splice(i, 1 + n, tok("subSecond", Math.min(n, 3)));
      sec.secondDigits = Math.max(sec.secondDigits, t[i].n);
    }
  }
  // m after an hour or before a second is minutes.
  const parts = t.filter((x) => isDatePart(x.kind));
  parts.forEach((x, k) => {
    if (x.kind !== "month" || x.n > 2) return;
    const before = parts[k - 1]?.kind;
    const after = parts[k + 1]?.kind;
    if (before === "hour" || before === "elapsedHour" || after === "second" || after === "elapsedSecond") x.kind = "minute";
  });
  sec.clockOnly = true;
  t = t.map((x) => {
    if (x.kind === "year" || x.kind === "month" || x.kind === "day" || x.kind === "elapsedHour" || x.kind === "elapsedMinute" || x.kind === "elapsedSecond") {
      sec.clockOnly = false;
    }
    if (x.kind === "ampm") sec.twelveHour = true;
    if (isDatePart(x.kind) || x.kind === "subSecond" || x.kind === "literal") return x;
    const text = x.kind === "exponent" ? x.text + (x.flag ? "+" : "-") : x.kind === "general" ? "General" : LITERAL_OF[x.kind] ?? x.text;
    return tok("literal", 1, false, text);
  });
  sec.tokens = t;
}

function analyseNumber(sec: Section): void {
  const t = sec.tokens;
  let mantissaEnd = t.length;
  for (let i = 0; i < t.length; i++) {
    if (t[i].kind !== "exponent") continue;
    if (sec.exponent) {
      t[i] = tok("literal", 1, false, t[i].text + (t[i].flag ? "+" : "-"));
    } else {
      sec.exponent = true;
      mantissaEnd = i;
    }
  }
  const digitIn = (from: number, to: number) => {
    for (let k = from; k < to; k++) if (isDigitToken(t[k].kind)) return true;
    return false;
  };
  // A fraction: digits, a slash, then digits or a fixed denominator.
  for (let i = 0; i < mantissaEnd; i++) {
    if (t[i].kind !== "slash") continue;
    const next = t[i + 1];
    const denominator = i + 1 < mantissaEnd && (isDigitToken(next.kind) || (next.kind === "literal" && /^[1-9]/.test(next.text)));
    if (!sec.exponent && !sec.fraction && digitIn(0, i) && denominator) {
      sec.fraction = true;
      // The zeros of a fixed denominator (10, 100, 20) are its digits, not placeholders.
      if (next.kind === "literal") {
        while (i + 2 < mantissaEnd && (t[i + 2].kind === "zero" || t[i + 2].kind === "literal")) {
          const more = t[i + 2].kind === "zero" ? "0" : t[i + 2].text;
          if (!/^[0-9]+$/.test(next.text) || !/^[0-9]/.test(more)) break;
          next.text += more;
          t.splice(i + 2, 1);
          mantissaEnd--;
        }
      }
    } else {
      t[i] = tok("literal", 1, false, "/");
    }
  }
  let point = mantissaEnd;
  for (let i = 0; i < mantissaEnd; i++) {
    if (t[i].kind !== "point") continue;
    if (point === mantissaEnd && !sec.fraction) point = i;
    else t[i] = tok("literal", 1, false, ".");
  }
  for (let i = 0; i < t.length; i++) {
    const kind = t[i].kind;
    if (kind === "comma") {
      const before = digitIn(0, i);
      if (i < mantissaEnd && before && !digitIn(i + 1, mantissaEnd)) sec.scale++;
      else if (i < point && before && digitIn(i + 1, point)) sec.grouping = true;
      else t[i] = tok("literal", 1, false, ",");
    } else if (kind === "percent") {
      sec.percent++;
    } else if (kind === "at") {
      sec.text = true;
    }
    if (isDigitToken(t[i].kind) || t[i].kind === "general") sec.placeholders = true;
    if (i > point && i < mantissaEnd && isDigitToken(t[i].kind)) sec.decimals++;
  }
  const merged: Token[] = [];
  for (const x of t) {
    const last = merged.at(-1);
    if (x.kind === "literal" && last?.kind === "literal") last.text += x.text;
    else merged.push(x);
  }
  sec.tokens = merged;
}

function splitSections(code: string): string[] {
  const out: string[] = [];
  let start = 0;
  for (let i = 0; i < code.length; i++) {
    const c = code[i];
    if (c === '"') {
      const end = code.indexOf('"', i + 1);
      i = end < 0 ? code.length : end;
    } else if (c === "\\" || c === "_" || c === "*") {
      i++;
    } else if (c === "[") {
      const end = code.indexOf("]", i);
      i = end < 0 ? code.length : end;
    } else if (c === ";") {
      out.push(code.slice(start, i));
      start = i + 1;
    }
  }
  out.push(code.slice(Math.min(start, code.length)));
  return out;
}

const MONEY = ["₺", "€", "$", "£"];

// A first section tagged with the system's long date or time stands for that format, whatever
// is written after the tag (files write "[$-F800]dddd, mmmm dd, yyyy" and the others
// show January 1, not 01).
function systemFormat(part: string): string {
  if (/\[\$-F800\]/i.test(part)) return "dddd, mmmm d, yyyy";
  if (/\[\$-F400\]/i.test(part)) return "h:mm:ss AM/PM";
  return part;
}

/** The code read, or null when it is no format (more than four sections, an unclosed "[", a bad condition). */
export function parseCode(code: string): ParsedCode | null {
  const trimmed = code.replace(/^[ \t]+|[ \t]+$/g, "");
  if (trimmed === "" || /^general$/i.test(trimmed)) return { sections: [], general: true, commaDecimal: false, names: "byLocale" };
  const parts = splitSections(code);
  if (parts.length > 4) return null;
  const lcid: LcidSlot = { value: undefined };
  const sections: Section[] = [];
  for (const [i, part] of parts.entries()) {
    const section = readSection(i === 0 ? systemFormat(part) : part, lcid);
    if (section === null) return null;
    section.date = section.tokens.some((x) => isDatePart(x.kind));
    if (section.date) analyseDate(section);
    else analyseNumber(section);
    sections.push(section);
  }
  const out: ParsedCode = { sections, general: false, commaDecimal: false, names: "byLocale" };
  if (lcid.value) {
    out.localeSeparators = true;
    out.names = lcid.value.names;
    return out;
  }
  // The first money sign of the code decides, as its users write amounts.
  for (const s of sections) {
    for (const x of s.tokens) {
      if (x.kind !== "literal") continue;
      let first = -1;
      for (const sign of MONEY) {
        const at = x.text.indexOf(sign);
        if (at >= 0 && (first < 0 || at < first)) {
          first = at;
          out.commaDecimal = sign === "₺" || sign === "€";
          out.moneySeparators = true;
        }
      }
      if (first >= 0) return out;
    }
  }
  return out;
}
