// Pieces every template builder shares.
import type { DocumentMetadata } from "../model";
import { nowIso } from "../util/time";

export interface MetadataFields {
  title: string;
  author?: string;
  subject?: string;
  keywords?: string;
  language: string | null;
}

/** Metadata with one clock reading for both time stamps. */
export function metadataAt(fields: MetadataFields, now: string = nowIso()): DocumentMetadata {
  return metadataWithTimes(fields, now, now);
}

export function metadataWithTimes(fields: MetadataFields, createdAt: string, modifiedAt: string): DocumentMetadata {
  return {
    title: fields.title,
    author: fields.author ?? "",
    subject: fields.subject ?? "",
    keywords: fields.keywords ?? "",
    createdAt,
    modifiedAt,
    language: fields.language,
  };
}
