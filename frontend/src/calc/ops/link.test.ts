import { expect, test } from "vitest";
import { linkTarget } from "./link";

const cell = (raw: string, formula: string | null = null, value: { type: string; v?: unknown } = { type: "text", v: raw }) => ({ raw, formula, value });

test.each([
  [cell('=HYPERLINK("https://example.org/a"; "site")', '=HYPERLINK("https://example.org/a", "site")'), "https://example.org/a"],
  [cell('=köprü( " mailto:a@b.c " )'), "mailto:a@b.c"],
  [cell('=HYPERLINK("ftp://x")'), null],
  [cell("mailto:someone@example.org"), "mailto:someone@example.org"],
  [cell("ftp://files"), null],
  [cell("https://a\nb"), null],
])("link target of %j", (entry, target) => expect(linkTarget(entry)).toBe(target));
