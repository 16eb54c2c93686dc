// Desktop transport: the WebKit script message handler "velmora", which answers each message
// with a promise of the answer text.
window.__VELMORA_TRANSPORT__ = {
  send: function (name, argsJson) {
    return window.webkit.messageHandlers.velmora.postMessage(name + "\n" + argsJson);
  },
};
