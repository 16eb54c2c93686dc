import { describe, expect, it } from "vitest";
import { appliedMetadata, fieldsOf } from "./metadata_form";

describe("document properties", () => {
  it("fills the fields, taking tr for an empty language", () => {
    const metadata = { title: "T", author: "A", subject: "", keywords: "k", createdAt: "", modifiedAt: "", language: "" };
    expect(fieldsOf(metadata)).toEqual({ title: "T", author: "A", subject: "", keywords: "k", language: "tr" });
  });

  it("trims what it applies; a blank title becomes the tab's title and a blank language tr", () => {
    const applied = appliedMetadata(
      { title: "   ", author: " Ada ", subject: " S", keywords: "a, b ", language: " " },
      "Report.docx",
      "2026-01-02T03:04:05.678Z",
    );
    expect(applied).toEqual({
      title: "Report.docx",
      author: "Ada",
      subject: "S",
      keywords: "a, b",
      language: "tr",
      modifiedAt: "2026-01-02T03:04:05.678Z",
    });
  });
});
