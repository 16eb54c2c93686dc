/** A copy that shares nothing with the original; documents are plain JSON trees. */
export function deepCopy<T>(value: T): T {
  return structuredClone(value);
}
