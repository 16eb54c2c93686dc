import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";

// The page is served from the binary's own table under a strict content-security policy:
// no inline scripts, so the build emits only external module files.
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
    environment: "node",
    // jsdom renders of whole editors take a few seconds when the machine is busy.
    testTimeout: 20_000,
  },
});
