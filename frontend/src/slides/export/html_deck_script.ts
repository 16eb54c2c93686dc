// The HTML deck's one script: navigation, notes panel, full screen and fitting the stage to the
// window. It reads the slide size from the stage, so the text (and its hash in the page's policy)
// is the same for every deck. The hash is checked by a test; change both together.
export const DECK_SCRIPT = `(function () {
  var slides = Array.prototype.slice.call(document.querySelectorAll(".slide"));
  var stage = document.getElementById("stage");
  var notes = document.getElementById("notes");
  var counter = document.getElementById("counter");
  var W = parseFloat(stage.getAttribute("data-width")) || 960;
  var H = parseFloat(stage.getAttribute("data-height")) || 540;
  var idx = 0;
  var notesOn = false;
  function fit() {
    var s = Math.min((window.innerWidth - 32) / W, (window.innerHeight - 76) / H);
    stage.style.transform = "scale(" + Math.max(0.2, s) + ")";
  }
  function render() {
    slides.forEach(function (el, i) { el.classList.toggle("active", i === idx); });
    counter.textContent = (idx + 1) + " / " + slides.length;
    var text = slides[idx] ? slides[idx].getAttribute("data-notes") : "";
    notes.textContent = text ? text : "(Bu slayt için konuşmacı notu yok)";
    notes.style.display = notesOn ? "block" : "none";
  }
  function go(d) {
    idx = Math.max(0, Math.min(slides.length - 1, idx + d));
    render();
  }
  function toggleNotes() {
    notesOn = !notesOn;
    render();
  }
  function toggleFull() {
    if (document.fullscreenElement) {
      if (document.exitFullscreen) document.exitFullscreen();
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen();
    }
  }
  document.getElementById("prev").addEventListener("click", function () { go(-1); });
  document.getElementById("next").addEventListener("click", function () { go(1); });
  document.getElementById("notesBtn").addEventListener("click", toggleNotes);
  document.getElementById("fsBtn").addEventListener("click", toggleFull);
  window.addEventListener("keydown", function (e) {
    var k = e.key;
    if (k === "ArrowRight" || k === " " || k === "PageDown") { e.preventDefault(); go(1); }
    else if (k === "ArrowLeft" || k === "PageUp") { e.preventDefault(); go(-1); }
    else if (k === "Home") { idx = 0; render(); }
    else if (k === "End") { idx = Math.max(0, slides.length - 1); render(); }
    else if (k === "n" || k === "N") toggleNotes();
    else if (k === "f" || k === "F") toggleFull();
  });
  window.addEventListener("resize", fit);
  fit();
  render();
})();`;

export const DECK_SCRIPT_SHA256 = "o7z/U7xxRkJxAk470wN0QxdIt+2Ww28px6H3OBtX4yc=";
