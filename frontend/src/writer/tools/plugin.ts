// The editor plugin of the typing aids: keys for an open quick-insert menu, autocorrect on space.
import { useState } from "react";
import { Plugin } from "prosemirror-state";
import { OWN_STEP } from "../editor/undo_steps";
import { writerSchema } from "../schema/schema";
import { autocorrectAt } from "./autocorrect";

export interface TypingHooks {
  /** Keys an open quick-insert menu takes; true when it took the key. */
  slashKey: (event: KeyboardEvent) => boolean;
  autoCorrect: () => boolean;
  readOnly: () => boolean;
}

export function typingAids(hooks: TypingHooks): Plugin {
  return new Plugin({
    props: {
      handleKeyDown: (_view, event) => hooks.slashKey(event),
      handleTextInput(view, from, to, text) {
        if (text !== " " || !hooks.autoCorrect() || hooks.readOnly()) return false;
        const $from = view.state.doc.resolve(from);
        if ($from.parent.type === writerSchema.nodes.code_block || from !== to) return false;
        const start = Math.max(0, $from.parentOffset - 8);
        const before = $from.parent.textBetween(start, $from.parentOffset, undefined, "\uFFFC");
        const fit = autocorrectAt(before, start === 0);
        if (fit === null) return false;
        // Its own undo step, so one undo gives back what was typed.
        view.dispatch(view.state.tr.insertText(`${fit.result} `, from - fit.typed.length, to).setMeta(OWN_STEP, true));
        return true;
      },
    },
  });
}

/** The plugin for a mounted editor and the hooks object the tools fill on every render. */
export function useTypingAids(): { plugin: Plugin; hooks: { current: TypingHooks } } {
  const [made] = useState(() => {
    const hooks: { current: TypingHooks } = { current: { slashKey: () => false, autoCorrect: () => false, readOnly: () => true } };
    return { hooks, plugin: typingAids({ slashKey: (e) => hooks.current.slashKey(e), autoCorrect: () => hooks.current.autoCorrect(), readOnly: () => hooks.current.readOnly() }) };
  });
  return made;
}
