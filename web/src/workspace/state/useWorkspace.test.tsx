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
      actions.setPassword('text-encrypt', 'abcd');
      actions.setPassword('text-decrypt', 'not graded');
      actions.setLanguage('es');
    });
    expect(result.current.derived.assessments['text-encrypt']).toEqual({
      score: 3,
      feedback: 'advice for 4',
    });
    expect(result.current.derived.assessments['file-encrypt']?.score).toBe(0);
    expect(result.current.derived.assessments['text-decrypt']).toBeNull();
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
      ws().actions.setInput('text-encrypt', 'Grüße, 🌍\n  indented');
      ws().actions.setPassword('text-encrypt', ' ');
    });
    await settle(ws().actions.submit('text-encrypt'));
    const block = ws().state.modules['text-encrypt'].result;
    expect(ws().state.securityStatus).toBe('secure');
    expect(block.split('\n')).toHaveLength(9);

    act(() => {
      ws().actions.setInput('text-decrypt', block);
      ws().actions.setPassword('text-decrypt', ' ');
    });
    await settle(ws().actions.submit('text-decrypt'));
    expect(ws().state.modules['text-decrypt'].result).toBe('Grüße, 🌍\n  indented');

    act(() => ws().actions.setPassword('text-decrypt', '  '));
    await settle(ws().actions.submit('text-decrypt'));
    expect(ws().state.securityStatus).toBe('error');
    expect(ws().state.modules['text-decrypt'].result).toBe('');
    expect(ws().state.logs[0].type).toBe('error');
    expect(ws().state.logs[0].message).toMatch(/^Error decrypting text: \S/);
  });
});
