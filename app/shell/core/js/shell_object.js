// The shell object the page finds as window.__VELMORA_SHELL__: commands, shell operations and
// events over a host-specific transport (the desktop's script message handler or the test
// host's loopback HTTP). The host defines window.__VELMORA_TRANSPORT__ just before this runs:
//   send(name, argsJson) -> Promise<string>  answer: "1" + reply JSON, or "0" + failure message
//   start(shell)                             optional: begins delivering events
//   endpoint {url, headers, deflate}         optional: where a worker of the page may POST
//                                            "name\nargsJson" itself and get the same answer text
//                                            (deflate: both go deflated, see the desktop transport)
(function () {
  "use strict";
  if (window.__VELMORA_SHELL__) return;
  var transport = window.__VELMORA_TRANSPORT__;
  try { delete window.__VELMORA_TRANSPORT__; } catch (e) { /* not configurable: keep it */ }
  if (!transport) return;

  var listeners = new Map();
  var nextId = 1;

  function decode(answer) {
    answer = String(answer);
    if (answer.charAt(0) === "1") {
      var text = answer.slice(1);
      return text === "" ? null : JSON.parse(text);
    }
    throw answer.slice(1);
  }

  function dispatch(event, payload) {
    var handlers = listeners.get(event);
    if (!handlers) return 0;
    var count = 0;
    Array.from(handlers.values()).forEach(function (handler) {
      count += 1;
      try {
        handler({ event: event, id: 0, payload: payload });
      } catch (e) {
        console.error(e);
      }
    });
    return count;
  }

  var endpoint = null;
  if (transport.endpoint && typeof transport.endpoint.url === "string") {
    endpoint = Object.freeze({
      url: transport.endpoint.url,
      headers: Object.freeze(Object.assign({}, transport.endpoint.headers || {})),
      deflate: transport.endpoint.deflate === true,
    });
  }

  var shell = {
    version: 1,
    platform: "linux",
    endpoint: endpoint,
    invoke: function (name, args) {
      var text;
      try {
        text = JSON.stringify(args === undefined ? {} : args);
      } catch (e) {
        return Promise.reject(String(e));
      }
      return Promise.resolve()
        .then(function () { return transport.send(String(name), text); })
        .then(decode);
    },
    listen: function (event, handler) {
      var id = nextId++;
      if (!listeners.has(event)) listeners.set(event, new Map());
      listeners.get(event).set(id, handler);
      return function () {
        var handlers = listeners.get(event);
        if (handlers) handlers.delete(id);
      };
    },
    listenerCount: function (event) {
      var handlers = listeners.get(event);
      return handlers ? handlers.size : 0;
    },
    // Called by the host. The payload arrives as JSON text; the answer is how many listeners
    // ran, so the host knows whether anyone is there to veto a close request.
    __emit: function (event, payloadJson) {
      var payload;
      try {
        payload = JSON.parse(payloadJson);
      } catch (e) {
        return 0;
      }
      return dispatch(event, payload);
    },
  };
  Object.defineProperty(window, "__VELMORA_SHELL__", { value: Object.freeze(shell) });
  if (typeof transport.start === "function") transport.start(shell);
})();
