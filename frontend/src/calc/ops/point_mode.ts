// Point mode: while a formula being typed ends in an operator, a press on a cell appends its reference.

const OPERATOR_END = /[=+\-*/^(,;:<>&]$/;

export function endsWithOperator(buffer: string): boolean {
  const t = buffer.replace(/\s+$/, "");
  return t.startsWith("=") && OPERATOR_END.test(t);
}
