import '@testing-library/jest-dom/vitest';

// jsdom lays nothing out and its ranges have no boxes; the text editor measures its lines through
// them. Empty boxes, as for text not drawn.
const rangeBoxes = globalThis.Range?.prototype as Partial<Range> | undefined;
if (rangeBoxes && !rangeBoxes.getClientRects) {
  rangeBoxes.getClientRects = () =>
    Object.assign([], { item: () => null }) as unknown as DOMRectList;
  rangeBoxes.getBoundingClientRect = () => new DOMRect();
}
