// A command of the editor as data: what the keys, the ribbon and the context menu run.
import type { Controller } from "../state/controller";

export interface CalcAction<A = void> {
  id: string;
  /** Interface text key of its label, where a menu or the ribbon shows one. */
  labelKey?: string;
  /** Refused with the protection warning on a protected sheet. */
  refusedWhenProtected?: boolean;
  run(ctl: Controller, arg: A): void | Promise<void>;
}

/** Runs an action, refusing it first when the sheet is protected and the action says so. */
export function runAction<A>(action: CalcAction<A>, ctl: Controller, arg: A): void {
  if (action.refusedWhenProtected && ctl.refuseProtected()) return;
  void action.run(ctl, arg);
}
