// The per-mount editor: its own small store, the deck it was last given, and `run`, the one path by
// which ribbon, menus, keys and panels change the deck or the editor state.
import { createContext, useContext } from "react";
import { createStore, useStore, type StoreApi } from "zustand";
import type { Presentation } from "../../model";
import { initialEditorState, type Command, type EditorState, type Env, type OpInput, type OpResult } from "../ops/types";

export type EditorStore = StoreApi<EditorState>;

export function createEditorStore(): EditorStore {
  return createStore<EditorState>()(() => initialEditorState());
}

export interface EditorApi {
  store: EditorStore;
  /** The deck as of the last change sent, ahead of the next render. */
  deck(): Presentation;
  input(): OpInput;
  /** Runs a command; changes that share `gesture` with the change before make one undo step. */
  run(command: Command, gesture?: string): boolean;
  apply(result: OpResult, gesture?: string): void;
  env: Env;
}

export const EditorContext = createContext<EditorApi | null>(null);

export function useEditorApi(): EditorApi {
  const api = useContext(EditorContext);
  if (api === null) throw new Error("slide editor context missing");
  return api;
}

/** One field of the editor state. */
export function useEd<T>(select: (state: EditorState) => T): T {
  return useStore(useEditorApi().store, select);
}
