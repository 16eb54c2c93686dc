// Why a PDF could not be opened, as one of a few kinds the view can say in the interface language.

export type OpenFailureKind = "password" | "damaged" | "empty" | "slow" | "other";

const ENGLISH: Record<OpenFailureKind, string> = {
  password: "it is password-protected and no password was given",
  damaged: "the file is damaged or not a PDF",
  empty: "the file has no pages",
  slow: "reading the file took too long; it may be damaged",
  other: "the file could not be read",
};

export class OpenFailure extends Error {
  constructor(
    readonly kind: OpenFailureKind,
    detail?: string,
  ) {
    super(detail && kind === "other" ? detail : ENGLISH[kind]);
    this.name = "OpenFailure";
  }

  /** The failure a renderer error stands for. */
  static from(e: unknown): OpenFailure {
    if (e instanceof OpenFailure) return e;
    const name = (e as { name?: unknown } | null)?.name;
    const message = e instanceof Error ? e.message : String(e);
    if (name === "PasswordException") return new OpenFailure("password");
    if (name === "InvalidPDFException" || name === "FormatError" || /invalid pdf|xref|startxref/i.test(message)) return new OpenFailure("damaged");
    return new OpenFailure("other", message);
  }
}

/** The translation key of the reason shown for a failure kind. */
export const failureKey = (kind: OpenFailureKind) => `pdf.open_${kind}`;
