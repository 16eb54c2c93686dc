import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { whenIdle } from "./idle_turn";

describe("whenIdle without idle callbacks", () => {
  let frames: (() => void)[];
  beforeEach(() => {
    vi.useFakeTimers();
    frames = [];
    vi.stubGlobal("requestIdleCallback", undefined);
    vi.stubGlobal("requestAnimationFrame", (cb: () => void) => frames.push(cb));
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  test.each([
    ["runs once the next frame is drawn", true, 1, 1],
    ["runs after the longest wait when no frame comes", false, 2000, 1],
  ])("%s, once", (_name, frame, ms, runs) => {
    const run = vi.fn();
    whenIdle(run, 2000);
    vi.advanceTimersByTime(ms - 1 > 0 ? ms - 1 : 0);
    expect(run).not.toHaveBeenCalled();
    if (frame) frames.splice(0).forEach((f) => f());
    vi.advanceTimersByTime(1);
    expect(run).toHaveBeenCalledTimes(runs);
    frames.splice(0).forEach((f) => f());
    vi.advanceTimersByTime(5000);
    expect(run).toHaveBeenCalledTimes(runs);
  });
});
