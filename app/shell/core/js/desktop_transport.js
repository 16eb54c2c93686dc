// Desktop transport: the WebKit script message handler "velmora", which answers each message
// with a promise of the answer text. Workers, which cannot reach the handler, post commands to
// the page scheme instead: the body as one buffer of bytes (WebKit does not deliver a Blob body
// from a worker to the scheme), the answer deflated (WebKit carries it in small blocks).
window.__VELMORA_TRANSPORT__ = {
  endpoint: {
    url: "velmora://localhost/__velmora/invoke",
    headers: { "X-Velmora-Answer": "deflate" },
    bytes: true,
  },
  send: function (name, argsJson) {
    return window.webkit.messageHandlers.velmora.postMessage(name + "\n" + argsJson);
  },
};
