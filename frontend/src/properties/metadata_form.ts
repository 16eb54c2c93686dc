// The properties form's fields and the metadata record Apply builds from them.
import type { DocumentMetadata } from "../model";

export interface MetadataFields {
  title: string;
  author: string;
  subject: string;
  keywords: string;
  language: string;
}

export function fieldsOf(metadata: DocumentMetadata): MetadataFields {
  return {
    title: metadata.title ?? "",
    author: metadata.author ?? "",
    subject: metadata.subject ?? "",
    keywords: metadata.keywords ?? "",
    language: metadata.language || "tr",
  };
}

/** A blank title keeps the tab's title, a blank language becomes "tr". */
export function appliedMetadata(fields: MetadataFields, tabTitle: string, now: string): Partial<DocumentMetadata> {
  const title = fields.title.trim();
  const language = fields.language.trim();
  return {
    title: title === "" ? tabTitle : title,
    author: fields.author.trim(),
    subject: fields.subject.trim(),
    keywords: fields.keywords.trim(),
    language: language === "" ? "tr" : language,
    modifiedAt: now,
  };
}
