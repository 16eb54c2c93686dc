// One thread of the round trip's packing (packing.ts): deflates each text it is given.
import { pack, type PackAnswer, type PackRequest } from "./packing";

const reply = (answer: PackAnswer, transfer: Transferable[] = []) => (self as unknown as Worker).postMessage(answer, transfer);

self.onmessage = async (event: MessageEvent<PackRequest>) => {
  const { serial, text } = event.data;
  try {
    const { bytes, size } = await pack(text);
    reply({ serial, ok: true, bytes, size }, [bytes.buffer]);
  } catch (failure) {
    reply({ serial, ok: false, message: failure instanceof Error ? failure.message : String(failure) });
  }
};

reply({ ready: true });
// Packed once ahead, so that the first edit's runs find the stream's code loaded.
void pack('{"row":0,"col":0,"raw":"1","formula":null,"value":{"type":"number","v":1},"style":null}').catch(() => undefined);
