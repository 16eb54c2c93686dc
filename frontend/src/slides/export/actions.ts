// The ribbon's exports: each reads the deck, hands a file, tab or clipboard text on, and says so.
import type { Presentation } from "../../model";
import { getBackend } from "../../backend";
import { appStore } from "../../store";
import { stripExtension } from "../../store/file_names";
import { downloadBlob, downloadText } from "../../util/download";
import { copyText } from "./clipboard";
import { handoutPdfTab, speakerHandout } from "./handout";
import { buildHtmlDeck, htmlDeckFileName } from "./html_deck";
import { outlineFileName, slidesToMarkdownOutline } from "./outline";
import { renderSlidePng } from "./slide_png";

type Translate = (key: string, values?: Record<string, unknown>) => string;

const toast = (tone: "success" | "error", message: string) => appStore.getState().pushToast(tone, message);

export function exportHandout(deck: Presentation, t: Translate): void {
  const doc = speakerHandout(namedAfterFile(deck));
  appStore.getState().openDocumentTab(doc.metadata.title, { kind: "writer", payload: doc });
  toast("success", t("slides.handoutCreated"));
}

/** The deck's name as its tab shows it, without the file extension; else its own title. */
function deckName(deck: Presentation): string {
  const { tabs, activeTabId } = appStore.getState();
  const tab = tabs.find((x) => x.id === activeTabId);
  return (tab ? stripExtension(tab.title) : "") || deck.metadata.title;
}

// Handouts are named after the deck, not after the title its file may have kept from elsewhere
// (or lacks).
function namedAfterFile(deck: Presentation): Presentation {
  return { ...deck, metadata: { ...deck.metadata, title: deckName(deck) } };
}

export async function exportHandoutPdf(deck: Presentation, t: Translate): Promise<void> {
  try {
    const named = namedAfterFile(deck);
    const pdf = await getBackend().exportSlidesHandoutPdf(named);
    const tab = handoutPdfTab(named, pdf);
    appStore.getState().openDocumentTab(tab.title, tab.document);
    toast("success", t("slides.handoutPdfCreated"));
  } catch (error) {
    toast("error", error instanceof Error ? error.message : String(error));
  }
}

export function exportMarkdown(deck: Presentation, t: Translate): void {
  downloadText(outlineFileName(deck), slidesToMarkdownOutline(deck), "text/markdown;charset=utf-8");
  toast("success", t("slides.mdExported"));
}

export async function copyDeckText(deck: Presentation, t: Translate): Promise<void> {
  if (await copyText(slidesToMarkdownOutline(deck))) toast("success", t("slides.copiedDeckText"));
  else toast("error", t("slides.clipboardRefused"));
}

export function exportHtml(deck: Presentation, t: Translate): void {
  downloadText(htmlDeckFileName(deck), buildHtmlDeck(deck), "text/html;charset=utf-8");
  toast("success", t("slides.htmlExported"));
}

export async function exportPng(deck: Presentation, index: number, t: Translate): Promise<void> {
  const slide = deck.slides[index];
  if (slide === undefined) return;
  const result = await renderSlidePng(deck, slide, index);
  // A click that makes no file says so.
  if (result === null) toast("error", t("slides.pngFailed"));
  else downloadBlob(result.name, result.blob);
}
