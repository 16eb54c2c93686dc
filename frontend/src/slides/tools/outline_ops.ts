// The outline view: a slide's title and body as the texts of its first two text boxes.
import type { Presentation, Slide } from "../../model";
import { fullStyle } from "../ops/insert";

export function outlineTexts(slide: Slide): { title: string; body: string } {
  const boxes = slide.elements.filter((e) => e.kind === "textBox");
  return { title: boxes.length > 0 ? (boxes[0].text ?? "") : slide.title, body: boxes[1]?.text ?? "" };
}

/** The slide after typing `text` into its title or body field. */
export function editOutline(deck: Presentation, slide: Slide, part: "title" | "body", text: string, now: number): Slide {
  const boxes = slide.elements.filter((e) => e.kind === "textBox");
  const target = part === "title" ? boxes[0] : boxes[1];
  let elements = slide.elements;
  if (target !== undefined) {
    elements = elements.map((e) => (e === target ? { ...e, text } : e));
  } else if (text.trim() !== "") {
    const title = part === "title";
    elements = [
      ...elements,
      {
        id: `outline-${part}-${now}`,
        kind: "textBox",
        xPt: 64,
        yPt: title ? 48 : 136,
        widthPt: Math.round(deck.widthPt - 128),
        heightPt: title ? 64 : 260,
        rotationDeg: 0,
        zIndex: slide.elements.length + 1,
        text,
        shape: null,
        imageDataUrl: null,
        table: null,
        chart: null,
        style: fullStyle({ textColor: title ? deck.theme.primary : deck.theme.textPrimary, fontSizePt: title ? 34 : 20, bold: title }),
      },
    ];
  }
  const newTitle = part === "title" && text.trim() !== "" ? text.trim() : slide.title;
  return { ...slide, title: newTitle, elements };
}
