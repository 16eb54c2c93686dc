// Text-document payload: blocks tagged by "type", inline runs with marks.
import type { DocumentMetadata, PageSetup, PassthroughPart } from "./common";

export type TextAlign = "left" | "center" | "right" | "justify";

export interface TextMarks {
  bold: boolean;
  italic: boolean;
  underline: boolean;
  strike: boolean;
  code: boolean;
  superscript: boolean;
  subscript: boolean;
  revision: string | null;
  fontFamily: string | null;
  fontSizePt: number | null;
  color: string | null;
  highlight: string | null;
  /** Who made a tracked change and when, as the file gave them. */
  revisionAuthor?: string | null;
  revisionDate?: string | null;
  /** On a note's marker "[n]": "footnote" or "endnote". */
  note?: string | null;
  /** Text the file keeps but does not show. */
  hidden?: boolean;
  /** Effects on the letters, present only where set: capitals, small capitals, shadow, hollow, raised, pressed in, a double line through. */
  caps?: boolean;
  smallCaps?: boolean;
  shadow?: boolean;
  outline?: boolean;
  emboss?: boolean;
  engrave?: boolean;
  doubleStrike?: boolean;
  /** Room added between the letters in points (negative: closer), present only where set. */
  letterSpacingPt?: number | null;
  /** The character style the file puts the run in, by the file's name for it, present only where set. */
  charStyle?: string | null;
}

/** Marks of plain text, with the given ones set; the optional ones only where given, as the back end writes them. */
export function plainMarks(over: Partial<TextMarks> = {}): TextMarks {
  return {
    bold: false,
    italic: false,
    underline: false,
    strike: false,
    code: false,
    superscript: false,
    subscript: false,
    revision: null,
    fontFamily: null,
    fontSizePt: null,
    color: null,
    highlight: null,
    ...over,
  };
}

/** A floating picture's place and wrap; the editor shows the picture as a block and keeps these unchanged. */
export interface PictureAnchor {
  anchorTo?: string;
  wrap?: string;
  wrapSide?: string;
  behind?: boolean;
  hRel?: string;
  hAlign?: string | null;
  xPt?: number;
  vRel?: string;
  vAlign?: string | null;
  yPt?: number;
  distTopPt?: number;
  distBottomPt?: number;
  distLeftPt?: number;
  distRightPt?: number;
}

export type InlineNode =
  | { type: "text"; text: string; marks: TextMarks }
  | { type: "link"; text: string; href: string; marks: TextMarks }
  /** `column`: the rest of the text goes on in the next column (or page, past the last column). */
  | { type: "lineBreak"; column?: boolean }
  | { type: "pageNumber" }
  /** A picture among the words of its paragraph, at its size in points. */
  | { type: "image"; dataUrl: string; alt: string; widthPt: number | null; heightPt: number | null; title?: string | null };

export interface TableCellData {
  blocks: WriterBlock[];
  colspan: number;
  rowspan: number;
  background: string | null;
  align: TextAlign | null;
  /** The cell's own border lines; absent: the table's. */
  borders?: BorderSides | null;
  /** "top", "middle" or "bottom"; absent: the top. */
  verticalAlign?: string | null;
  /** The room the cell leaves around its text where it sets its own; absent: the table's. */
  paddingPt?: { topPt: number; bottomPt: number; leftPt: number; rightPt: number } | null;
}

/** Border lines per side in the CSS border shorthand ("0.5pt solid #000000", "none"); null: the style's or table's. */
export interface BorderSides {
  top: string | null;
  bottom: string | null;
  left: string | null;
  right: string | null;
}

/** A tab stop: points from the paragraph's left indent, "left" | "center" | "right" | "decimal", and its leader character. */
export interface TabStop {
  positionPt: number;
  align: string;
  leader: string | null;
}

/** Large letters that open a paragraph: how many lines tall, how many characters (0: the first word), the gap after them in points. */
export interface DropCap {
  lines: number;
  length: number;
  distancePt: number | null;
}

/**
 * A paragraph's own tab stops, border lines and fill, whether it runs from right to left (its
 * alignment still names the side it stands at) and its dropped capitals, kept as the file gave them.
 */
export interface ParagraphLook {
  tabStops: TabStop[];
  borders: BorderSides | null;
  background: string | null;
  rightToLeft?: boolean;
  dropCap?: DropCap;
}

/** A list's own bullet (and the font it is drawn in), where its text starts and how far its label hangs out before it (points). */
export interface ListLook {
  bullet: string | null;
  bulletFont: string | null;
  indentPt: number | null;
  hangingPt: number | null;
  /** The size of its bullets or numbers (points), present only where its level sets one of its own. */
  labelSizePt?: number | null;
}

/** A table's grid column widths, width (points) and place between the margins, and the lines of cells without their own. */
export interface TableLook {
  columnWidthsPt: number[];
  borders: BorderSides | null;
  insideH: string | null;
  insideV: string | null;
  widthPt: number | null;
  align: TextAlign | null;
  /** The file's own table style (a docx styleId) and which of its parts show (the docx table look's bits). */
  style?: string | null;
  styleOptions?: number | null;
  /** Each row's own height, row by row: exactly or at least heightPt (0: the text decides). */
  rowHeights?: { heightPt: number; exact: boolean }[];
  /** How far the table stands in from the left margin in points (negative: out into it). */
  marginLeftPt?: number | null;
  /** The room its cells leave around their text, in points, where the file sets one. */
  cellPaddingPt?: { topPt: number; bottomPt: number; leftPt: number; rightPt: number } | null;
}

