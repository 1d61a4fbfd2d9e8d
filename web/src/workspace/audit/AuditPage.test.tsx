import { cleanup, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { catalogues } from '../i18n';
import { AuditPage, AuditSideColumn } from './index';

afterEach(cleanup);

describe('audit page', () => {
  it.each([
    [
      'en',
      [
        'Algorithm & Mode',
        'Key Derivation Function',
        'Zero-Knowledge Sandbox',
        'File Container Format (.hshield)',
      ],
      'Corporate Security Advice',
      'W3C Specifications',
    ],
    [
      'es',
      [
        'Algoritmo y Modo',
        'Función de Derivación de Clave',
        'Sandbox de Conocimiento Cero',
        'Formato del Contenedor de Archivo (.hshield)',
      ],
      'Consejo de Seguridad Corporativa',
      'Especificaciones W3C',
    ],
  ] as const)(
    'shows the four cards in order, the advice and the side column (%s)',
    (lang, cards, advice, side) => {
      const t = catalogues[lang];
      render(
        <>
          <AuditPage t={t} />
          <AuditSideColumn t={t} />
        </>,
      );
      expect(screen.getByRole('heading', { name: t.techTitle })).toBeInTheDocument();
      const headings = screen
        .getAllByRole('article')
        .map((card) => within(card).getByRole('heading'));
      expect(headings.map((h) => h.textContent)).toEqual(cards);
      // The algorithm names stay as they are in both languages.
      expect(screen.getByText('AES-GCM-256')).toBeInTheDocument();
      expect(screen.getByText('PBKDF2-HMAC-SHA256')).toBeInTheDocument();
      expect(screen.getByText(t.specFormatText)).toBeInTheDocument();
      expect(screen.getByRole('heading', { name: advice })).toBeInTheDocument();
      expect(screen.getByRole('heading', { name: side })).toBeInTheDocument();
    },
  );

  it('the side column has no password field and no button', () => {
    const { container } = render(<AuditSideColumn t={catalogues.en} />);
    expect(screen.queryByRole('textbox')).not.toBeInTheDocument();
    expect(screen.queryByRole('button')).not.toBeInTheDocument();
    expect(container.querySelector('input')).toBeNull();
    expect(screen.getByText('Corporate AES-256')).toBeInTheDocument();
    expect(screen.getByText('Fully Decentralized')).toBeInTheDocument();
  });
});
