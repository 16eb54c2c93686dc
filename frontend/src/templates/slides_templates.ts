// Presentations: the blank deck and the pitch and training templates. Texts are Turkish.
import type { ElementStyle, Presentation, Slide, SlideElement, SlideTheme, SlideTransition } from "../model";
import { deepSeaTheme } from "../model";
import { nowIso } from "../util/time";
import { metadataAt, metadataWithTimes } from "./shared";

export const DEFAULT_SUBTITLE = "Velmora · Dranvik";

function emeraldTheme(): SlideTheme {
  return {
    name: "Emerald Boardroom",
    background: "#071c19",
    surface: "#0f2d28",
    primary: "#34d399",
    accent: "#2dd4bf",
    textPrimary: "#ecfdf5",
    textMuted: "#a7f3d0",
    fontHeading: "Inter, -apple-system, sans-serif",
    fontBody: "Inter, -apple-system, sans-serif",
  };
}

type StyleParts = Pick<ElementStyle, "textColor" | "fontSizePt" | "cornerRadiusPt"> & Partial<ElementStyle>;

function elementStyle(parts: StyleParts): ElementStyle {
  return {
    fill: parts.fill ?? null,
    stroke: parts.stroke ?? null,
    strokeWidthPt: parts.strokeWidthPt ?? 0,
    opacity: parts.opacity ?? 1,
    textColor: parts.textColor,
    fontFamily: parts.fontFamily ?? null,
    fontSizePt: parts.fontSizePt,
    bold: parts.bold ?? false,
    italic: parts.italic ?? false,
    align: parts.align ?? "left",
    cornerRadiusPt: parts.cornerRadiusPt,
  };
}

interface Box {
  id: string;
  x: number;
  y: number;
  w: number;
  h: number;
  z: number;
  text: string;
  style: ElementStyle;
}

function textBox(b: Box): SlideElement {
  return element(b, "textBox");
}

function roundedRect(b: Box): SlideElement {
  return element(b, "shape");
}

function element(b: Box, kind: "textBox" | "shape"): SlideElement {
  return {
    id: b.id,
    kind,
    xPt: b.x,
    yPt: b.y,
    widthPt: b.w,
    heightPt: b.h,
    rotationDeg: 0,
    zIndex: b.z,
    text: b.text,
    shape: kind === "shape" ? "roundedRect" : null,
    imageDataUrl: null,
    table: null,
    chart: null,
    style: b.style,
  };
}

function slide(
  id: string,
  title: string,
  layout: "title" | "content",
  background: string | null,
  notes: string,
  transition: SlideTransition,
  elements: SlideElement[],
): Slide {
  return { id, title, layout, background, elements, notes, transition, hidden: false };
}

/** Lines joined by line feeds; an empty line gives two line feeds in a row. */
const lines = (...parts: string[]): string => parts.join("\n");

function deck(
  metadata: Presentation["metadata"],
  theme: SlideTheme,
  showSlideNumbers: boolean,
  footerText: string | null,
  slides: Slide[],
): Presentation {
  return {
    metadata,
    aspect: "widescreen16x9",
    widthPt: 960,
    heightPt: 540,
    theme,
    showSlideNumbers,
    footerText,
    slides,
    passthrough: [],
  };
}

export function blankPresentation(title = "Yeni Sunum", subtitle = DEFAULT_SUBTITLE): Presentation {
  return deck(metadataWithTimes({ title, language: "tr" }, nowIso(), nowIso()), deepSeaTheme(), false, null, [
    slide("slide-1", title, "title", null, "Açılış slaytı — ürün vizyonunu 30 saniyede özetle.", "fade", [
      textBox({
        id: "el-title",
        x: 72,
        y: 165,
        w: 816,
        h: 96,
        z: 1,
        text: title,
        style: elementStyle({ textColor: "#f1f5f9", fontSizePt: 46, bold: true, align: "center", cornerRadiusPt: 8 }),
      }),
      textBox({
        id: "el-sub",
        x: 140,
        y: 278,
        w: 680,
        h: 64,
        z: 2,
        text: subtitle,
        style: elementStyle({ textColor: "#94a3b8", fontSizePt: 22, align: "center", cornerRadiusPt: 6 }),
      }),
    ]),
  ]);
}

