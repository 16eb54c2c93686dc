// Date and time format codes as other spreadsheet programs write them ("dd.mm.yyyy", "d mmm yy",
// "h:mm AM/PM"): a date serial under such a code shows as the date, not as the bare number.

type Token =
  | { kind: "text"; text: string }
  | { kind: "year"; n: number }
  | { kind: "month" | "minute" | "day" | "hour" | "second"; n: number }
  | { kind: "ampm"; short: boolean };

const EN_MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"];
const TR_MONTHS = ["Ocak", "Şubat", "Mart", "Nisan", "Mayıs", "Haziran", "Temmuz", "Ağustos", "Eylül", "Ekim", "Kasım", "Aralık"];
const EN_DAYS = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"];
const TR_DAYS = ["Pazar", "Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi"];

/** A code that shows a date or a clock time: it names years, days, hours or seconds. */
export function isDateCode(code: string): boolean {
  return tokensOf(code).some((t) => t.kind === "year" || t.kind === "day" || t.kind === "hour" || t.kind === "second");
}

// Every cell drawn reads its code again; a workbook uses only a handful of codes.
const tokenCache = new Map<string, Token[]>();

function tokensOf(code: string): Token[] {
  let tokens = tokenCache.get(code);
  if (tokens === undefined) {
    if (tokenCache.size >= 512) tokenCache.clear();
    tokenCache.set(code, (tokens = tokenize(code)));
  }
  return tokens;
}

function tokenize(code: string): Token[] {
  const section = code.split(";")[0];
  const out: Token[] = [];
  const text = (t: string) => {
    const last = out.at(-1);
    if (last?.kind === "text") last.text += t;
    else out.push({ kind: "text", text: t });
  };
  for (let i = 0; i < section.length; ) {
    const c = section[i];
    const lower = c.toLowerCase();
    if (c === '"') {
      const end = section.indexOf('"', i + 1);
      text(section.slice(i + 1, end < 0 ? section.length : end));
      i = end < 0 ? section.length : end + 1;
    } else if (c === "\\") {
      text(section[i + 1] ?? "");
      i += 2;
    } else if (c === "_") {
      text(" ");
      i += 2;
    } else if (c === "*") {
      i += 2;
    } else if (c === "[") {
      const end = section.indexOf("]", i);
      i = end < 0 ? section.length : end + 1;
    } else if (/^(am\/pm|a\/p)/i.test(section.slice(i))) {
      const short = section[i + 1] === "/";
      out.push({ kind: "ampm", short });
      i += short ? 3 : 5;
    } else if ("ymdhs".includes(lower)) {
      let n = 1;
      while (section[i + n]?.toLowerCase() === lower) n++;
      const kind = lower === "y" ? "year" : lower === "m" ? "month" : lower === "d" ? "day" : lower === "h" ? "hour" : "second";
      out.push({ kind, n } as Token);
      i += n;
    } else {
      text(c);
      i += 1;
    }
  }
  // "m" right after an hour or right before a second is minutes, as everywhere else.
  const units = out.filter((t) => t.kind !== "text");
  units.forEach((t, k) => {
    if (t.kind !== "month" || t.n > 2) return;
    if (units[k - 1]?.kind === "hour" || units[k + 1]?.kind === "second") (t as { kind: string }).kind = "minute";
  });
  return out;
}

/** Day, month and year of a serial day in the 1900 system, with its fictitious 29 February 1900. */
function civil(day: number): { y: number; m: number; d: number; weekday: number } {
  if (day === 60) return { y: 1900, m: 2, d: 29, weekday: 3 };
  const shift = day < 60 ? day : day - 1;
  const date = new Date(Date.UTC(1899, 11, 31) + shift * 86_400_000);
  return { y: date.getUTCFullYear(), m: date.getUTCMonth() + 1, d: date.getUTCDate(), weekday: (day + 6) % 7 };
}

const pad = (n: number, width: number) => String(n).padStart(width, "0");

/** The serial under a date code; null when it lies outside the days such a code can show. */
export function formatDateSerial(v: number, code: string): string | null {
  if (!(v >= 0) || v >= 2_958_466) return null;
  const turkish = /\[\$-(41f|tr)/i.test(code);
  const months = turkish ? TR_MONTHS : EN_MONTHS;
  const days = turkish ? TR_DAYS : EN_DAYS;
  let day = Math.floor(v);
  let seconds = Math.round((v - day) * 86_400);
  if (seconds === 86_400) {
    day += 1;
    seconds = 0;
  }
  const { y, m, d, weekday } = civil(day);
  const tokens = tokensOf(code);
  const twelve = tokens.some((t) => t.kind === "ampm");
  const hour = Math.floor(seconds / 3600);
  let out = "";
  for (const t of tokens) {
    switch (t.kind) {
      case "text":
        out += t.text;
        break;
      case "year":
        out += t.n <= 2 ? pad(y % 100, 2) : pad(y, 4);
        break;
      case "month":
        out += t.n <= 2 ? pad(m, t.n) : t.n === 3 ? months[m - 1].slice(0, 3) : t.n === 4 ? months[m - 1] : months[m - 1][0];
        break;
      case "day":
        out += t.n <= 2 ? pad(d, t.n) : t.n === 3 ? days[weekday].slice(0, 3) : days[weekday];
        break;
      case "hour":
        out += pad(twelve ? ((hour + 11) % 12) + 1 : hour, Math.min(t.n, 2));
        break;
      case "minute":
        out += pad(Math.floor(seconds / 60) % 60, Math.min(t.n, 2));
        break;
      case "second":
        out += pad(seconds % 60, Math.min(t.n, 2));
        break;
      case "ampm":
        out += t.short ? (hour < 12 ? "A" : "P") : hour < 12 ? "AM" : "PM";
        break;
    }
  }
  return out;
}
