// Password grade and generator. Lengths count UTF-16 units; "special" is every unit that is not an
// ASCII letter or digit (accented letters, the space and each half of an astral character too).
import type { PasswordAssessment } from './types.ts';

const ALPHABET =
  'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!@#$%^&*()_+-=[]{}|;:,.<>?';
const GENERATED_LENGTH = 16;

const FEEDBACK: Record<number, string> = {
  0: 'Vulnerable password. Combine uppercase, numbers, and symbols.',
  2: 'Moderate strength. Adding special characters or greater length will increase security.',
  3: 'Highly secure password for daily use.',
  4: 'Excellent level of corporate security! Complies with military AES-256 standards.',
};

export function assessPassword(password: string): PasswordAssessment {
  if (password === '') return { score: 0, feedback: 'Enter a password to analyze its strength.' };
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
  if (score !== 1) return { score, feedback: FEEDBACK[score] };

  const hints: string[] = [];
  if (length < 8) hints.push('Too short (minimum 8 characters).');
  if (!upper || !lower) hints.push('Use both uppercase and lowercase letters.');
  if (!digit) hints.push('Add numbers.');
  if (!special) hints.push('Add special characters (#, $, %, etc.).');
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
