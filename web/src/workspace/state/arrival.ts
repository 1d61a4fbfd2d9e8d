// How a file reaches a file module: dropped on its zone, picked in its chooser, or given to the
// program at its start. The file engine may first have to recognise a drop (the window matches it
// to the file it recorded); a file that arrives after another was taken loses to it.

import * as text from '../i18n/log';
import type { Core } from './core';
import type { FileEngine } from './types';
import { generations } from './generations';
import { MODULES } from './modules';
import type { Runner } from './operations';
import type {
  FileArrival,
  FileInput,
  FileModuleId,
  WorkspaceActions,
  WorkspaceRefs,
} from './types';

export type Arrival = Pick<WorkspaceActions, 'takeFile' | 'openChooser'> & {
  /** Every arrival still on its way to the module is dropped (a reset). */
  drop(id: FileModuleId): void;
};

/** Clear a chooser's selection so that choosing the same file again counts as a new choice. */
export function clearChooser(refs: WorkspaceRefs, id: FileModuleId): void {
  const chooser = refs.choosers[id].current;
  if (chooser) chooser.value = '';
}

export function createArrival(
  core: Core,
  files: FileEngine,
  runner: Runner,
  refs: WorkspaceRefs,
): Arrival {
  const arrivals = generations<FileModuleId>();

  // A new file drops a running operation of its module, as a reset does: the module is no longer
  // busy, and the old file's outcome is dropped when it ends.
  const take = (id: FileModuleId, file: FileInput, via: FileArrival) => {
    arrivals.next(id);
    runner.drop(id);
    core.updateModule(id, {
      input: file,
      result: MODULES[id].noResult,
      busy: false,
      progress: null,
      runningApart: false,
    });
    // The file is taken: choosing the same one again, after a drop, must count as a choice.
    clearChooser(refs, id);
    // Every file module has both entries (modules.ts).
    const lead = MODULES[id].log.taken![via];
    core.addLog('info', text.fileTaken(lead, file.name, file.size));
  };

  // A file that comes later is taken only while no other arrived meanwhile; otherwise the engine
  // lets go of it.
  const whenWanted = (id: FileModuleId, via: FileArrival, stamp = arrivals.current(id)) => {
    return (file: FileInput | null) => {
      if (!file) return;
      if (stamp.wanted()) take(id, file, via);
      else files.discard(file);
    };
  };

  // A file given to the program at its start opens in the module it belongs to.
  files.launched().then(
    (launched) => {
      if (!launched) return;
      take(launched.module, launched.file, 'chooser');
      core.update({ activeTab: launched.module });
    },
    () => undefined,
  );

  return {
    takeFile(id, file, via) {
      const matching = via === 'drop' ? files.match(file) : null;
      if (!matching) return take(id, file, via);
      matching.then(whenWanted(id, via, arrivals.next(id)));
    },
    // A chooser closed without a choice, or refused, changes nothing.
    openChooser: (id) => void files.choose(id).then(whenWanted(id, 'chooser'), () => undefined),
    drop: (id) => void arrivals.next(id),
  };
}
