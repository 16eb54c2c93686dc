// Saving the properties dialog into the document's metadata.
import type { DocumentMetadata } from "../../model";
import { isoNow } from "./ids";

export interface PropertyFields {
  title: string;
  author: string;
  subject: string;
  keywords: string;
  language: string;
}

export const LANGUAGE_CHOICES: readonly [string, string][] = [
  ["tr-TR", "Türkçe (tr-TR)"],
  ["en-US", "English (en-US)"],
  ["de-DE", "Deutsch (de-DE)"],
  ["fr-FR", "Français (fr-FR)"],
];

export const propertyFields = (m: DocumentMetadata): PropertyFields => ({
  title: m.title,
  author: m.author,
  subject: m.subject,
  keywords: m.keywords,
  language: m.language ?? "tr-TR",
});

/** A blank title keeps the old one; the other texts may become empty; createdAt stays. */
export function savedMetadata(old: DocumentMetadata, f: PropertyFields, now: number = Date.now()): DocumentMetadata {
  const title = f.title.trim();
  const language = f.language.trim();
  return {
    ...old,
    title: title === "" ? old.title : title,
    author: f.author.trim(),
    subject: f.subject.trim(),
    keywords: f.keywords.trim(),
    language: language === "" ? null : language,
    modifiedAt: isoNow(now),
  };
}
