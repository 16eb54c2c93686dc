/** A turn of the event loop: a message comes back sooner than a timer, which browsers hold back when timers nest. */
export function nextTurn(): Promise<void> {
  if (typeof MessageChannel !== "function") return new Promise((ok) => setTimeout(ok, 0));
  return new Promise((ok) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      ok();
    };
    channel.port2.postMessage(null);
  });
}