export interface TableRowData {
  cells: TableCellData[];
  isHeader: boolean;
}

/** A tracked change of the mark ending a paragraph: "ins" split it off, "del" joins it with the next. */
export interface ParagraphMarkRevision {
  kind: string;
  author?: string | null;
  date?: string | null;
}

/**
 * Spacing a paragraph sets for itself over its style's, each null where the style's holds: the space
 * above and below it in points, and the height of its lines as a multiple of single spacing, as an
 * exact height or as a least height in points (a file gives one of the three); its indents from the
 * left and right, and its first line's further indent (negative: a hanging first line), in points.
 * The indents are absent from spacing stored before they were kept.
 */
export interface ParagraphSpacing {
  beforePt: number | null;
  afterPt: number | null;
  lineSpacing: number | null;
  lineHeightPt: number | null;
  minLineHeightPt: number | null;
  indentLeftPt?: number | null;
  indentRightPt?: number | null;
  firstLineIndentPt?: number | null;
}

export type WriterBlock =
  | {
      type: "paragraph";
      align: TextAlign;
      runs: InlineNode[];
      markRevision?: ParagraphMarkRevision | null;
      /** The file's own name of the named style the paragraph is in (not a body, heading, quote or list style). */
      styleName?: string | null;
      spacing?: ParagraphSpacing | null;
      look?: ParagraphLook | null;
    }
  | {
      type: "heading";
      level: number;
      align: TextAlign;
      runs: InlineNode[];
      markRevision?: ParagraphMarkRevision | null;
      spacing?: ParagraphSpacing | null;
      look?: ParagraphLook | null;
      /** The file's own style a heading other than its heading styles is in (a title), kept for saving it back. */
      styleName?: string | null;
    }
  | {
      type: "bulletList";
      items: WriterBlock[][];
      /** The file's own list style (its bullets and indents), kept for saving it back. */
      styleName?: string | null;
      look?: ListLook | null;
    }
  | {
      type: "orderedList";
      start: number;
      items: WriterBlock[][];
      /** "decimal", "lowerLetter", "upperLetter", "lowerRoman", "upperRoman"; null: decimal. */
      format?: string | null;
      /** The label, "%k" standing for the number of list level k (from the outermost); null: "%k." for its own. */
      levelText?: string | null;
      /** The file's own list style (its labels and indents), kept for saving it back. */
      styleName?: string | null;
      look?: ListLook | null;
    }
  | { type: "blockquote"; blocks: WriterBlock[] }
  | { type: "codeBlock"; language: string | null; code: string }
  /** `borders` "none": the file draws the table without borders. */
  | { type: "table"; rows: TableRowData[]; borders?: string; look?: TableLook | null }
  | {
      type: "image";
      dataUrl: string;
      alt: string;
      widthPt: number | null;
      heightPt: number | null;
      align: TextAlign;
      title?: string | null;
      /** Where a floating picture stands over the page and how text runs round it, kept as the file set it. */
      anchor?: PictureAnchor | null;
    }
  | { type: "horizontalRule" }
  // `section`: the page of the section the break ends, where the file's page changes there.
  /** `header`, `footer`: what the pages of the section the break ends show, where not the document's own. */
  /** `start`: where the next section begins, where not on a new page. */
  | {
      type: "pageBreak";
      section?: PageSetup;
      header?: HeaderFooter;
      footer?: HeaderFooter;
      start?: "continuous" | "evenPage" | "oddPage";
    };

// A field standing in a header or footer text (page number, page count, date...): `at` counts
// characters into its part, whose text holds what it showed when saved (a page number nothing).
export interface HeaderField {
  part: "left" | "center" | "right";
  at: number;
  code: string;
  shown: string;
}

export interface HeaderFooter {
  left: string;
  center: string;
  right: string;
  showPageNumber: boolean;
  fields?: HeaderField[];
}

// The header or footer with one part's text replaced: fields after the change move with their
// words, those whose words were edited are gone.
export function withPartText(hf: HeaderFooter, part: HeaderField["part"], text: string): HeaderFooter {
  if (!hf.fields?.length) return { ...hf, [part]: text };
  const before = Array.from(hf[part]);
  const after = Array.from(text);
  let prefix = 0;
  while (prefix < before.length && prefix < after.length && before[prefix] === after[prefix]) prefix++;
  let suffix = 0;
  while (suffix < before.length - prefix && suffix < after.length - prefix && before[before.length - 1 - suffix] === after[after.length - 1 - suffix]) suffix++;
  const changedEnd = before.length - suffix;
  const fields = hf.fields.flatMap((f) => {
    if (f.part !== part || f.at + Array.from(f.shown).length <= prefix) return [f];
    return f.at >= changedEnd ? [{ ...f, at: f.at + after.length - before.length }] : [];
  });
  return { ...hf, [part]: text, fields };
}

export interface WriterComment {
  id: string;
  author: string;
  createdAt: string;
  quote: string;
  text: string;
  resolved: boolean;
  /** Which occurrence of the quote in the text the comment is on, counted from 0 (absent: the first). */
  occurrence?: number;
}

export interface WriterDocument {
  metadata: DocumentMetadata;
  pageSetup: PageSetup;
  header: HeaderFooter;
  footer: HeaderFooter;
  blocks: WriterBlock[];
  comments: WriterComment[];
  passthrough: PassthroughPart[];
}
