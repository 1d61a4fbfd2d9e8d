import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { en } from '../i18n';
import { ModuleNav } from './ModuleNav';

afterEach(cleanup);

/**
 * The module row with the box sizes of a narrow window (jsdom lays nothing out): `scrollWidth`
 * of content in a row `clientWidth` wide, scrolled to `scrollLeft`.
 */
function renderRow(box: { scrollWidth: number; clientWidth: number; scrollLeft: number }) {
  const { container } = render(
    <ModuleNav activeTab="text-encrypt" setActiveTab={() => {}} t={en} />,
  );
  const list = container.querySelector('ul')!;
  let scrollLeft = box.scrollLeft;
  Object.defineProperties(list, {
    scrollWidth: { value: box.scrollWidth },
    clientWidth: { value: box.clientWidth },
    scrollLeft: { get: () => scrollLeft, set: (v: number) => (scrollLeft = v) },
  });
  act(() => void list.dispatchEvent(new Event('scroll')));
  // The sides where the row fades out, and whether it carries a fading mask.
  const fades = () => ({
    sides: list.dataset.more!.split(' ').filter(Boolean),
    masked: list.className.includes('mask-image'),
  });
  return { list, fades };
}

describe('the module row in a narrow window', () => {
  it.each([
    ['at the start, more at the end', 0, ['end']],
    ['in the middle, more both ways', 200, ['start', 'end']],
    ['at the end, more at the start', 400, ['start']],
  ])('fades out where there is more to see: %s', (_, scrollLeft, shown) => {
    const { fades } = renderRow({ scrollWidth: 700, clientWidth: 300, scrollLeft });
    expect(fades()).toEqual({ sides: shown, masked: true });
  });

  it('shows no fade when everything fits', () => {
    const { fades } = renderRow({ scrollWidth: 300, clientWidth: 300, scrollLeft: 0 });
    expect(fades()).toEqual({ sides: [], masked: false });
  });

  it.each([
    // [case, where the row is, the wheel, where it ends up, whether the page keeps the wheel]
    ['a wheel down scrolls it forward', 0, { deltaY: 100 }, 100, false],
    ['a wheel up scrolls it back', 200, { deltaY: -50 }, 150, false],
    ['lines count as 16 pixels each', 0, { deltaY: 3, deltaMode: 1 }, 48, false],
    ['it stops at its end', 350, { deltaY: 100 }, 400, false],
    ['at its end the page scrolls on', 400, { deltaY: 100 }, 400, true],
    ['a sideways wheel is left to the browser', 0, { deltaX: 100, deltaY: 10 }, 0, true],
    ['a zoom wheel is left alone', 0, { deltaY: 100, ctrlKey: true }, 0, true],
  ])('%s', (_, from, wheel, to, pageScrolls) => {
    const { list } = renderRow({ scrollWidth: 700, clientWidth: 300, scrollLeft: from });
    const notCancelled = fireEvent.wheel(list, wheel);
    expect({ scrollLeft: list.scrollLeft, pageScrolls: notCancelled }).toEqual({
      scrollLeft: to,
      pageScrolls,
    });
  });
});
