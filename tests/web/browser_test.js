// Plays the built web page in headless Chromium (Debian's, WebGL 2 on its
// software renderer) through playwright-core: the page loads and draws, a
// touch screen makes a phone, taps and a drag aim and shoot (each tap one
// shot), the canvas follows a turn to portrait, preferences survive a reload,
// audio starts on the first tap, a level plays to its end screen, and a
// browser without WebGL 2 gets a clear message. Screenshots go to
// build/web/screenshots/.
//
//   node tests/web/browser_test.js [SITE_DIR]     (default build/web/site)
//
// Exits 77 (skipped) with the reason when the site, the browser or
// playwright-core is missing. KELVANE_CHROMIUM names another browser binary.
"use strict";
const fs = require("fs");
const path = require("path");
const { launchChromium } = require("./chromium.js");
const { serveSite } = require("./site_server.js");
const { decodePng, colourSpread } = require("./png.js");

const SKIP = 77;
const root = path.resolve(__dirname, "../..");
const site = path.resolve(process.argv[2] || path.join(root, "build/web/site"));
const shots = path.join(root, "build/web/screenshots");
const browserPath = process.env.KELVANE_CHROMIUM || "/usr/lib/chromium/chromium";
// Frames are slow on a software renderer on a busy machine: waits count in
// frames of the game and allow minutes.
const WAIT_MS = 240000;

function skip(reason) {
  console.log(`SKIPPED: ${reason}`);
  process.exit(SKIP);
}

let chromium;
try {
  ({ chromium } = require("playwright-core"));
} catch (e) {
  skip("playwright-core is not installed (bash scripts/setup.sh --web installs it into build/web/node)");
}
for (const file of ["index.html", "index.js", "index.wasm", "index.data"]) {
  if (!fs.existsSync(path.join(site, file))) skip(`${path.join(site, file)} is missing: build the site with bash scripts/web.sh`);
}
if (!fs.existsSync(browserPath)) skip(`no browser at ${browserPath} (Debian's chromium package)`);

