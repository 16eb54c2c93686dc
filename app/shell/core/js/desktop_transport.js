// Desktop transport: the WebKit script message handler "velmora", which answers each message
// with a promise of the answer text. Workers, which cannot reach the handler, post commands to
// the page scheme instead.
window.__VELMORA_TRANSPORT__ = {
  endpoint: { url: "velmora://localhost/__velmora/invoke", headers: {} },
  send: function (name, argsJson) {
    return window.webkit.messageHandlers.velmora.postMessage(name + "\n" + argsJson);
  },
};
