// An action is data: what the palette, the keys and the buttons show and run.
import type { AppStore } from "../store";

/**
 * Answers whether the command can run in this state; with `dispatch` it also runs it.
 * The state carries the store's actions, so running needs nothing else.
 */
export type Command = (state: AppStore, dispatch?: boolean) => boolean;

export interface Action {
  id: string;
  /** An interface text key, or a fixed text that is never translated. */
  label: { key: string } | { text: string };
  /** Shown as a badge in the palette; always these English words. */
  category: string;
  command: Command;
}

/** A command that can always run. */
export function always(perform: (state: AppStore) => unknown): Command {
  return (state, dispatch) => {
    if (dispatch) void perform(state);
    return true;
  };
}

/** A command that runs only while a document tab is active. */
export function withDocument(perform: (state: AppStore) => unknown): Command {
  return (state, dispatch) => {
    if (!state.tabs.some((t) => t.id === state.activeTabId)) return false;
    if (dispatch) void perform(state);
    return true;
  };
}
