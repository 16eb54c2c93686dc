// Desktop transport: the WebKit script message handler "velmora", which answers each message
// with a promise of the answer text. Workers, which cannot reach the handler, post commands to
// the page scheme instead, the argument and the answer deflated (WebKit does not deliver a Blob
// body from a worker to the scheme, copies a large body slowly and hands an answer over in small
// blocks).
window.__VELMORA_TRANSPORT__ = {
  endpoint: { url: "velmora://localhost/__velmora/invoke", headers: {}, deflate: true },
  send: function (name, argsJson) {
    return window.webkit.messageHandlers.velmora.postMessage(name + "\n" + argsJson);
  },
};
