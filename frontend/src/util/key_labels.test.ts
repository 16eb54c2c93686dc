import { describe, expect, it } from "vitest";
import { formatKeyLabel, isMacPlatform } from "./key_labels";

describe("formatKeyLabel", () => {
  const cases: Array<[string, string]> = [
    ["⌘K", "Ctrl+K"],
    ["⇧⌘S", "Ctrl+Shift+S"],
    ["⌘⇧;", "Ctrl+Shift+;"],
    ["⌥⌘M", "Ctrl+Alt+M"],
    ["⌃⌥⇧⌘X", "Ctrl+Alt+Shift+X"],
    ["⌘z", "Ctrl+Z"],
    ["⌘/", "Ctrl+/"],
    ["⌘] / ⌘[", "Ctrl+] / Ctrl+["],
    ["⌘1 / ⌘2 / ⌘0", "Ctrl+1 / Ctrl+2 / Ctrl+0"],
    ["⌘Enter", "Ctrl+Enter"],
    ["⌘⏎", "Ctrl+Enter"],
    ["⇧⌫", "Shift+Backspace"],
    ["⎋", "Esc"],
    ["⇧", "Shift"],
    ["Geri Al (⌘Z)", "Geri Al (Ctrl+Z)"],
    ["Yinele (⇧⌘Z)", "Yinele (Ctrl+Shift+Z)"],
    ['"{{label}}" kontrol noktası geri yüklendi (⌘Z ile geri alınabilir)', '"{{label}}" kontrol noktası geri yüklendi (Ctrl+Z ile geri alınabilir)'],
    ["No keys at all", "No keys at all"],
  ];
  it.each(cases)("%s on Linux reads %s", (text, linux) => {
    expect(formatKeyLabel(text, false)).toBe(linux);
  });
  it.each(cases)("%s on macOS stays as it is", (text) => {
    expect(formatKeyLabel(text, true)).toBe(text);
  });
});

describe("isMacPlatform", () => {
  it.each([
    ["macos", true],
    ["darwin", true],
    ["MacIntel", true],
    ["linux", false],
    ["Linux x86_64", false],
    ["web-memory", false],
    ["", false],
  ])("%s → %s", (platform, mac) => expect(isMacPlatform(platform)).toBe(mac));
});
