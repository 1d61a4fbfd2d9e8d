// Password grade and generator. Lengths count UTF-16 units; "special" is every unit that is not an
// ASCII letter or digit (accented letters, the space and each half of an astral character too).
import { STRENGTH } from './messages.ts';
import type { PasswordAssessment } from './types.ts';

const ALPHABET =
  'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!@#$%^&*()_+-=[]{}|;:,.<>?';
const GENERATED_LENGTH = 16;

export function assessPassword(password: string): PasswordAssessment {
  if (password === '') return { score: 0, feedback: STRENGTH.empty };
  let upper = false;
  let lower = false;
  let digit = false;
  let special = false;
  for (let i = 0; i < password.length; i++) {
    const unit = password.charCodeAt(i);
    if (unit >= 0x41 && unit <= 0x5a) upper = true;
    else if (unit >= 0x61 && unit <= 0x7a) lower = true;
    else if (unit >= 0x30 && unit <= 0x39) digit = true;
    else special = true;
  }
  const length = password.length;
  const classes = Number(upper) + Number(lower) + Number(digit) + Number(special);
  const score =
    Number(length >= 8) +
    Number(length >= 12) +
    Number(classes >= 3) +
    Number(classes === 4 && length >= 10);
  if (score !== 1) return { score, feedback: STRENGTH.byScore[score] };

  const hints: string[] = [];
  if (length < 8) hints.push(STRENGTH.tooShort);
  if (!upper || !lower) hints.push(STRENGTH.mixCase);
  if (!digit) hints.push(STRENGTH.addDigits);
  if (!special) hints.push(STRENGTH.addSpecial);
  return { score, feedback: hints.join(' ') };
}

/** 16 characters, each the alphabet's character at (r mod 88) for one random 32-bit word. */
export function generatePassword(): string {
  const words = crypto.getRandomValues(new Uint32Array(GENERATED_LENGTH));
  let password = '';
  for (const word of words) password += ALPHABET[word % ALPHABET.length];
  words.fill(0);
  return password;
}
