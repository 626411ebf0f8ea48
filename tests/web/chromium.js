// Starts Debian's Chromium headless through playwright-core for the web
// tests, with a crash-dump folder of its own. Chromium's sandbox cannot start
// as root; everyone else keeps it.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");

const COMMON_ARGS = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync"];

// Resolves with { browser, close }; close() ends the browser and removes the
// dump folder. `args` come before the common ones.
async function launchChromium(chromium, executablePath, args) {
  const asRoot = typeof process.getuid === "function" && process.getuid() === 0;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "kelvane-chromium-"));
  const removeProfile = () => fs.rmSync(profile, { recursive: true, force: true });
  let browser;
  try {
    browser = await chromium.launch({
      executablePath,
      headless: true,
      chromiumSandbox: !asRoot,
      args: [...args, ...COMMON_ARGS, `--crash-dumps-dir=${profile}`],
    });
  } catch (e) {
    removeProfile();
    throw e;
  }
  const close = async () => {
    await browser.close();
    removeProfile();
  };
  return { browser, close };
}

module.exports = { launchChromium };
