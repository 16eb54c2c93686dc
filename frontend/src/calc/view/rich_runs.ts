// A text cell's formatting runs, as the workbook file held them, split into the pieces the grid draws.
// A property left undefined is the cell's own.

export interface DrawnRun {
  text: string;
  bold?: boolean;
  italic?: boolean;
  underline?: boolean;
  strike?: boolean;
  /** "#rrggbb"; theme and indexed colours are left to the cell's colour. */
  color?: string;
  sizePt?: number;
  shift?: "super" | "sub";
}

const ENTITIES: Record<string, string> = { amp: "&", lt: "<", gt: ">", quot: '"', apos: "'" };

function decodeXml(text: string): string {
  return text.replace(/&(#x[0-9a-fA-F]+|#[0-9]+|[a-z]+);/g, (whole, name: string) => {
    if (name.startsWith("#x")) return String.fromCodePoint(parseInt(name.slice(2), 16));
    if (name.startsWith("#")) return String.fromCodePoint(parseInt(name.slice(1), 10));
    return ENTITIES[name] ?? whole;
  });
}

// Characters a file could not hold as such are written _xHHHH_; a pair of them makes one surrogate pair.
function decodeEscapes(text: string): string {
  return text.indexOf("_x") < 0 && text.indexOf("_X") < 0 ? text : text.replace(/_[xX]([0-9a-fA-F]{4})_/g, (_, hex: string) => String.fromCharCode(parseInt(hex, 16)));
}

function attr(attrs: string, name: string): string | undefined {
  const m = new RegExp(`(?:^|\\s)${name}\\s*=\\s*("([^"]*)"|'([^']*)')`).exec(attrs);
  return m ? (m[2] ?? m[3]) : undefined;
}

// <b/>, <b val="1"/> and <b val="true"/> switch a property on; val="0" or "false" off.
function isOn(attrs: string): boolean {
  const v = attr(attrs, "val");
  return v === undefined || (v !== "0" && v !== "false" && v !== "off");
}

function localName(name: string): string {
  const colon = name.indexOf(":");
  return colon < 0 ? name : name.slice(colon + 1);
}

