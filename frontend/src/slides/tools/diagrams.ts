// Ready-made diagrams (process, timeline, KPI cards, SWOT) and slide layouts, made of ordinary shape
// and text-box elements sized from the slide and coloured from the theme.
import type { ElementStyle, ShapeKind, SlideElement, SlideTheme, TextAlign } from "../../model";
import { fullStyle } from "../ops/insert";

function element(id: string, kind: "shape" | "textBox", shape: ShapeKind | null, x: number, y: number, w: number, h: number, z: number, text: string | null, style: ElementStyle): SlideElement {
  return { id, kind, xPt: x, yPt: y, widthPt: w, heightPt: h, rotationDeg: 0, zIndex: z, text, shape, imageDataUrl: null, table: null, chart: null, style };
}

export function layoutTextBox(id: string, x: number, y: number, w: number, h: number, z: number, text: string, colour: string, size: number, bold: boolean, align: TextAlign = "left"): SlideElement {
  return element(id, "textBox", null, x, y, w, h, z, text, fullStyle({ textColor: colour, fontSizePt: size, bold, align }));
}

function diagramStyle(theme: SlideTheme, changes: Partial<ElementStyle> = {}): ElementStyle {
  return fullStyle({ fill: theme.surface, stroke: theme.primary, strokeWidthPt: 2, opacity: 1, textColor: theme.textPrimary, fontSizePt: 15, bold: true, align: "center", cornerRadiusPt: 12, ...changes });
}

const TEXTS = {
  tr: {
    process: [["1. Keşif", "İhtiyaç Analizi"], ["2. Tasarım", "Mimari Plan"], ["3. Geliştirme", "Çekirdek Uygulama"], ["4. Yayın", "Canlı & Destek"]],
    timeline: [["Temel Mimari", "& Prototip"], ["Beta Yayın", "& Pilot Müşteri"], ["Kurumsal Güvenlik", "& Entegrasyon"], ["Küresel Ölçek", "& v2.0 Hedefi"]],
    kpi: [["%99.9", "Çevrimdışı Güvenilirlik", "Sıfır Bulut Bağımlılığı"], ["3.4×", "Üretkenlik Artışı", "Otomatik Şablon & Formüller"], ["120 FPS", "Akıcı Masaüstü Motor", "Yerel Çizim Çekirdeği"]],
    swot: [["GÜÇLÜ YÖNLER (S)", "• Tam çevrimdışı mimari", "• Hızlı yerel motor"], ["ZAYIF YÖNLER (W)", "• İlk kurulum alışkanlığı", "• Ekip eğitim ihtiyacı"], ["FIRSATLAR (O)", "• KVKK & veri egemenliği", "• Kurumsal lisans tasarrufu"], ["TEHDİTLER (T)", "• Eski makro bağımlılıkları", "• Pazar alışkanlıkları"]],
    layout: {
      title: ["Sunum Başlığı", "Alt başlık veya konuşmacı bilgisi"],
      twoCol: ["İki Sütunlu Karşılaştırma", "• Sol sütun başlığı\n• Madde 1\n• Madde 2", "• Sağ sütun başlığı\n• Madde 1\n• Madde 2"],
      content: ["Slayt Başlığı", "• Temel nokta 1\n• Temel nokta 2\n• Temel nokta 3"],
    },
  },
  en: {
    process: [["1. Discover", "Requirements"], ["2. Design", "Architecture"], ["3. Build", "Implementation"], ["4. Launch", "Live & Scale"]],
    timeline: [["Core Engine", "& Prototype"], ["Public Beta", "& Pilot Users"], ["Enterprise Security", "& Integrations"], ["Global Scale", "& v2.0 Launch"]],
    kpi: [["99.9%", "Offline Reliability", "Zero Cloud Lock-in"], ["3.4×", "Faster Delivery", "Smart Templates & Formulas"], ["120 FPS", "Fluid Native Engine", "Native Drawing Core"]],
    swot: [["STRENGTHS (S)", "• 100% offline engine", "• Native-speed drawing"], ["WEAKNESSES (W)", "• Onboarding transition", "• Team training time"], ["OPPORTUNITIES (O)", "• Data sovereignty", "• Lower enterprise TCO"], ["THREATS (T)", "• Legacy macro lock-in", "• Incumbent habits"]],
    layout: {
      title: ["Presentation Title", "Subtitle or presenter details"],
      twoCol: ["Two-Column Comparison", "• Left column heading\n• Item 1\n• Item 2", "• Right column heading\n• Item 1\n• Item 2"],
      content: ["Slide Title", "• Key point 1\n• Key point 2\n• Key point 3"],
    },
  },
};
const SWOT_COLOURS = ["#059669", "#d97706", "#0284c7", "#dc2626"];

