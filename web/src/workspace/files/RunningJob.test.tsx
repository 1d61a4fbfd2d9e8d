import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, expect, it, vi } from 'vitest';
import { catalogues } from '../i18n';
import { PRIMARY_BUTTON_ID } from '../components/PasswordColumn';
import { RunningJob } from './RunningJob';

afterEach(cleanup);

function Screen({ running, onCancel }: { running: boolean; onCancel(): void }) {
  return (
    <>
      <button type="button">before</button>
      {running && (
        <RunningJob progress={{ done: 1, total: 4 }} t={catalogues.en} onCancel={onCancel} />
      )}
      <button type="button" id={PRIMARY_BUTTON_ID}>
        ENCRYPT & DOWNLOAD
      </button>
    </>
  );
}

it.each([
  ['is cancelled from its button', true],
  ['ends while its button has the focus', false],
])('a job that %s hands the focus to the primary button', async (_, press) => {
  const onCancel = vi.fn();
  const view = render(<Screen running onCancel={onCancel} />);
  const cancel = screen.getByRole('button', { name: 'CANCEL' });
  if (press) await userEvent.setup().click(cancel);
  else cancel.focus();
  expect(onCancel).toHaveBeenCalledTimes(press ? 1 : 0);
  view.rerender(<Screen running={false} onCancel={onCancel} />);
  expect(screen.getByRole('button', { name: 'ENCRYPT & DOWNLOAD' })).toHaveFocus();
});

it('leaves the focus alone when it was elsewhere', () => {
  const view = render(<Screen running onCancel={() => {}} />);
  screen.getByRole('button', { name: 'before' }).focus();
  view.rerender(<Screen running={false} onCancel={() => {}} />);
  expect(screen.getByRole('button', { name: 'before' })).toHaveFocus();
});
