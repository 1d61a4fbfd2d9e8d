import { isWhiteSpace } from '../../engine';

/**
 * A text is blank when it is empty or made only of white space, by the engine's one white-space
 * set (so the button's rule and the engine's trimming never disagree).
 */
export function isBlank(text: string): boolean {
  for (let i = 0; i < text.length; i += 1) {
    if (!isWhiteSpace(text.charCodeAt(i))) return false;
  }
  return true;
}