const failures = [];
function check(what, ok, detail) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail === undefined ? "" : `: ${detail}`}`);
  if (!ok) failures.push(what);
}

const state = (page) => page.evaluate(() => Module.kelvane.state());
const started = (page) =>
  page.waitForFunction(() => window.Module && Module.kelvane && Module.kelvane.state().frames >= 3, null, {
    timeout: WAIT_MS,
    polling: 100,
  });
// Waits until the game has drawn `count` more frames.
async function frames(page, count) {
  const from = (await state(page)).frames;
  await page.waitForFunction((n) => Module.kelvane.state().frames >= n, from + count, { timeout: WAIT_MS, polling: 50 });
}
// Waits until the game's clock reaches `seconds` (a level takes its first
// shots only after its opening).
async function untilTime(page, seconds) {
  await page.waitForFunction((t) => Module.kelvane.state().time >= t, seconds, { timeout: WAIT_MS, polling: 50 });
}
async function screenshot(page, name) {
  const file = path.join(shots, `${name}.png`);
  await page.screenshot({ path: file });
  return decodePng(fs.readFileSync(file));
}
function watch(page, name) {
  page.on("pageerror", (e) => console.log(`[${name}] page error: ${e.message}`));
  page.on("console", (m) => {
    if (m.type() === "error" || m.text().includes("kelvane")) console.log(`[${name}] ${m.text()}`);
  });
}

async function noWebGl2(browser, url) {
  const context = await browser.newContext();
  await context.addInitScript(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === "webgl2" ? null : getContext.call(this, kind, ...rest);
    };
  });
  const page = await context.newPage();
  const asked = [];
  page.on("request", (r) => asked.push(new URL(r.url()).pathname));
  await page.goto(url);
  await page.waitForSelector("#problem", { state: "visible", timeout: 20000 });
  const text = await page.textContent("#problem");
  check("without WebGL 2 the page says so", text.includes("WebGL 2 is not available"), text.trim().slice(0, 60));
  check("without WebGL 2 the game is not loaded", !asked.some((p) => p.endsWith(".js") || p.endsWith(".data")), asked.join(" "));
  await screenshot(page, "no-webgl2");
  await context.close();
}

async function desktop(browser, url) {
  const context = await browser.newContext({ viewport: { width: 640, height: 360 } });
  const page = await context.newPage();
  watch(page, "desktop");
  await page.goto(url + "?scene=Demo");
  await started(page);
  await frames(page, 5);
  const s = await state(page);
  check("desktop: the level runs", s.scene === "Demo" && s.players.length === 1, s.scene);
  check("desktop: no touch screen, no phone rules", s.screen.phone === false);
  check("desktop: the canvas fills the page", s.screen.width === 640 && s.screen.height === 360,
        `${s.screen.width}x${s.screen.height}`);
  check("desktop: the loading screen is gone", !(await page.isVisible("#loading")));
  const image = await screenshot(page, "start");
  const spread = colourSpread(image);
  check("desktop: the canvas draws a scene", spread.colours >= 8 && spread.commonest < 0.9,
        `${spread.colours} colours, commonest ${(100 * spread.commonest).toFixed(0)}%`);

  // Preferences: kept in the page's local storage across a reload.
  await page.evaluate(() => Module.kelvane.setPreference("browserTest", 0.25));
  const stored = await page.evaluate(() => localStorage.getItem("kelvane.preferences"));
  check("preferences are written to local storage", stored !== null && JSON.parse(stored).browserTest === 0.25,
        stored && JSON.stringify(JSON.parse(stored)));
  await page.reload();
  await started(page);
  const back = await page.evaluate(() => Module.kelvane.preference("browserTest", -1));
  check("preferences survive a reload", back === 0.25, back);

  await page.goto(url + "?scene=Demo&phone=1");
  await started(page);
  check("?phone=1 forces the phone rules", (await state(page)).screen.phone === true);
  await context.close();
}

// A touch drag through the DevTools protocol: finger down at `from`, moved
// in steps to `to`, held there for some frames, then lifted.
async function drag(page, from, to, steps) {
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, p) =>
    cdp.send("Input.dispatchTouchEvent", { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 1 }] : [] });
  await touch("touchStart", from);
  await frames(page, 2);
  for (let i = 1; i <= steps; ++i) {
    await touch("touchMove", { x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps });
    await frames(page, 1);
  }
  const aim = (await state(page)).aims[0];
  await touch("touchEnd");
  await cdp.detach();
  return aim;
}

async function phone(browser, url) {
  const context = await browser.newContext({
    viewport: { width: 640, height: 360 }, hasTouch: true, isMobile: true, deviceScaleFactor: 1,
  });
  // A phone's browser starts sound only after a gesture: every audio
  // context starts suspended, whatever this browser's own policy.
  await context.addInitScript(() => {
    const Real = window.AudioContext || window.webkitAudioContext;
    if (!Real) return;
    window.AudioContext = window.webkitAudioContext = class extends Real {
      constructor(...args) {
        super(...args);
        this.suspend();
      }
    };
  });
  const page = await context.newPage();
  watch(page, "phone");
  await page.goto(url + "?scene=ShootingRange");
  await started(page);
  await untilTime(page, 2.5);
  let s = await state(page);
  check("phone: a touch screen turns the phone rules on", s.screen.phone === true);
  check("phone: audio waits for the first gesture", s.audio === "suspended", s.audio);

  // A drag from the empty sky aims: its touch fires once (a miss) and the
  // aim follows the finger to the middle target, at the screen's centre.
  const start = s.players[0];
  const aim = await drag(page, { x: 560, y: 60 }, { x: 320, y: 180 }, 8);
  check("phone: a drag moves the aim with the finger", Math.abs(aim.x - 320) <= 2 && Math.abs(aim.y - (360 - 1 - 180)) <= 2,
        `aim at ${aim.x.toFixed(1)}, ${aim.y.toFixed(1)}`);
  await untilTime(page, (await state(page)).time + 1);  // the weapon is ready again
  s = await state(page);
  check("phone: audio runs after the first touch", s.audio === "running", s.audio);
  check("phone: the drag's touch fires once", s.players[0].shotCount === start.shotCount + 1,
        `${start.shotCount} -> ${s.players[0].shotCount}`);
  check("phone: the sky is a miss", s.players[0].hitCount === start.hitCount, `hits ${s.players[0].hitCount}`);

  // A tap on the aimed target: one shot (the mouse events the browser and
  // SDL make up from the touch do not shoot again), one hit.
  const before = s.players[0];
  await page.touchscreen.tap(320, 180);
  await frames(page, 3);
  await screenshot(page, "touch-shot");
  await untilTime(page, (await state(page)).time + 0.5);
  s = await state(page);
  check("phone: one tap is one shot", s.players[0].shotCount === before.shotCount + 1,
        `${before.shotCount} -> ${s.players[0].shotCount}`);
  check("phone: the tap hits the target under it", s.players[0].hitCount > before.hitCount && s.players[0].score > before.score,
        `hits ${s.players[0].hitCount}, score ${s.players[0].score}`);
  check("phone: the page does not scroll or zoom",
        await page.evaluate(() => window.scrollX === 0 && window.scrollY === 0 && (!window.visualViewport || window.visualViewport.scale === 1)));

  // Turned to portrait: the canvas and the interface follow.
  await page.setViewportSize({ width: 360, height: 640 });
  await frames(page, 5);
  s = await state(page);
  check("phone: the canvas follows a turn to portrait", s.screen.width === 360 && s.screen.height === 640,
        `${s.screen.width}x${s.screen.height}`);
  await screenshot(page, "portrait");

  await page.goto(url + "?scene=ShootingRange&phone=0");
  await started(page);
  check("?phone=0 turns the phone rules off on a touch screen", (await state(page)).screen.phone === false);
  await context.close();
}

async function toTheEnd(browser, url) {
  const context = await browser.newContext({ viewport: { width: 640, height: 360 } });
  const page = await context.newPage();
  watch(page, "autoplay");
  await page.goto(url + "?scene=RouteDemo&autoplay=1");
  await started(page);
  await page.evaluate(() => Module.kelvane.resetFrameTimes());
  await page.waitForFunction(() => Module.kelvane.state().ended, null, { timeout: WAIT_MS, polling: 200 });
  const s = await state(page);
  const lines = Object.values(s.texts);
  check("autoplay: the level ends with its victory screen", s.levelEnd === "victory" && lines.some((l) => l.startsWith("SCORE")),
        `${s.levelEnd}: ${lines.join(" | ").slice(0, 120)}`);
  check("autoplay: the player shot and scored", s.players[0].shotCount > 0 && s.players[0].score > 0,
        `shots ${s.players[0].shotCount}, score ${s.players[0].score}`);
  await frames(page, 10);
  await screenshot(page, "end");
  const t = s.frameTimes;
  console.log(`frame times over ${t.frames} frames of RouteDemo (autoplay, 640x360): ` +
              `${t.intervalMs.toFixed(2)} ms between frames, ${t.workMs.toFixed(2)} ms in the game's own step ` +
              `and drawing calls (longest ${t.workMaxMs.toFixed(1)} ms)`);
  await context.close();
}

(async () => {
  fs.mkdirSync(shots, { recursive: true });
  const { server, url } = await serveSite(site);
  // As on a phone: sound only after a gesture on the page.
  const { browser, close } = await launchChromium(chromium, browserPath, ["--autoplay-policy=user-gesture-required"]);
  try {
    await noWebGl2(browser, url);
    await desktop(browser, url);
    await phone(browser, url);
    await toTheEnd(browser, url);
  } catch (e) {
    check("the browser test ran to its end", false, e.message.split("\n")[0]);
  } finally {
    await close();
    server.close();
  }
  console.log(failures.length ? `${failures.length} failed` : `all passed; screenshots in ${shots}`);
  process.exit(failures.length ? 1 : 0);
})();
