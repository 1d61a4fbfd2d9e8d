import { afterEach, describe, expect, it, vi } from 'vitest';
import { saveWithAnchor } from './platform';

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('saveWithAnchor', () => {
  it('clicks a hidden a[download] on an object URL, removes it and revokes the URL later', () => {
    vi.useFakeTimers();
    const blob = new Blob(['bytes']);
    const create = vi.spyOn(URL, 'createObjectURL').mockReturnValue('blob:page/1');
    const revoke = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => undefined);
    const clicked: { href: string; download: string; attached: boolean }[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (
      this: HTMLAnchorElement,
    ) {
      clicked.push({ href: this.href, download: this.download, attached: this.isConnected });
    });

    saveWithAnchor(blob, 'report.pdf');

    expect(create).toHaveBeenCalledWith(blob);
    expect(clicked).toEqual([{ href: 'blob:page/1', download: 'report.pdf', attached: true }]);
    expect(document.querySelector('a[download]')).toBeNull();
    expect(revoke).not.toHaveBeenCalled();
    vi.runAllTimers();
    expect(revoke).toHaveBeenCalledWith('blob:page/1');
  });
});
