import { expect, test } from "vitest";
import { initI18n } from "../i18n/language";
import { openWarningText } from "./open_warnings";

// The warnings as the back ends send them, in the two interface languages.
test.each([
  ["en", "14 formül bu programda hesaplanamıyor: dosyadaki değerleriyle gösteriliyor ve olduğu gibi kaydedilecek.", "14 formula(s) cannot be calculated here: they show the values stored in the file and are saved as they are."],
  ["tr", "14 formül bu programda hesaplanamıyor: dosyadaki değerleriyle gösteriliyor ve olduğu gibi kaydedilecek.", "14 formül bu programda hesaplanamıyor: dosyadaki değerleriyle gösteriliyor ve olduğu gibi kaydedilecek."],
  ["en", "Grafik sayfası açılamadı, kaydedilen dosyada yer almayacak: Chart1", "Chart sheets could not be opened and will not be in the saved file: Chart1"],
  ["en", "Grafik sayfaları açılamadı, kaydedilen dosyada yer almayacak: C1, C2", "Chart sheets could not be opened and will not be in the saved file: C1, C2"],
  ["en", "Dosyanın sayfa ağacı bozuktu ve onarıldı: okunabilen 2 sayfa açıldı.", "The file's page tree was damaged and has been repaired: the 2 page(s) that could be read were opened."],
  ["en", "Something else", "Something else"],
])("%s: %s", (language, warning, shown) => {
  const t = initI18n().getFixedT(language);
  expect(openWarningText(warning, (key, values) => t(key, values))).toBe(shown);
});
