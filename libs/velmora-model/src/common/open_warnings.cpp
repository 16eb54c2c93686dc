/*
 * Builds the Turkish warning texts about what was changed, kept aside or left out when a file was
 * opened. The functions only format the count or names they are given; whether a warning is due is
 * for the caller to decide, since a count of zero yields a text too. Counts need no plural form,
 * as Turkish keeps the noun singular after a number.
 */
#include "velmora/model/common/open_warnings.h"

namespace velmora_model::common {

std::string kept_formulas_warning(std::uint64_t count) {
  return std::to_string(count) +
         " formül bu programda hesaplanamıyor: dosyadaki değerleriyle gösteriliyor ve olduğu gibi kaydedilecek.";
}

std::string plain_array_formulas_warning(std::uint64_t count) {
  return std::to_string(count) + " dizi formülünün alanı geçersiz: her biri yalnız kendi hücresinin formülü olarak okundu.";
}

std::string left_out_structure_warning(std::uint64_t count) {
  return std::to_string(count) + " filtre ya da gruplama okunamadı: dışarıda bırakıldı, sayfanın geri kalanı açıldı.";
}

// Gives names instead of a count, so singular and plural need separate openings. The names "A" and
// "B" give the plural opening followed by "A, B"; an empty list gives that opening with nothing
// after the colon.
std::string dropped_chart_sheets_warning(const std::vector<std::string>& names) {
  std::string text = names.size() == 1 ? "Grafik sayfası açılamadı, kaydedilen dosyada yer almayacak: "
                                       : "Grafik sayfaları açılamadı, kaydedilen dosyada yer almayacak: ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ", ";
    text += names[i];
  }
  return text;
}

// The number is that of the pages that could be read and opened, not of the damaged ones.
std::string repaired_page_tree_warning(std::uint64_t pages) {
  return "Dosyanın sayfa ağacı bozuktu ve onarıldı: okunabilen " + std::to_string(pages) + " sayfa açıldı.";
}

std::string missing_notes_warning(std::uint64_t count) {
  return std::to_string(count) + " dipnot başvurusunun notu dosyada yok: başvurular düz metin olarak okundu.";
}

std::string missing_lists_warning(std::uint64_t count) {
  return std::to_string(count) + " paragrafın liste tanımı dosyada yok: paragraflar numarasız okundu.";
}

std::string missing_changes_warning(std::uint64_t count) {
  return std::to_string(count) + " değişiklik işaretinin kaydı dosyada yok: işaretli metin düz metin olarak okundu.";
}

std::string unresolved_styles_warning(std::uint64_t count) {
  return std::to_string(count) + " paragraf ya da tablonun stili dosyada çözülemedi: varsayılan biçimle okundu.";
}

}  // namespace velmora_model::common
