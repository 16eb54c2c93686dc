import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { detectInitialLanguage, initI18n, PREFERRED_LANGUAGE_KEY, setUiLanguage } from "./language";
import { EN_TABLE, TR_TABLE, TEXT_GROUPS } from "./tables";
import { setKeyPlatform } from "../util/key_labels";

function storage(value: string | null, throws = false) {
  return {
    getItem: (key: string) => {
      if (throws) throw new Error("denied");
      return key === PREFERRED_LANGUAGE_KEY ? value : null;
    },
  };
}

describe("detectInitialLanguage", () => {
  it.each([
    ["stored tr wins over an English browser", storage("tr"), "en-US", "tr"],
    ["stored en wins over a Turkish browser", storage("en"), "tr-TR", "en"],
    ["a stored code other than tr or en is ignored", storage("de"), "tr-TR", "tr"],
    ["no stored value, Turkish browser", storage(null), "tr-TR", "tr"],
    ["browser language is lower-cased first", storage(null), "TR", "tr"],
    ["no stored value, other browser language", storage(null), "de-DE", "en"],
    ["no browser language", storage(null), undefined, "en"],
    ["storage that throws reads as nothing", storage("en", true), "tr", "tr"],
    ["no storage at all", null, "tr-TR", "tr"],
  ])("%s", (_name, store, browserLanguage, expected) => {
    expect(detectInitialLanguage({ storage: store, browserLanguage })).toBe(expected);
  });

  it("is English without a window", () => {
    expect(detectInitialLanguage(null)).toBe("en");
  });
});

describe("text tables", () => {
  it("hold the same keys in both languages", () => {
    for (const group of Object.keys(TEXT_GROUPS)) {
      expect(Object.keys(TR_TABLE[group]).sort(), group).toEqual(Object.keys(EN_TABLE[group]).sort());
    }
  });

  it("have no empty text in the shell's groups", () => {
    for (const group of ["app", "home", "history", "bridges", "settings", "ribbon"]) {
      for (const [name, [en, tr]] of Object.entries(TEXT_GROUPS[group])) {
        expect(en.length > 0 && tr.length > 0, `${group}.${name}`).toBe(true);
      }
    }
  });
});

describe("lookup", () => {
  const i18n = initI18n("en");
  beforeAll(() => setKeyPlatform("linux"));

  it.each([
    ["en", "app.openFile", undefined, "Open File"],
    ["tr", "app.openFile", undefined, "Dosya Aç"],
    ["tr", "history.restoredToast", { label: "Taslak" }, '"Taslak" kontrol noktası geri yüklendi (Ctrl+Z ile geri alınabilir)'],
    ["en", "app.undo", undefined, "Undo (Ctrl+Z)"],
    ["en", "app.unsavedMessage", { title: `<b>"x"</b>` }, `You have unsaved changes in "<b>"x"</b>". Would you like to save before closing?`],
    ["en", "app.unsavedMessage", {}, 'You have unsaved changes in "{{title}}". Would you like to save before closing?'],
    ["en", "home.tplContractDesc", { title: "x" }, "Auto-fillable {{...}} smart template fields, 3-zone header & signatures"],
    ["tr", "app.noSuchText", undefined, "app.noSuchText"],
    ["de", "app.save", undefined, "Save"],
  ])("%s %s", async (language, key, values, expected) => {
    await i18n.changeLanguage(language);
    expect(i18n.t(key, values)).toBe(expected);
  });

  it("falls back to English for a text missing in Turkish", async () => {
    i18n.addResource("en", "translation", "app.onlyEnglish", "Only English");
    await i18n.changeLanguage("tr");
    expect(i18n.t("app.onlyEnglish")).toBe("Only English");
  });
});

describe("setUiLanguage", () => {
  afterEach(() => vi.unstubAllGlobals());

  it("stores the code before switching, even when it is current", async () => {
    const stored = new Map<string, string>();
    vi.stubGlobal("window", {
      localStorage: { setItem: (k: string, v: string) => stored.set(k, v), getItem: (k: string) => stored.get(k) ?? null },
    });
    await setUiLanguage("tr");
    await setUiLanguage("tr");
    expect(stored.get(PREFERRED_LANGUAGE_KEY)).toBe("tr");
    expect(initI18n().language).toBe("tr");
  });

  it("still switches when storage refuses the write", async () => {
    vi.stubGlobal("window", {
      localStorage: {
        setItem: () => {
          throw new Error("quota");
        },
      },
    });
    await setUiLanguage("en");
    expect(initI18n().language).toBe("en");
  });
});
