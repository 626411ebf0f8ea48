// Measures the web player's frame time for the demo level in headless
// Chromium (Debian's, WebGL 2 on its software renderer), with the browser's
// 60 Hz cap lifted so a frame takes as long as it needs: the level plays
// from its start without input, as the native render_demo benchmark does.
//
//   node tests/web/frame_times.js [WIDTHxHEIGHT ...]   (default 640x360 1280x720)
//
// Prints, per size, the mean time between animation frames (the frame
// time) and the game's own work per frame in the wasm (step and GL calls,
// the drawing itself runs in the browser's GPU process).
"use strict";
const path = require("path");
const { chromium } = require("playwright-core");
const { launchChromium } = require("./chromium.js");
const { serveSite } = require("./site_server.js");

const root = path.resolve(__dirname, "../..");
const site = path.join(root, "build/web/site");
const browserPath = process.env.KELVANE_CHROMIUM || "/usr/lib/chromium/chromium";
const sizes = process.argv.slice(2).length ? process.argv.slice(2) : ["640x360", "1280x720"];
const WARM_FRAMES = 60;
const MEASURE_MS = 10000;

(async () => {
  const { server, url } = await serveSite(site);
  const { browser, close } =
    await launchChromium(chromium, browserPath, ["--disable-gpu-vsync", "--disable-frame-rate-limit"]);
  try {
    for (const size of sizes) {
      const [width, height] = size.split("x").map(Number);
      const page = await browser.newPage({ viewport: { width, height } });
      await page.goto(url + "?scene=Demo");
      await page.waitForFunction((n) => window.Module && Module.kelvane && Module.kelvane.state().frames >= n,
                                 WARM_FRAMES, { timeout: 300000 });
      await page.evaluate(() => Module.kelvane.resetFrameTimes());
      await page.waitForTimeout(MEASURE_MS);
      const t = (await page.evaluate(() => Module.kelvane.state())).frameTimes;
      console.log(`${size}: ${t.intervalMs.toFixed(2)} ms a frame (${(1000 / t.intervalMs).toFixed(1)} fps) over ` +
                  `${t.frames} frames; the game's own work ${t.workMs.toFixed(2)} ms (longest ${t.workMaxMs.toFixed(1)} ms)`);
      await page.close();
    }
  } finally {
    await close();
    server.close();
  }
})();
