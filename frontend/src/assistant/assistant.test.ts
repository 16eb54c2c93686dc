import { describe, expect, it } from "vitest";
import { defaultSettings, type OfficeDocument } from "../model";
import type { DocumentTab } from "../store";
import { blankPresentation } from "../templates/slides_templates";
import { blankWriterDocument } from "../templates/writer_templates";
import { answerInfo, buildAssistRequest, withAnswer } from "./answer";
import { feedbackLanguage, feedbackUrl } from "./feedback";

function tab(document: OfficeDocument, title: string, format: DocumentTab["format"]): DocumentTab {
  return { id: "t", title, path: null, kind: document.kind, format, document, dirty: false, savedAt: null, undoStack: [], redoStack: [] };
}

describe("assistant requests and answers", () => {
  it("chooses the task and context from the active tab", () => {
    const settings = { ...defaultSettings(), language: "en" };
    expect(buildAssistRequest("  hi ", undefined, settings)).toEqual({
      task: "writer",
      prompt: "hi",
      context: "",
      language: "en",
      endpointOverride: "http://127.0.0.1:11439",
      modelOverride: "auto",
    });
    const writer = tab({ kind: "writer", payload: blankWriterDocument("R") }, "Rapor.docx", "docx");
    expect(buildAssistRequest("x", writer, settings).context).toBe("Active document: Rapor.docx (docx)");
    const slides = tab({ kind: "slides", payload: blankPresentation("S") }, "S.pptx", "pptx");
    expect(buildAssistRequest("x", slides, settings).task).toBe("slides");
  });

  it("shows the elapsed time of a big integer as a plain number", () => {
    expect(answerInfo({ content: "", model: "llama3.2", provider: "Ornivel Local Gateway", elapsedMs: 812n })).toBe(
      "Ornivel Local Gateway · llama3.2 · 812 ms",
    );
  });

  it("appends one paragraph or one slide holding the whole answer; other kinds take none", () => {
    const writer: OfficeDocument = { kind: "writer", payload: blankWriterDocument("R") };
    const added = withAnswer(writer, "a\nb");
    if (added?.kind !== "writer") throw new Error("no writer");
    expect(added.payload.blocks).toHaveLength(writer.payload.blocks.length + 1);
    expect(added.payload.blocks.at(-1)).toMatchObject({ type: "paragraph", align: "left", runs: [{ text: "a\nb" }] });

    const payload = blankPresentation("S");
    payload.theme = { ...payload.theme, textPrimary: "#f1f5f9" };
    const slides = withAnswer({ kind: "slides", payload }, "one\n---\ntwo");
    if (slides?.kind !== "slides") throw new Error("no slides");
    const slide = slides.payload.slides.at(-1)!;
    expect(slide).toMatchObject({ title: "AI Taslak Slayt", layout: "content", transition: "fade", hidden: false });
    expect(slide.elements).toHaveLength(1);
    expect(slide.elements[0]).toMatchObject({ text: "one\n---\ntwo", xPt: 64, widthPt: 832, style: { textColor: "#f1f5f9", fontSizePt: 20 } });
    expect(withAnswer({ kind: "calc", payload: { sheets: [] } } as unknown as OfficeDocument, "x")).toBeNull();
  });
});

describe("feedback page", () => {
  it.each([
    ["zh_TW", "zh-Hant"],
    ["zh-CN", "zh-Hans"],
    ["pt", "pt-BR"],
    ["pt-pt", "pt-PT"],
    ["nn-NO", "nb"],
    ["iw", "he"],
    ["in-ID", "id"],
    ["xx", "en"],
    ["TR", "tr"],
    [null, "en"],
  ])("%s gives %s", (language, code) => {
    expect(feedbackLanguage(language)).toBe(code);
  });

  it("builds the path and the query in order; no os without a platform", () => {
    expect(feedbackUrl("en", null, "macos")).toMatch(/\/en\/feedback\?app=velmora&version=1\.1\.48&os=macos&source=desktop_app$/);
    expect(feedbackUrl("tr", "2.0", null)).toMatch(/\/tr\/geri-bildirim\?app=velmora&version=2\.0&source=desktop_app$/);
  });
});
