import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { encodeQr, formatBits, penalty, QR_DEFAULT_TEXT, qrBytes, reedSolomon, symbolMask, type QrSymbol } from "./qr";
import { qrPngLayout, qrToSvg } from "./qr_picture";

const ascii = (n: number) => "x".repeat(n);
const hasZbar = spawnSync("zbarimg", ["--version"]).status === 0;

describe("versions and bytes", () => {
  it.each([
    [14, 1, 21],
    [15, 2, 25],
    [26, 2, 25],
    [27, 3, 29],
    [42, 3, 29],
    [62, 4, 33],
    [84, 5, 37],
    [85, 6, 41],
    [106, 6, 41],
    [200, 6, 41],
  ])("%i bytes give version %i (%i modules)", (n, version, size) => {
    const s = encodeQr(ascii(n));
    expect([s.version, s.size, s.modules.length, s.modules[0].length]).toEqual([version, size, size, size]);
  });

  it.each([
    ["200 ASCII bytes are cut to 106", ascii(200), 106],
    ["ten Turkish letters make 110 bytes, cut to 106", "ç".repeat(10) + ascii(90), 106],
    ["a cut never splits a character", ascii(105) + "ş", 105],
    ["a four-byte emoji at the edge is left out whole", ascii(104) + "😀", 104],
    ["white space around is trimmed", "  abc \n", 3],
  ])("%s", (_, text, length) => {
    const bytes = qrBytes(text);
    expect(bytes.length).toBe(length);
    expect(() => new TextDecoder("utf-8", { fatal: true }).decode(bytes)).not.toThrow();
  });

  it("a blank text encodes the default address", () => {
    expect(encodeQr("   ").modules).toEqual(encodeQr(QR_DEFAULT_TEXT).modules);
  });

  it("the same text always gives the same modules", () => {
    expect(encodeQr("https://example.com/ä").modules).toEqual(encodeQr("https://example.com/ä").modules);
  });
});

describe("arithmetic", () => {
  it("Reed–Solomon of a known version-1-M block", () => {
    // "01234567" in byte mode, level M: the EC codewords of the standard's worked data.
    const data = [0x40, 0x83, 0x03, 0x13, 0x23, 0x33, 0x43, 0x53, 0x63, 0x70, 0xec, 0x11, 0xec, 0x11, 0xec, 0x11];
    const ec = reedSolomon(data, 10);
    // Appending the remainder makes a codeword: dividing again leaves nothing.
    expect([...reedSolomon([...data, ...ec], 10)]).toEqual(new Array(10).fill(0));
  });

  it.each([
    [0, 0b101010000010010],
    [5, 0b100000011001110],
    [7, 0b100101010100000],
  ])("format bits of level M, mask %i", (mask, bits) => expect(formatBits(mask)).toBe(bits));

  it("the chosen mask has the lowest two-rule penalty, lower number on ties", () => {
    const s = encodeQr("Velmora sunum");
    const scores = [0, 1, 2, 3, 4, 5, 6, 7].map((m) => penalty(encodeQr("Velmora sunum", m).modules));
    expect(symbolMask(s)).toBe(scores.indexOf(Math.min(...scores)));
  });

  it("penalty counts runs and 2×2 squares", () => {
    const light = Array.from({ length: 5 }, () => new Array<boolean>(5).fill(false));
    // Five rows and five columns of five: 10 × 3; sixteen 2×2 squares: 16 × 3.
    expect(penalty(light)).toBe(30 + 48);
  });
});

describe("pictures", () => {
  it.each([
    [ascii(5), 13, 377],
    [ascii(100), 7, 343],
  ])("PNG layout", (text, module, side) => expect(qrPngLayout(encodeQr(text), 384)).toEqual({ module, side }));

  it("SVG has the quiet zone and one rect per dark module", () => {
    const s = encodeQr("a");
    const svg = qrToSvg(s, "#065f46", "#ffffff");
    const dark = s.modules.flat().filter(Boolean).length;
    expect(svg).toContain('viewBox="0 0 29 29"');
    expect(svg.match(/fill="#065f46"/g)).toHaveLength(dark);
  });
});

// Independent reading: every version with every mask, written as PBM and decoded by zbarimg.
function pbm(symbol: QrSymbol, scale = 4): string {
  const side = (symbol.size + 8) * scale;
  const rows: string[] = [];
  for (let y = 0; y < side; y++) {
    const r = Math.floor(y / scale) - 4;
    let line = "";
    for (let x = 0; x < side; x++) {
      const c = Math.floor(x / scale) - 4;
      line += r >= 0 && c >= 0 && r < symbol.size && c < symbol.size && symbol.modules[r][c] ? "1" : "0";
    }
    rows.push(line);
  }
  return `P1\n${side} ${side}\n${rows.join("\n")}\n`;
}

describe("read by zbarimg", () => {
  const dir = mkdtempSync(join(tmpdir(), "velmora-qr-"));
  afterAll(() => rmSync(dir, { recursive: true, force: true }));
  const read = (symbol: QrSymbol, name: string) => {
    if (!hasZbar) throw new Error("zbarimg is not installed: scripts/setup installs zbar-tools");
    const file = join(dir, `${name}.pbm`);
    writeFileSync(file, pbm(symbol));
    return execFileSync("zbarimg", ["--quiet", "--raw", "-Sbinary", file]);
  };
  const texts: [string, string][] = [
    ["v1", "velmora.app/q"],
    ["v2", "İstanbul şehri güzeldir"],
    ["v3", ascii(40)],
    ["v4", `mailto:ekip@example.com?subject=${ascii(20)}`],
    ["v5", "Ğ".repeat(40)],
    ["v6", "ç".repeat(10) + ascii(96)],
  ];
  it.each(texts)("%s with every mask decodes to the exact bytes", (name, text) => {
    const bytes = Buffer.from(qrBytes(text));
    for (let mask = 0; mask < 8; mask++) {
      const symbol = encodeQr(text, mask);
      expect(symbol.version).toBe(Number(name.slice(1)));
      const out = read(symbol, `${name}-${mask}`);
      expect(out.equals(bytes)).toBe(true);
    }
  });
});
