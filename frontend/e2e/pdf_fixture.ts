// A test-side PDF writer: five pages with an outline, links (http, javascript:, a 3-point one), a
// text field, a check box, a /Rotate 90 page, a media box at (100, 100) and e-mail/IBAN text.
// Also the plain n-page file the size checks use.

function pdfString(text: string): string {
  return `(${text.replace(/[\\()]/g, (c) => `\\${c}`)})`;
}

function textContent(lines: readonly [number, number, string][]): string {
  const parts = ["BT", "/F1 14 Tf"];
  for (const [x, y, text] of lines) parts.push(`1 0 0 1 ${x} ${y} Tm`, `${pdfString(text)} Tj`);
  parts.push("ET");
  return parts.join("\n");
}

/** Assembles numbered object bodies (object n is bodies[n - 1]) into a file with an exact xref. */
export function assemblePdf(bodies: readonly string[]): string {
  let out = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
  const offsets: number[] = [];
  bodies.forEach((body, i) => {
    offsets.push(Buffer.byteLength(out, "latin1"));
    out += `${i + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = Buffer.byteLength(out, "latin1");
  out += `xref\n0 ${bodies.length + 1}\n0000000000 65535 f \n`;
  for (const o of offsets) out += `${String(o).padStart(10, "0")} 00000 n \n`;
  out += `trailer\n<< /Size ${bodies.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return out;
}

const stream = (content: string) => `<< /Length ${Buffer.byteLength(content, "latin1")} >>\nstream\n${content}\nendstream`;

/** The five-page review fixture as bytes. */
export function reviewFixturePdf(): Buffer {
  // Objects: 1 catalog, 2 pages, 3 font, 4-8 pages, 9-13 contents, 14-16 links, 17 text field,
  // 18 check box, 19 outline root, 20-22 outline items.
  const pages = [
    { media: "[0 0 595 842]", extra: "/Annots [14 0 R 15 0 R 16 0 R 17 0 R 18 0 R]", lines: [[72, 760, "Page one: alpha ABC"], [72, 740, "Second line abc text"]] },
    { media: "[0 0 595 842]", extra: "", lines: [[72, 760, "Contact: ali.veli@ornek.com.tr"], [72, 730, "IBAN TR33 0006 1005 1978 6457 8413 26"]] },
    { media: "[0 0 595 842]", extra: "/Rotate 90", lines: [[72, 760, "Rotated page three"]] },
    { media: "[100 100 695 942]", extra: "", lines: [[172, 860, "Offset box secret"]] },
    { media: "[0 0 595 842]", extra: "", lines: [[72, 760, "Last page five"]] },
  ] as const;
  const bodies: string[] = [];
  bodies.push("<< /Type /Catalog /Pages 2 0 R /Outlines 19 0 R /PageMode /UseOutlines /AcroForm << /Fields [17 0 R 18 0 R] >> >>");
  bodies.push("<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R 7 0 R 8 0 R] /Count 5 >>");
  bodies.push("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pages.forEach((p, i) =>
    bodies.push(`<< /Type /Page /Parent 2 0 R /MediaBox ${p.media} /Resources << /Font << /F1 3 0 R >> >> /Contents ${9 + i} 0 R ${p.extra} >>`),
  );
  pages.forEach((p) => bodies.push(stream(textContent(p.lines as unknown as [number, number, string][]))));
  bodies.push("<< /Type /Annot /Subtype /Link /Rect [72 600 272 620] /Border [0 0 0] /A << /S /URI /URI (https://example.org/docs) >> >>");
  bodies.push("<< /Type /Annot /Subtype /Link /Rect [72 560 272 580] /Border [0 0 0] /A << /S /URI /URI (javascript:alert\\(1\\)) >> >>");
  bodies.push("<< /Type /Annot /Subtype /Link /Rect [72 520 272 523] /Border [0 0 0] /A << /S /URI /URI (https://tiny.example.org) >> >>");
  bodies.push("<< /Type /Annot /Subtype /Widget /FT /Tx /T (fullName) /Rect [72 440 292 464] /F 4 /P 4 0 R /DA (/F1 12 Tf 0 g) >>");
  bodies.push("<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /Rect [72 400 90 418] /F 4 /P 4 0 R /V /Off /AS /Off /MK << >> >>");
  bodies.push("<< /Type /Outlines /First 20 0 R /Last 21 0 R /Count 3 >>");
  bodies.push("<< /Title (Chapter One) /Parent 19 0 R /Next 21 0 R /Dest [4 0 R /XYZ 0 842 0] >>");
  bodies.push("<< /Title (Chapter Two) /Parent 19 0 R /Prev 20 0 R /First 22 0 R /Last 22 0 R /Count 1 /Dest [6 0 R /XYZ 0 842 0] >>");
  bodies.push("<< /Title (Offset Section) /Parent 21 0 R /Dest [7 0 R /XYZ 0 942 0] >>");
  return Buffer.from(assemblePdf(bodies), "latin1");
}

/** A plain file of n pages, each saying its number. */
export function plainPdf(n: number): Buffer {
  return sizedPdf(Array.from({ length: n }, () => [595, 842] as const));
}

/** A plain file with one page per size (points), each saying its number. */
export function sizedPdf(sizes: readonly (readonly [number, number])[]): Buffer {
  const n = sizes.length;
  const bodies: string[] = ["<< /Type /Catalog /Pages 2 0 R >>", "", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"];
  const kids: string[] = [];
  sizes.forEach(([w, h], i) => {
    const pageObj = 4 + 2 * i;
    kids.push(`${pageObj} 0 R`);
    bodies.push(`<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${w} ${h}] /Resources << /Font << /F1 3 0 R >> >> /Contents ${pageObj + 1} 0 R >>`);
    bodies.push(stream(textContent([[72, h - 82, `Page ${i + 1} of ${n}`]])));
  });
  bodies[1] = `<< /Type /Pages /Kids [${kids.join(" ")}] /Count ${n} >>`;
  return Buffer.from(assemblePdf(bodies), "latin1");
}
