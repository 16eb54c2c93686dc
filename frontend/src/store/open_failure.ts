// Why a file did not open, in one sentence of the interface language. The back end answers with
// layered technical messages ("OOXML error: ZIP/XML error: …"); those stay, shown as the detail.

export type OpenFailureKind = "notFound" | "notReadable" | "tooLarge" | "passwordProtected" | "wrongKind" | "damaged" | "unknown";

/** First matching row wins; each pattern is a text the back ends send for that kind. */
const KINDS: readonly [OpenFailureKind, RegExp][] = [
  ["passwordProtected", /Parola korumalı dosya/],
  ["notFound", /No such file or directory|File not found in virtual storage/],
  ["tooLarge", /File too large|Archive exceeds safety limit/],
  ["notReadable", /^I\/O error: /],
  // Bytes that are not the package or PDF their name promises (a renamed picture, an empty file).
  ["wrongKind", /Desteklenmeyen dosya formatı|no end-of-central-directory record|does not begin with %PDF-/],
  ["damaged", /^(OOXML error|OpenDocument error|PDF error|ZIP\/XML error): /],
];

export function openFailureKind(message: string): OpenFailureKind {
  return KINDS.find(([, pattern]) => pattern.test(message))?.[0] ?? "unknown";
}

/** The interface text of each kind; each takes the file's {{name}}, wrongKind also its {{format}}. */
export const OPEN_FAILURE_KEYS: Record<OpenFailureKind, string> = {
  notFound: "app.openNotFound",
  notReadable: "app.openNotReadable",
  tooLarge: "app.openTooLarge",
  passwordProtected: "app.openPasswordProtected",
  wrongKind: "app.openWrongKind",
  damaged: "app.openDamaged",
  unknown: "app.openFailed",
};

/** The extension in capitals ("DOCX"), or null for a name without one. */
export function extensionLabel(name: string): string | null {
  const dot = name.lastIndexOf(".");
  return dot <= 0 || dot === name.length - 1 ? null : name.slice(dot + 1).toUpperCase();
}

export interface OpenFailureNotice {
  kind: OpenFailureKind;
  message: string;
  detail: string;
}

/** The notice for a file that did not open: the kind's sentence, and the back end's text beneath. */
export function openFailureNotice(name: string, detail: string, t: (key: string, values: Record<string, string>) => string): OpenFailureNotice {
  const kind = openFailureKind(detail);
  const format = extensionLabel(name);
  // Of a type no reader takes (a .zip, a name without an extension), rather than a broken one.
  const untyped = kind === "wrongKind" && (format === null || /Desteklenmeyen dosya formatı/.test(detail));
  const key = untyped ? "app.openUnknownType" : OPEN_FAILURE_KEYS[kind];
  return { kind, message: t(key, { name, format: format ?? "" }), detail };
}
