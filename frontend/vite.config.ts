import { defineConfig } from "vite";
import { configDefaults } from "vitest/config";
import react from "@vitejs/plugin-react";

// The page is served from the binary's own table under a strict content-security policy:
// no inline scripts, so the build emits only external module files.
const dumping = Object.keys(process.env).some((name) => /^VELMORA_\w+_DUMP$/.test(name));

export default defineConfig({
  plugins: [react()],
  base: "./",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
  },
  test: {
    include: ["src/**/*.test.ts", "src/**/*.test.tsx"],
    // The dump files only write documents for the back end's contract tests, which run them with
    // their folder set; in a plain run they would only show as skipped.
    exclude: [...configDefaults.exclude, ...(dumping ? [] : ["src/**/dump_*.test.ts"])],
    environment: "node",
    // jsdom renders of whole editors take a few seconds when the machine is busy.
    testTimeout: 20_000,
  },
});