/** The runs of a shared text's content (`<r>` and `<t>` elements), or null when it does not read. */
export function parseRuns(xml: string): DrawnRun[] | null {
  const out: DrawnRun[] = [];
  let run: DrawnRun | null = null;
  let inProps = false;
  let inText = false;
  let phonetic = 0;
  const tag = /<(\/?)([A-Za-z_][\w.:-]*)((?:[^>"']|"[^"]*"|'[^']*')*?)(\/?)>|<!\[CDATA\[([\s\S]*?)\]\]>|([^<]+)|(<)/g;
  for (let m = tag.exec(xml); m !== null; m = tag.exec(xml)) {
    if (m[7] !== undefined) return null;
    const text = m[6] ?? m[5];
    if (text !== undefined) {
      if (inText && phonetic === 0) {
        const piece = m[5] !== undefined ? text : decodeXml(text);
        if (run) run.text += piece;
        else out.push({ text: piece });
      }
      continue;
    }
    const closing = m[1] === "/";
    const empty = m[4] === "/";
    const name = localName(m[2]);
    const attrs = m[3];
    if (name === "rPh") {
      if (!empty) phonetic += closing ? -1 : 1;
    } else if (phonetic > 0) {
      continue;
    } else if (name === "r") {
      if (closing) run = null;
      else if (!empty) {
        run = { text: "" };
        out.push(run);
      }
    } else if (name === "rPr" && run) {
      inProps = !closing && !empty;
      // A run's own properties replace the cell's font, so what they leave out is off.
      if (!closing) Object.assign(run, { bold: false, italic: false, underline: false, strike: false });
    } else if (name === "t") {
      inText = !closing && !empty;
    } else if (inProps && run && !closing) {
      if (name === "b") run.bold = isOn(attrs);
      else if (name === "i") run.italic = isOn(attrs);
      else if (name === "strike") run.strike = isOn(attrs);
      else if (name === "u") run.underline = attr(attrs, "val") !== "none";
      else if (name === "sz") {
        const pt = Number(attr(attrs, "val"));
        if (Number.isFinite(pt) && pt > 0) run.sizePt = pt;
      } else if (name === "color") {
        const rgb = attr(attrs, "rgb");
        if (rgb && /^[0-9a-fA-F]{6}([0-9a-fA-F]{2})?$/.test(rgb)) run.color = `#${rgb.slice(-6).toUpperCase()}`;
      } else if (name === "vertAlign") {
        const v = attr(attrs, "val");
        if (v === "superscript") run.shift = "super";
        else if (v === "subscript") run.shift = "sub";
      }
    }
  }
  for (const r of out) r.text = decodeEscapes(r.text);
  return out;
}

// Runs are read again on every paint: the parsed ones are kept, by their text, for a sheet's life.
const parsed = new Map<string, DrawnRun[] | null>();

/**
 * The runs to draw for a cell showing `shown`, or null to draw it plain: when it has none, they do
 * not read, or the cell no longer shows their text.
 */
export function drawnRuns(xml: string | undefined, shown: string): DrawnRun[] | null {
  if (xml === undefined) return null;
  let runs = parsed.get(xml);
  if (runs === undefined) {
    runs = parseRuns(xml);
    if (parsed.size > 4096) parsed.clear();
    parsed.set(xml, runs);
  }
  if (runs === null || runs.length === 0) return null;
  let length = 0;
  for (const r of runs) length += r.text.length;
  if (length !== shown.length || runs.map((r) => r.text).join("") !== shown) return null;
  const kept = runs.filter((r) => r.text !== "");
  return kept.length > 0 ? kept : null;
}

/**
 * Runs laid out in lines no wider than `width` (a word wider than that stands alone), broken at
 * spaces and line breaks as the grid wraps a plain text: runs of spaces count as one, none starts
 * or ends a line. A word made of several runs stays whole.
 */
export function wrapRuns(runs: DrawnRun[], width: number, measure: (run: DrawnRun, text: string) => number): DrawnRun[][] {
  type Piece = { run: DrawnRun; text: string };
  const lines: DrawnRun[][] = [];
  let line: Piece[] = [];
  let lineWidth = 0;
  let word: Piece[] = [];
  let wordWidth = 0;
  let space: Piece | null = null;
  const add = (to: Piece[], piece: Piece) => {
    const last = to.at(-1);
    if (last?.run === piece.run) last.text += piece.text;
    else to.push({ ...piece });
  };
  const endLine = () => {
    lines.push(line.map(({ run, text }) => ({ ...run, text })));
    line = [];
    lineWidth = 0;
    space = null;
  };
  const placeWord = () => {
    if (word.length === 0) return;
    const gap = space !== null && line.length > 0 ? measure(space.run, " ") : 0;
    if (line.length > 0 && lineWidth + gap + wordWidth > width) endLine();
    else if (gap > 0 && space !== null) {
      add(line, space);
      lineWidth += gap;
    }
    for (const piece of word) add(line, piece);
    lineWidth += wordWidth;
    word = [];
    wordWidth = 0;
    space = null;
  };
  for (const run of runs) {
    for (const token of run.text.split(/(\n|\s+)/)) {
      if (token === "") continue;
      if (token === "\n") {
        placeWord();
        endLine();
      } else if (/^\s+$/.test(token)) {
        placeWord();
        if (token.includes("\n")) {
          for (let k = token.split("\n").length - 1; k > 0; k--) endLine();
        } else space ??= { run, text: " " };
      } else {
        word.push({ run, text: token });
        wordWidth += measure(run, token);
      }
    }
  }
  placeWord();
  endLine();
  return lines;
}
