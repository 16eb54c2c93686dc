// A one-page PDF written as text: the in-page back end's export and the sample contract document.

const PAGE_LINES: readonly (readonly [number, string])[] = [
  [32, "Velmora Built-in PDF Viewer & SHA-256 Seal Studio"],
  [22, "1. This document can be annotated with highlights and sticky notes."],
  [18, "2. Click Sign PDF to attach a tamper-evident SHA-256 or PKCS#12 seal."],
  [18, "3. Use Open in Paglio on macOS for Vision OCR and Contract Diff."],
];

/** Page text is Helvetica in PDFDocEncoding: keep printable ASCII, drop the string delimiters. */
function cleanPageText(text: string): string {
  let out = "";
  for (const ch of text) {
    if (ch === "(" || ch === ")" || ch === "\\") continue;
    const code = ch.codePointAt(0) ?? 0;
    out += code >= 0x20 && code <= 0x7e ? ch : " ";
  }
  return out;
}

/** A text string in UTF-16 with byte-order mark, as PDF outlines take non-ASCII titles. */
function utf16Hex(text: string): string {
  let out = "<FEFF";
  for (let i = 0; i < text.length; i++) out += text.charCodeAt(i).toString(16).toUpperCase().padStart(4, "0");
  return out + ">";
}

function pageContent(title: string): string {
  const parts = ["BT", "/F1 18 Tf", "54 760 Td", `(${cleanPageText(title)}) Tj`, "/F1 11 Tf"];
  for (const [drop, line] of PAGE_LINES) parts.push(`0 -${drop} Td`, `(${line}) Tj`);
  parts.push("ET");
  return parts.join("\n");
}

/** The PDF file as text; every character is ASCII, so its length is its size in bytes. */
export function buildMinimalPdfText(title: string, outlineTitles: readonly string[] = []): string {
  const outline = outlineTitles.map((t) => t.trim()).filter((t) => t.length > 0);
  const content = pageContent(title);
  const bodies: string[] = [
    outline.length > 0
      ? "<< /Type /Catalog /Pages 2 0 R /Outlines 6 0 R /PageMode /UseOutlines >>"
      : "<< /Type /Catalog /Pages 2 0 R >>",
    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
  ];
  if (outline.length > 0) {
    const first = 7;
    const last = first + outline.length - 1;
    bodies.push(`<< /Type /Outlines /First ${first} 0 R /Last ${last} 0 R /Count ${outline.length} >>`);
    outline.forEach((title, i) => {
      const num = first + i;
      let item = `<< /Title ${utf16Hex(title)} /Parent 6 0 R`;
      if (num > first) item += ` /Prev ${num - 1} 0 R`;
      if (num < last) item += ` /Next ${num + 1} 0 R`;
      bodies.push(`${item} /Dest [3 0 R /Fit] >>`);
    });
  }

  let pdf = "%PDF-1.4\n";
  const offsets: number[] = [];
  bodies.forEach((body, i) => {
    offsets.push(pdf.length);
    pdf += `${i + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xrefAt = pdf.length;
  pdf += `xref\n0 ${bodies.length + 1}\n0000000000 65535 f \n`;
  for (const offset of offsets) pdf += `${String(offset).padStart(10, "0")} 00000 n \n`;
  pdf += `trailer\n<< /Size ${bodies.length + 1} /Root 1 0 R >>\nstartxref\n${xrefAt}\n%%EOF\n`;
  return pdf;
}

/** The base64 form of `buildMinimalPdfText`. */
export function buildMinimalPdf(title: string, outlineTitles: readonly string[] = []): string {
  return btoa(buildMinimalPdfText(title, outlineTitles));
}
