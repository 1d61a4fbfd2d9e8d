// The program's one white-space set: U+0009–U+000D, U+0020, U+00A0, U+1680, U+2000–U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000 and U+FEFF (U+0085 and U+200B are not white space).
const WHITE_SPACE_ONLY =
  /^[\t\n\v\f\r \u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000\ufeff]*$/;

/** A text is blank when it is empty or made only of white space. */
export function isBlank(text: string): boolean {
  return WHITE_SPACE_ONLY.test(text);
}
