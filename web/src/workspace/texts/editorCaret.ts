// A workaround for WebKit in the text fields' editor.
import type { Extension } from '@codemirror/state';
import { EditorView, ViewPlugin, type ViewUpdate } from '@codemirror/view';

/**
 * Keeps the caret out of the DOM while the editor redraws lines after an edit. WebKit repaints
 * the whole window when a script removes the node that holds the caret, even to put it straight
 * back, and a whole-window repaint of this page is slow in software (figures: bench/). The editor does
 * that now and then: it replaces the text the browser typed into an empty line with its own, and
 * re-attaches a line's text node on the first edit after the view moved. So the caret leaves the
 * page before an edit reaches the DOM (the editor's view plugins see each update first) and is put
 * back where the editor's state has it once the lines are drawn, unless the editor put it back
 * itself. While an input method composes nothing is done: the composition lives in that node.
 */
const caretTaken = ViewPlugin.fromClass(
  class {
    taken = false;

    update({ view, docChanged }: ViewUpdate) {
      this.taken = false;
      if (!docChanged || view.composing || !view.hasFocus) return;
      const selection = view.dom.ownerDocument.getSelection();
      if (!selection?.rangeCount) return;
      selection.removeAllRanges();
      this.taken = true;
    }
  },
);

/** Puts the caret back after an update that took it out, if the editor did not. */
const caretBack = EditorView.updateListener.of(({ view }) => {
  if (!view.plugin(caretTaken)?.taken) return;
  const selection = view.dom.ownerDocument.getSelection();
  if (!selection || selection.rangeCount) return;
  const { anchor, head } = view.state.selection.main;
  const from = view.domAtPos(anchor);
  const to = view.domAtPos(head);
  selection.setBaseAndExtent(from.node, from.offset, to.node, to.offset);
});

export const caretOutWhileRedrawing: Extension = [caretTaken, caretBack];
