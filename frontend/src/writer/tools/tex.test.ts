import { describe, expect, test } from "vitest";
import { appendToken, EQUATION_PRESETS, QUICK_TOKENS, texToUnicode } from "./tex";
import { searchSymbols, SYMBOLS } from "./symbols";

describe("texToUnicode", () => {
  test.each([
    ["x = (-b \\pm \\sqrt{b^2 - 4ac}) / (2a)", "x = (-b ± √(b² - 4ac)) / (2a)"],
    ["A = P(1 + r/n)^{nt}", "A = P(1 + r/n)ⁿᵗ"],
    ["NPV = \\sum_{t=0}^{n} CF_t / (1 + r)^t", "NPV = ∑ₜ₌₀ⁿ CFₜ / (1 + r)ᵗ"],
    ["\\sigma = \\sqrt{\\frac{1}{N} \\sum_{i=1}^{N} (x_i - \\mu)^2}", "σ = √{1/N ∑ᵢ₌₁N (xᵢ - μ)²}"],
    ["f(x) = \\frac{1}{\\sigma\\sqrt{2\\pi}} e^{-(x-\\mu)^2 / (2\\sigma^2)}", "f(x) = 1/(σ√(2π)) e⁻⁽ˣ⁻μ⁾^² / ⁽²σ^²⁾"],
    ["e^{i\\pi} + 1 = 0", "eⁱπ + 1 = 0"],
    ["\\int_a^b f(x) dx = F(b) - F(a)", "∫ₐ^b f(x) dx = F(b) - F(a)"],
    ["\\sqrt{\\frac{a}{b}}", "√(a/b)"],
    ["\\frac{10}{3}", "10/3"],
    ["x^y", "x^y"],
    ["\\sqrt{}", "√{}"],
    ["\\topology", "\\topology"],
    ["\\to \\rightarrow \\Rightarrow \\leftarrow", "→ → ⇒ ←"],
    ["\\Delta\\delta \\Omega", "Δδ Ω"],
    ["   ", ""],
    ["a  \t b", "a b"],
  ])("%s", (input, expected) => {
    expect(texToUnicode(input)).toBe(expected);
  });

  test("deep braces stay linear and unresolved", () => {
    const deep = "\\sqrt{".repeat(20_000) + "x" + "}".repeat(20_000);
    const out = texToUnicode(deep);
    expect(out.startsWith("√{")).toBe(true);
  });

  test("presets convert and quick tokens label themselves", () => {
    expect(EQUATION_PRESETS.map((p) => p.id)).toEqual(["quadratic", "compound", "npv", "stddev", "normal", "pythagoras", "euler", "integral"]);
    expect(texToUnicode(EQUATION_PRESETS[5].tex)).toBe("a² + b² = c²");
    expect(QUICK_TOKENS.map((t) => texToUnicode(t) || t)).toEqual(["∑", "∫", "√{}", "a/b", "π", "Δ", "σ", "μ", "±", "≤", "≥", "≠", "∞", "²", "ᵢ"]);
    expect(appendToken("", "\\pi")).toBe("\\pi");
    expect(appendToken("x", "\\pi")).toBe("x \\pi");
    expect(appendToken("x ", "\\pi")).toBe("x \\pi");
  });
});

describe("symbol search", () => {
  test.each([
    ["ok", "all", ["…", "→", "←", "↑", "↓"]],
    ["ok", "currency", []],
    ["Δ", "all", ["δ"]],
    ["delta", "all", ["∆", "δ"]],
    ["∆", "math", ["∆"]],
    ["  EURO ", "all", ["€"]],
  ] as const)("%j in %s", (query, category, chars) => {
    expect(searchSymbols(query, category).map((s) => s.char)).toEqual(chars);
  });

  test("the library holds 80 entries and an empty search shows a whole category", () => {
    expect(SYMBOLS.length).toBe(80);
    expect(searchSymbols("", "greek").length).toBe(16);
  });
});
