// The assistant's request and how an answer becomes part of a document.
import type { AiAssistRequest, AiAssistResponse, AppSettings, OfficeDocument, Presentation, Slide, WriterBlock } from "../model";
import { plainMarks } from "../model";
import type { DocumentTab } from "../store";

/** The request for the tab active now (none on the home hub). */
export function buildAssistRequest(prompt: string, tab: DocumentTab | undefined, settings: AppSettings): AiAssistRequest {
  const task = tab?.kind === "calc" ? "formula" : tab?.kind === "slides" ? "slides" : "writer";
  return {
    task,
    prompt: prompt.trim(),
    context: tab === undefined ? "" : `Active document: ${tab.title} (${tab.format})`,
    language: settings.language,
    endpointOverride: settings.ornivelUrl,
    modelOverride: settings.ornivelModel,
  };
}

/** "Provider · model · 812 ms". */
export function answerInfo(response: AiAssistResponse): string {
  return `${response.provider} · ${response.model} · ${Number(response.elapsedMs)} ms`;
}

export function answerParagraph(text: string): WriterBlock {
  return {
    type: "paragraph",
    align: "left",
    runs: [
      {
        type: "text",
        text,
        marks: plainMarks(),
      },
    ],
  } as WriterBlock;
}

export function answerSlide(text: string, presentation: Presentation, now: () => number = Date.now): Slide {
  const slideId = `slide-ai-${now()}`;
  return {
    id: slideId,
    title: "AI Taslak Slayt",
    layout: "content",
    background: null,
    notes: "Ornivel tarafından oluşturuldu",
    transition: "fade",
    hidden: false,
    elements: [
      {
        id: `el-ai-${now()}`,
        kind: "textBox",
        xPt: 64,
        yPt: 80,
        widthPt: 832,
        heightPt: 360,
        rotationDeg: 0,
        zIndex: 1,
        text,
        shape: null,
        imageDataUrl: null,
        table: null,
        chart: null,
        style: {
          fill: null,
          stroke: null,
          strokeWidthPt: 0,
          opacity: 1,
          textColor: presentation.theme.textPrimary,
          fontFamily: null,
          fontSizePt: 20,
          bold: false,
          italic: false,
          align: "left",
          cornerRadiusPt: 6,
        },
      },
    ],
  } as Slide;
}

/** The document with the answer appended, or null for a kind that takes no answer. */
export function withAnswer(document: OfficeDocument, text: string): OfficeDocument | null {
  switch (document.kind) {
    case "writer":
      return { kind: "writer", payload: { ...document.payload, blocks: [...document.payload.blocks, answerParagraph(text)] } };
    case "slides":
      return {
        kind: "slides",
        payload: { ...document.payload, slides: [...document.payload.slides, answerSlide(text, document.payload)] },
      };
    default:
      return null;
  }
}