export function pitchTemplate(): Presentation {
  const base = blankPresentation("Velmora 1.0", "Çapraz Platform · %100 Çevrimdışı · C++ & React ile geliştirildi");
  const card = (over: Partial<ElementStyle>): ElementStyle =>
    elementStyle({
      fill: "#122640",
      stroke: "#38bdf8",
      strokeWidthPt: 1.5,
      textColor: "#f1f5f9",
      fontSizePt: 17,
      cornerRadiusPt: 12,
      ...over,
    });
  const second = slide(
    "slide-2",
    "Dört Modül, Tek Hızlı Çekirdek",
    "content",
    null,
    "Her modülün kendi format motoru tamamen C++ çekirdeği üzerinde çalışır.",
    "slideLeft",
    [
      textBox({
        id: "s2-h",
        x: 64,
        y: 44,
        w: 832,
        h: 64,
        z: 1,
        text: "Dört Modül, Tek Saf C++ Çekirdek",
        style: elementStyle({ textColor: "#38bdf8", fontSizePt: 34, bold: true, cornerRadiusPt: 0 }),
      }),
      roundedRect({
        id: "s2-card1",
        x: 64,
        y: 142,
        w: 396,
        h: 155,
        z: 2,
        text: lines("Verbrel", "Gerçek .docx & .odt okuma/yazma, A4 sayfa modu, tablolar ve vektör PDF export."),
        style: card({}),
      }),
      roundedRect({
        id: "s2-card2",
        x: 496,
        y: 142,
        w: 396,
        h: 155,
        z: 3,
        text: lines("Cifrano", "80+ formül, Türkçe↔İngilizce formül çevirisi, DAG yeniden hesaplama, .xlsx & .ods."),
        style: card({ stroke: "#2dd4bf" }),
      }),
      roundedRect({
        id: "s2-card3",
        x: 64,
        y: 324,
        w: 828,
        h: 136,
        z: 4,
        text: lines(
          "Diapreo + Dahili PDF İmzalama",
          "Vektör slayt stüdyosu, tam ekran Sunum Modu, SHA-256 / PKCS#12 PDF mühürleme ve Ornivel AI.",
        ),
        style: card({ fill: "#152d4c", stroke: "#fb923c" }),
      }),
    ],
  );
  const third = slide("slide-3", "Teşekkürler", "title", "#081322", "Soru-cevap ve canlı demo.", "zoom", [
    textBox({
      id: "s3-t",
      x: 80,
      y: 200,
      w: 800,
      h: 90,
      z: 1,
      text: "Sorular & Canlı Demo",
      style: elementStyle({ textColor: "#2dd4bf", fontSizePt: 42, bold: true, align: "center", cornerRadiusPt: 0 }),
    }),
  ]);
  return { ...base, slides: [...base.slides, second, third] };
}

export function trainingTemplate(): Presentation {
  const over = (parts: Partial<ElementStyle>): ElementStyle =>
    elementStyle({ textColor: "#f1f5f9", fontSizePt: 20, cornerRadiusPt: 10, ...parts });
  const box = (id: string, x: number, y: number, w: number, h: number, text: string, style: ElementStyle) =>
    textBox({ id, x, y, w, h, z: 2, text, style });
  const card = (id: string, x: number, text: string, stroke: string) =>
    roundedRect({
      id,
      x,
      y: 130,
      w: 264,
      h: 280,
      z: 2,
      text,
      style: over({ fill: "#0f2d28", stroke, strokeWidthPt: 1.5, fontSizePt: 18 }),
    });
  return deck(
    metadataAt({
      title: "Eğitim & Workshop Sunumu",
      subject: "Kurumsal Eğitim ve Uygulamalı Atölye",
      keywords: "eğitim, workshop, ders, sunum",
      language: "tr",
    }),
    emeraldTheme(),
    true,
    "Dranvik Akademi",
    [
      slide(
        "trn-1",
        "Kapak — Eğitim Başlığı",
        "title",
        "linear-gradient(135deg, #064e3b, #0d9488)",
        "Katılımcıları karşılayın ve 60 dakikalık atölye akışını özetleyin.",
        "fade",
        [
          box("t1-h", 72, 160, 816, 86, "Uygulamalı Ürün & Süreç Eğitimi", over({ fontSizePt: 42, bold: true })),
          box(
            "t1-s",
            72,
            260,
            720,
            64,
            "Hedefler, canlı demolar ve pratik uygulama adımları",
            over({ fontSizePt: 22, textColor: "#d1fae5" }),
          ),
        ],
      ),
      slide(
        "trn-2",
        "Öğrenme Hedefleri",
        "content",
        "#071c19",
        "Her modül sonunda 5 dakikalık kısa soru-cevap yapılacak.",
        "slideLeft",
        [
          box("t2-h", 56, 38, 848, 56, "Bugün Neler Öğreneceğiz?", over({ fontSizePt: 32, bold: true, textColor: "#34d399" })),
          card("t2-c1", 56, lines("01 · Temeller", "", "• Ana kavramlar", "• İş akışı kurulumu", "• Kısayol rehberi"), "#34d399"),
          card("t2-c2", 348, lines("02 · Uygulama", "", "• Gerçek senaryo", "• Canlı örnek çözümü", "• Sık hatalar"), "#2dd4bf"),
          card(
            "t2-c3",
            640,
            lines("03 · Değerlendirme", "", "• Kontrol listesi", "• Soru & Cevap", "• Sonraki adımlar"),
            "#38bdf8",
          ),
        ],
      ),
      slide(
        "trn-3",
        "Özet & Soru-Cevap",
        "title",
        "linear-gradient(135deg, #071c19, #0f766e)",
        "Eğitim sonunda katılımcılara PDF el kitabını paylaşın.",
        "zoom",
        [
          box("t3-h", 80, 175, 800, 74, "Sorular & Geri Bildirim", over({ fontSizePt: 40, bold: true, align: "center" })),
          box(
            "t3-s",
            120,
            268,
            720,
            60,
            "Katılımınız için teşekkürler — tüm notlar PDF olarak paylaşılacaktır.",
            over({ fontSizePt: 20, align: "center", textColor: "#a7f3d0" }),
          ),
        ],
      ),
    ],
  );
}
