import { useId, useMemo } from 'react';
import emblemSource from './emblem.svg?raw';

// The drawing lives once, in emblem.svg (the shell builds the program icon from the same file).
// Here only its inner markup is reused, with every id made unique per instance so that two
// emblems on one page never resolve each other's gradients, filters or mask.
const inner = emblemSource
  .replace(/^[\s\S]*?<svg[^>]*>/, '')
  .replace(/<\/svg>\s*$/, '')
  .trim();

function scopeIds(markup: string, prefix: string): string {
  return markup
    .replace(/id="([^"]+)"/g, `id="${prefix}$1"`)
    .replace(/url\(#([^)]+)\)/g, `url(#${prefix}$1)`);
}

export interface EmblemProps {
  /** Width and height; a bare number means pixels. */
  size?: number | string;
  /** Further classes, added after the emblem's own. */
  className?: string;
}

export function Emblem({ size = '100%', className = '' }: EmblemProps) {
  const prefix = `emblem${useId().replace(/[^a-zA-Z0-9_-]/g, '')}-`;
  const markup = useMemo(() => scopeIds(inner, prefix), [prefix]);
  return (
    <svg
      xmlns="http://www.w3.org/2000/svg"
      viewBox="0 0 512 512"
      width={size}
      height={size}
      className={`block select-none ${className}`.trim()}
      aria-hidden="true"
      focusable="false"
      dangerouslySetInnerHTML={{ __html: markup }}
    />
  );
}
