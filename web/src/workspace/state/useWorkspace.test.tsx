import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import * as engine from '../../engine';
import { fakeEngine } from './testing';
import { useWorkspace } from './useWorkspace';

afterEach(() => {
  vi.useRealTimers();
});

describe('useWorkspace', () => {
  it('re-renders with every change, grades the two encryption passwords and keeps its operations', () => {
    const fake = fakeEngine();
    const { result } = renderHook(() => useWorkspace({ engine: fake }));
    const { actions, refs } = result.current;
    expect(result.current.derived.t.encryptText).toBe('Encrypt Text');

    act(() => {
      actions.setTextEncryptPassword('abc');
      actions.setTextDecryptPassword('not graded');
      actions.setLanguage('es');
    });
    expect(result.current.derived.textEncryptAssessment).toEqual({
      score: 3,
      feedback: 'advice for 3',
    });
    expect(result.current.derived.fileEncryptAssessment.score).toBe(0);
    expect(vi.mocked(fake.assessPassword).mock.calls.map(([p]) => p)).not.toContain('not graded');
    expect(result.current.derived.t.encryptText).toBe('Cifrar Texto');
    expect(result.current.actions).toBe(actions);
    expect(result.current.refs).toBe(refs);
  });

  it('with the real engine: encrypts, decrypts the block back, and reports a wrong password', async () => {
    vi.useFakeTimers();
    const { result } = renderHook(() => useWorkspace({ engine, saveFile: () => undefined }));
    const ws = () => result.current;
    const settle = async (run: Promise<void>) => {
      await act(async () => {
        await vi.advanceTimersByTimeAsync(600);
        await run;
      });
    };

    act(() => {
      ws().actions.setPlainTextToEncrypt('Grüße, 🌍\n  indented');
      ws().actions.setTextEncryptPassword(' ');
    });
    await settle(ws().actions.submitTextEncrypt());
    const block = ws().state.encryptedOutput;
    expect(ws().state.securityStatus).toBe('secure');
    expect(block.split('\n')).toHaveLength(9);

    act(() => {
      ws().actions.setEncryptedInputText(block);
      ws().actions.setTextDecryptPassword(' ');
    });
    await settle(ws().actions.submitTextDecrypt());
    expect(ws().state.decryptedOutput).toBe('Grüße, 🌍\n  indented');

    act(() => ws().actions.setTextDecryptPassword('  '));
    await settle(ws().actions.submitTextDecrypt());
    expect(ws().state.securityStatus).toBe('error');
    expect(ws().state.decryptedOutput).toBe('');
    expect(ws().state.logs[0].type).toBe('error');
    expect(ws().state.logs[0].message).toMatch(/^Error decrypting text: \S/);
  });
});