/** The diagram's elements, stacked from z + 1; `turkish` picks the texts. */
export function buildDiagram(kind: string, theme: SlideTheme, W: number, H: number, z: number, turkish: boolean, now: number = Date.now()): SlideElement[] {
  const texts = turkish ? TEXTS.tr : TEXTS.en;
  const out: SlideElement[] = [];
  if (kind === "process") {
    const b = Math.floor((W - 96 - 90 - 48) / 4);
    const top = Math.round(H * 0.34);
    for (let r = 0; r < 4; r++) {
      const x = 48 + r * (b + 46);
      out.push(element(`sa-proc-${now}-${r}`, "shape", "roundedRect", x, top, b, top, z + out.length + 1, texts.process[r].join("\n"), diagramStyle(theme, { stroke: r % 2 === 0 ? theme.primary : theme.accent })));
      if (r < 3) {
        out.push(element(`sa-arr-${now}-${r}`, "shape", "arrowRight", x + b + 8, Math.round(top + top / 2 - 14), 30, 28, z + out.length + 1, null, diagramStyle(theme, { fill: theme.accent, stroke: theme.accent, strokeWidthPt: 1, cornerRadiusPt: 0 })));
      }
    }
  } else if (kind === "timeline") {
    const c = Math.round(H * 0.44);
    const L = W - 128;
    out.push(element(`sa-tl-line-${now}`, "shape", "line", 64, c - 8, L, 16, z + 1, null, diagramStyle(theme, { fill: null, stroke: theme.primary, strokeWidthPt: 3 })));
    for (let r = 0; r < 4; r++) {
      const a = 64 + Math.round((L / 3) * r);
      out.push(element(`sa-tl-dot-${now}-${r}`, "shape", "ellipse", a - 30, c - 30, 60, 60, z + out.length + 1, `Q${r + 1}`, diagramStyle(theme, { fill: r % 2 === 0 ? theme.primary : theme.accent, textColor: "#ffffff", fontSizePt: 16 })));
      out.push(element(`sa-tl-lbl-${now}-${r}`, "textBox", null, Math.max(24, Math.min(W - 176, a - 76)), c + 42, 152, 86, z + out.length + 1, texts.timeline[r].join("\n"), diagramStyle(theme, { fill: theme.surface, stroke: theme.primary, strokeWidthPt: 1, fontSizePt: 13, bold: false })));
    }
  } else if (kind === "kpi") {
    const k = Math.floor((W - 108 - 48) / 3);
    const h = Math.round(H * 0.46);
    const top = Math.round(H * 0.3);
    for (let n = 0; n < 3; n++) {
      const [metric, ...title] = texts.kpi[n];
      out.push(element(`sa-kpi-card-${now}-${n}`, "shape", "roundedRect", 54 + n * (k + 24), top, k, h, z + n + 1, `${metric}\n\n${title.join("\n")}`, diagramStyle(theme, { stroke: n === 1 ? theme.accent : theme.primary, fontSizePt: 18, cornerRadiusPt: 14 })));
    }
  } else {
    const q = Math.floor((W - 112 - 18) / 2);
    const p = Math.floor((H - 122 - 46 - 18) / 2);
    for (let t = 0; t < 4; t++) {
      const col = t % 2;
      const row = Math.floor(t / 2);
      out.push(element(`sa-swot-${now}-${t}`, "shape", "roundedRect", 56 + col * (q + 18), 122 + row * (p + 18), q, p, z + t + 1, texts.swot[t].join("\n"), diagramStyle(theme, { stroke: SWOT_COLOURS[t], strokeWidthPt: 2.5, fontSizePt: 14, align: "left", bold: false })));
    }
  }
  return out;
}

/** The elements of a slide layout; `turkish` picks the texts. */
export function layoutPreset(kind: string, theme: SlideTheme, W: number, H: number, turkish: boolean, now: number = Date.now()): SlideElement[] {
  const texts = (turkish ? TEXTS.tr : TEXTS.en).layout;
  const m = Math.round(W * 0.065);
  const w = Math.round(W - 2 * m);
  const id = (suffix: string) => `lyt-${now}${suffix}`;
  if (kind === "title") {
    return [
      layoutTextBox(id("-t"), m, Math.round(H * 0.3), w, 96, 1, texts.title[0], theme.primary, 44, true, "center"),
      layoutTextBox(id("-s"), m + 40, Math.round(H * 0.52), w - 80, 68, 2, texts.title[1], theme.textMuted, 22, false, "center"),
    ];
  }
  if (kind === "twoCol") {
    const c = Math.round((w - 32) / 2);
    return [
      layoutTextBox(id("-h"), m, 44, w, 64, 1, texts.twoCol[0], theme.primary, 32, true),
      layoutTextBox(id("-l"), m, 132, c, Math.round(H - 190), 2, texts.twoCol[1], theme.textPrimary, 20, false),
      layoutTextBox(id("-r"), m + c + 32, 132, c, Math.round(H - 190), 3, texts.twoCol[2], theme.textPrimary, 20, false),
    ];
  }
  if (kind === "content") {
    return [
      layoutTextBox(id("-h"), m, 44, w, 64, 1, texts.content[0], theme.primary, 34, true),
      layoutTextBox(id("-b"), m, 132, w, Math.round(H - 190), 2, texts.content[1], theme.textPrimary, 22, false),
    ];
  }
  return [];
}
