// Turkish collators, made once: plain, and numeric (digit runs compare as numbers).
export const trCollator = new Intl.Collator("tr");
export const trNumericCollator = new Intl.Collator("tr", { numeric: true });

export const upperTr = (s: string) => s.toLocaleUpperCase("tr-TR");
export const lowerTr = (s: string) => s.toLocaleLowerCase("tr-TR");
