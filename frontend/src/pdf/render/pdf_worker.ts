// PDF.js's worker, with what the engine lacks installed before PDF.js's own code runs.
import "./stream_iteration_install";
import "pdfjs-dist/legacy/build/pdf.worker.min.mjs";
