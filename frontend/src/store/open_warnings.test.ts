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
  ["en", "3 dizi formülünün alanı geçersiz: her biri yalnız kendi hücresinin formülü olarak okundu.", "3 array formula(s) have an invalid range: each was read as a plain formula of its own cell."],
  ["en", "4 filtre ya da gruplama okunamadı: dışarıda bırakıldı, sayfanın geri kalanı açıldı.", "4 filter(s) or group(s) could not be read: they were left out and the rest of the sheet opened."],
  ["en", "2 dipnot başvurusunun notu dosyada yok: başvurular düz metin olarak okundu.", "2 note reference(s) point to a note the file does not hold: they were read as plain text."],
  ["en", "5 paragrafın liste tanımı dosyada yok: paragraflar numarasız okundu.", "5 paragraph(s) point to a list definition the file does not hold: they were read without numbering."],
  ["en", "1 değişiklik işaretinin kaydı dosyada yok: işaretli metin düz metin olarak okundu.", "1 change mark(s) point to a change record the file does not hold: the marked text was read as plain text."],
  ["tr", "1 değişiklik işaretinin kaydı dosyada yok: işaretli metin düz metin olarak okundu.", "1 değişiklik işaretinin kaydı dosyada yok: işaretli metin düz metin olarak okundu."],
  ["en", "3 paragraf ya da tablonun stili dosyada çözülemedi: varsayılan biçimle okundu.", "The style of 3 paragraph(s) or table(s) could not be resolved in the file: they were read in the default look."],
  ["en", "2 dolgu, madde imi resmi ya da tablo stili dosyada bulunamadı: düz dolgu, yuvarlak madde imi ya da düz hücreler olarak gösteriliyor.", "2 fill(s), bullet picture(s) or table style(s) are not in the file: they are shown as a plain fill, a round bullet or plain cells."],
  ["en", "Something else", "Something else"],
])("%s: %s", (language, warning, shown) => {
  const t = initI18n().getFixedT(language);
  expect(openWarningText(warning, (key, values) => t(key, values))).toBe(shown);
});
