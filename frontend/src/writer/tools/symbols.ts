// The special characters of the symbols dialog, by category, with a search over character and name.
export type SymbolCategory = "currency" | "legal" | "math" | "greek" | "arrows";

export interface SymbolEntry {
  char: string;
  name: string;
  category: SymbolCategory;
}

const group = (category: SymbolCategory, rows: readonly [string, string][]): SymbolEntry[] =>
  rows.map(([char, name]) => ({ char, name, category }));

export const SYMBOLS: readonly SymbolEntry[] = [
  ...group("currency", [
    ["₺", "Türk Lirası TRY"], ["€", "Euro EUR"], ["$", "Dollar USD"], ["£", "Pound GBP"], ["¥", "Yen JPY"], ["₿", "Bitcoin BTC"],
    ["‰", "Per Mille Binde"], ["№", "Numero No."],
  ]),
  ...group("legal", [
    ["©", "Copyright Telif"], ["®", "Registered Tescilli"], ["™", "Trademark Marka"], ["§", "Section Madde"], ["¶", "Pilcrow Paragraf"],
    ["†", "Dagger Dipnot"], ["‡", "Double Dagger"], ["—", "Em Dash Uzun Tire"], ["–", "En Dash Kısa Tire"], ["…", "Ellipsis Üç Nokta"],
    ["“", "Left Double Quote"], ["”", "Right Double Quote"], ["«", "Guillemet Left"], ["»", "Guillemet Right"], ["°", "Degree Derece"],
    ["•", "Bullet Madde"],
  ]),
  ...group("math", [
    ["±", "Plus Minus Artı Eksi"], ["×", "Multiply Çarpı"], ["÷", "Divide Bölü"], ["≠", "Not Equal Eşit Değil"], ["≈", "Approximately Yaklaşık"],
    ["≤", "Less Equal Küçük Eşit"], ["≥", "Greater Equal Büyük Eşit"], ["∞", "Infinity Sonsuz"], ["√", "Square Root Karekök"],
    ["∑", "Summation Toplam"], ["∏", "Product Çarpım"], ["∫", "Integral İntegral"], ["∂", "Partial Derivative Kısmi"], ["∆", "Delta Fark"],
    ["∈", "Element Of Elemanıdır"], ["∉", "Not Element Of"], ["⊂", "Subset Alt Küme"], ["∪", "Union Birleşim"], ["∩", "Intersection Kesişim"],
    ["∀", "For All Her"], ["∃", "Exists Var"], ["¼", "Quarter Çeyrek"], ["½", "Half Yarım"], ["¾", "Three Quarters"],
  ]),
  ...group("greek", [
    ["α", "Alpha Alfa"], ["β", "Beta"], ["γ", "Gamma Gama"], ["δ", "Delta"], ["ε", "Epsilon"], ["θ", "Theta Teta"], ["λ", "Lambda"],
    ["μ", "Mu Mikro"], ["π", "Pi"], ["σ", "Sigma"], ["τ", "Tau"], ["φ", "Phi Fi"], ["ω", "Omega"], ["Ω", "Omega Upper Ohm"],
    ["Σ", "Sigma Upper"], ["Π", "Pi Upper"],
  ]),
  ...group("arrows", [
    ["→", "Right Arrow Sağ Ok"], ["←", "Left Arrow Sol Ok"], ["↑", "Up Arrow Yukarı Ok"], ["↓", "Down Arrow Aşağı Ok"],
    ["↔", "Left Right Arrow"], ["⇒", "Double Right Arrow"], ["⇔", "If And Only If"], ["✓", "Checkmark Onay"], ["✗", "Cross Çarpı"],
    ["★", "Star Yıldız"], ["☆", "Outline Star"], ["◆", "Diamond Baklava"], ["☐", "Unchecked Box"], ["☑", "Checked Box"],
    ["⚠", "Warning Uyarı"], ["ℹ", "Info Bilgi"],
  ]),
];

export const SYMBOL_TABS: readonly { id: SymbolCategory | "all"; labelKey: string }[] = [
  { id: "all", labelKey: "writer.symCatAll" },
  { id: "currency", labelKey: "writer.symCatCurrency" },
  { id: "math", labelKey: "writer.symCatMath" },
  { id: "greek", labelKey: "writer.symCatGreek" },
  { id: "arrows", labelKey: "writer.symCatArrows" },
  { id: "legal", labelKey: "writer.symCatLegal" },
];

/** The symbols of a category (or all) whose character or name contains the search text. */
export function searchSymbols(query: string, category: SymbolCategory | "all"): SymbolEntry[] {
  const q = query.trim().toLowerCase();
  return SYMBOLS.filter(
    (s) => (category === "all" || s.category === category) && (q === "" || s.char.includes(q) || s.name.toLowerCase().includes(q)),
  );
}
