// A typed formula that cannot be read is not committed: the editor stays open and says why. A
// formula that lacks only its last closing brackets is offered closed, as spreadsheets do.
import { endsWithOperator } from "./point_mode";

export type FormulaProblem = { kind: "closed"; formula: string } | { kind: "refused"; key: string };

/** What keeps the typed text from being a readable formula; null for a non-formula or a sound one. */
export function formulaProblem(raw: string): FormulaProblem | null {
  const text = raw.trim();
  if (!text.startsWith("=")) return null;
  let open = 0;
  let braces = 0;
  for (let i = 1; i < text.length; i++) {
    const c = text[i];
    if (c === '"' || c === "'") {
      // A doubled quote inside is the quote itself.
      let j = i + 1;
      while (j < text.length && !(text[j] === c && text[j + 1] !== c)) j += text[j] === c ? 2 : 1;
      if (j >= text.length) return { kind: "refused", key: "calc.formulaQuote" };
      i = j;
    } else if (c === "(") open++;
    else if (c === ")" && --open < 0) return { kind: "refused", key: "calc.formulaExtraBracket" };
    else if (c === "{") braces++;
    else if (c === "}" && --braces < 0) return { kind: "refused", key: "calc.formulaExtraBracket" };
  }
  const body = text.slice(1).trim();
  // An open bracket at the end is offered closed below.
  if (body === "" || (endsWithOperator(text) && !text.endsWith("("))) return { kind: "refused", key: "calc.formulaIncomplete" };
  if (braces > 0) return { kind: "refused", key: "calc.formulaBrace" };
  if (open > 0) return { kind: "closed", formula: text + ")".repeat(open) };
  return null;
}
