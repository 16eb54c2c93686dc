// TeX-like notation to one line of Unicode text: commands to symbols, roots and fractions to
// slashes, braces and carets to super- and subscript characters.
const COMMANDS: readonly [string, string][] = [
  ["sum", "∑"],
  ["prod", "∏"],
  ["int", "∫"],
  ["infty", "∞"],
  ["pm", "±"],
  ["mp", "∓"],
  ["times", "×"],
  ["cdot", "·"],
  ["div", "÷"],
  ["neq", "≠"],
  ["leq", "≤"],
  ["geq", "≥"],
  ["approx", "≈"],
  ["equiv", "≡"],
  ["to|rightarrow", "→"],
  ["leftarrow", "←"],
  ["Rightarrow", "⇒"],
  ["partial", "∂"],
  ["nabla", "∇"],
  ["alpha", "α"],
  ["beta", "β"],
  ["gamma", "γ"],
  ["delta", "δ"],
  ["Delta", "Δ"],
  ["epsilon", "ε"],
  ["theta", "θ"],
  ["lambda", "λ"],
  ["mu", "μ"],
  ["pi", "π"],
  ["sigma", "σ"],
  ["Sigma", "Σ"],
  ["tau", "τ"],
  ["phi", "φ"],
  ["omega", "ω"],
  ["Omega", "Ω"],
];
const COMMAND_RULES: readonly [RegExp, string][] = COMMANDS.map(([name, out]) => [new RegExp(`\\\\(?:${name})(?![A-Za-z])`, "g"), out]);

const SUPER: Record<string, string> = {
  "0": "⁰", "1": "¹", "2": "²", "3": "³", "4": "⁴", "5": "⁵", "6": "⁶", "7": "⁷", "8": "⁸", "9": "⁹",
  "+": "⁺", "-": "⁻", "=": "⁼", "(": "⁽", ")": "⁾", n: "ⁿ", i: "ⁱ", t: "ᵗ", x: "ˣ",
};
const SUB: Record<string, string> = {
  "0": "₀", "1": "₁", "2": "₂", "3": "₃", "4": "₄", "5": "₅", "6": "₆", "7": "₇", "8": "₈", "9": "₉",
  "+": "₊", "-": "₋", "=": "₌", "(": "₍", ")": "₎", a: "ₐ", e: "ₑ", i: "ᵢ", k: "ₖ", n: "ₙ", t: "ₜ", x: "ₓ",
};

const chars = (s: string) => Array.from(s).length;
const mapChars = (s: string, table: Record<string, string>) => Array.from(s, (c) => table[c] ?? c).join("");

export function texToUnicode(input: string): string {
  let s = input.trim();
  if (s === "") return "";
  for (const [pattern, out] of COMMAND_RULES) s = s.replace(pattern, out);
  for (let pass = 0; pass < 3; pass++) {
    const before = s;
    s = s.replace(/\\sqrt\{([^{}]+)\}/g, (_m, x: string) => {
      const v = x.trim();
      return chars(v) <= 1 ? `√${v}` : `√(${v})`;
    });
    s = s.replace(/\\frac\{([^{}]+)\}\{([^{}]+)\}/g, (_m, a: string, b: string) => {
      const wrap = (v: string) => (chars(v.trim()) <= 2 ? v.trim() : `(${v.trim()})`);
      return `${wrap(a)}/${wrap(b)}`;
    });
    if (s === before) break;
  }
  s = s.replace(/\\sqrt(?![A-Za-z])/g, "√");
  s = s.replace(/\^\{([^{}]+)\}/g, (_m, x: string) => mapChars(x, SUPER));
  s = s.replace(/_\{([^{}]+)\}/g, (_m, x: string) => mapChars(x, SUB));
  s = s.replace(/\^([A-Za-z0-9+-])/g, (m, c: string) => SUPER[c] ?? m);
  s = s.replace(/_([A-Za-z0-9+-])/g, (m, c: string) => SUB[c] ?? m);
  return s.replace(/\s{2,}/g, " ").trim();
}

export interface EquationPreset {
  id: string;
  tr: string;
  en: string;
  tex: string;
}

export const EQUATION_PRESETS: readonly EquationPreset[] = [
  { id: "quadratic", tr: "İkinci Derece Kök", en: "Quadratic Formula", tex: "x = (-b \\pm \\sqrt{b^2 - 4ac}) / (2a)" },
  { id: "compound", tr: "Bileşik Faiz", en: "Compound Interest", tex: "A = P(1 + r/n)^{nt}" },
  { id: "npv", tr: "Net Bugünkü Değer (NPV)", en: "Net Present Value", tex: "NPV = \\sum_{t=0}^{n} CF_t / (1 + r)^t" },
  { id: "stddev", tr: "Standart Sapma", en: "Std. Deviation", tex: "\\sigma = \\sqrt{\\frac{1}{N} \\sum_{i=1}^{N} (x_i - \\mu)^2}" },
  { id: "normal", tr: "Normal Dağılım", en: "Normal PDF", tex: "f(x) = \\frac{1}{\\sigma\\sqrt{2\\pi}} e^{-(x-\\mu)^2 / (2\\sigma^2)}" },
  { id: "pythagoras", tr: "Pisagor Teoremi", en: "Pythagorean Theorem", tex: "a^2 + b^2 = c^2" },
  { id: "euler", tr: "Euler Özdeşliği", en: "Euler's Identity", tex: "e^{i\\pi} + 1 = 0" },
  { id: "integral", tr: "Belirli İntegral", en: "Definite Integral", tex: "\\int_a^b f(x) dx = F(b) - F(a)" },
];

export const QUICK_TOKENS: readonly string[] = [
  "\\sum", "\\int", "\\sqrt{}", "\\frac{a}{b}", "\\pi", "\\Delta", "\\sigma", "\\mu", "\\pm", "\\leq", "\\geq", "\\neq", "\\infty", "^2", "_i",
];

/** The input after a quick-insert token: one space between unless it already ends in one. */
export function appendToken(input: string, token: string): string {
  return input === "" || input.endsWith(" ") ? input + token : `${input} ${token}`;
}
