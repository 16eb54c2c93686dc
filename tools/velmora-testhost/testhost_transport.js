// Test-host transport: commands over POST, events by long polling, both on the page's own
// origin and carrying the run's token.
window.__VELMORA_TRANSPORT__ = (function () {
  var token = @TOKEN@;
  var headers = { "X-Velmora-Token": token };
  return {
    // The worker's large arguments go deflated, run by run, as to the desktop's page scheme: about
    // 7 MB instead of 100 MB crosses the loopback, inflated on several threads here.
    endpoint: { url: location.origin + "/__velmora/invoke", headers: headers, deflate: true },
    send: function (name, argsJson) {
      return fetch("/__velmora/invoke", {
        method: "POST",
        headers: { "X-Velmora-Token": token, "Content-Type": "text/plain;charset=utf-8" },
        // A Blob crosses to the host several times faster than the same text as a string body.
        body: new Blob([name + "\n" + argsJson]),
      }).then(function (response) {
        return response.text().then(function (text) {
          return response.ok ? text : "0" + text;
        });
      });
    },
    start: function (shell) {
      var after = @AFTER@;
      function poll() {
        fetch("/__velmora/events?after=" + after, { headers: headers })
          .then(function (response) { return response.json(); })
          .then(function (events) {
            events.forEach(function (e) {
              after = e.seq;
              shell.__emit(e.event, e.payload);
            });
            poll();
          })
          .catch(function () { setTimeout(poll, 500); });
      }
      poll();
    },
  };
})();
