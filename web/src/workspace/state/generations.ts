// Whether an answer that arrives late is still wanted. Each try takes a stamp of its key (a module);
// a later try of that key, a reset or a new file moves the key on, and the earlier stamps no longer
// count: their answers are dropped (and what they hold is let go of).

/** One try's stamp: whether it is still the latest of its key. */
export interface Stamp {
  wanted(): boolean;
}

export interface Generations<K> {
  /** Start a new try of `key`: every earlier stamp of it stops counting. */
  next(key: K): Stamp;
  /** The stamp of the current try of `key`, without starting one (an answer may still replace it). */
  current(key: K): Stamp;
}

export function generations<K>(): Generations<K> {
  const counts = new Map<K, number>();
  const stamp = (key: K, count: number): Stamp => ({
    wanted: () => (counts.get(key) ?? 0) === count,
  });
  return {
    next(key) {
      const count = (counts.get(key) ?? 0) + 1;
      counts.set(key, count);
      return stamp(key, count);
    },
    current: (key) => stamp(key, counts.get(key) ?? 0),
  };
}
