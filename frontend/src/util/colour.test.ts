import { describe, expect, it } from "vitest";
import { DARK_TEXT, LIGHT_TEXT, readableTextOn } from "./colour";

describe("readableTextOn", () => {
  it.each([
    // dark-theme text on light fills turns dark
    ["#FFC7CE", "#e2ecf7", DARK_TEXT],
    ["#fef3c7", "#fff", DARK_TEXT],
    ["#ffffff", "#e2ecf7", DARK_TEXT],
    // light-theme text on dark fills turns light
    ["#0E6785", "#111827", LIGHT_TEXT],
    ["#000", "#241b13", LIGHT_TEXT],
    // a page style's form of a fill
    ["rgb(254, 243, 199)", "#e2ecf7", DARK_TEXT],
    ["rgb(14,103,133)", "#111827", LIGHT_TEXT],
    // the theme's text stays where it already reads
    ["#FFC7CE", "#111827", "#111827"],
    ["#0b192c", "#e2ecf7", "#e2ecf7"],
    // unknown fills keep the theme's text
    ["rgba(0,0,0,0.5)", "#e2ecf7", "#e2ecf7"],
    ["rgb(300, 0, 0)", "#e2ecf7", "#e2ecf7"],
    ["", "#e2ecf7", "#e2ecf7"],
    [null, "#e2ecf7", "#e2ecf7"],
    // an unreadable theme text still gives a readable one
    ["#FFC7CE", "var(--x)", DARK_TEXT],
  ])("on %s with theme text %s → %s", (fill, text, want) => expect(readableTextOn(fill, text)).toBe(want));
});
