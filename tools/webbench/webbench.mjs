// webbench: the browser build's figures, measured as a viewer meets them in headless Chromium
// with its software WebGL: what the page and each show download (gzip, as a server sends them),
// the time from the click to the show's first frame, and its frames per second, second by second.
// Usage: node tools/webbench/webbench.mjs [BUILD_WEB_DIR] [SHOW...]
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { openBrowser, skipUnlessBrowser, sleep } from "../../tests/web/browser.mjs";

const served = process.argv[2] || "build-web";
const asked = process.argv.slice(3);
skipUnlessBrowser("webbench");

const gzipped = (files) => files.reduce((sum, file) => sum + gzipSync(readFileSync(join(served, file)), { level: 9 }).length, 0);
const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KB`;
const page = ["index.html", "icons/Engine.png", "icons/quindar.png", "icons/zimbrel.png"];
console.log(`the list page: ${kb(gzipped(page))} compressed`);

const shows = [["Engine", "engine", 1], ["quindar", "quindar", 2], ["zimbrel", "zimbrel", 3]]
  .filter(([name]) => asked.length === 0 || asked.includes(name));
const browser = await openBrowser(served);
try {
  for (const [name, file, position] of shows) {
    const size = gzipped([`${file}.js`, `${file}.wasm`]);
    await browser.navigate("index.html");
    await browser.waitFor("document.querySelectorAll('button.show').length === 3", 10000);
    await browser.click(`li:nth-child(${position}) button.show`);
    await browser.waitFor("window.framesShown() > 0", 60000, 10);
    const firstFrameMs = await browser.value("window.firstFrameMs()");
    // Frames shown in each whole second until the show ends and the list comes back.
    const perSecond = [];
    let last = await browser.value("window.framesShown()");
    let lastTime = Date.now();
    for (;;) {
      await sleep(1000 - ((Date.now() - lastTime) % 1000));
      const ended = await browser.value("!document.getElementById('list').hidden");
      if (ended) break;
      const now = await browser.value("window.framesShown()");
      const time = Date.now();
      perSecond.push((now - last) / ((time - lastTime) / 1000));
      last = now;
      lastTime = time;
    }
    // The last second may be cut short by the end; it is not counted. The first holds the show's
    // start-up (Engine pauses half a second there), so the slowest is also given without it.
    const counted = perSecond.slice(0, -1);
    const sorted = [...counted].sort((a, b) => a - b);
    const slowest = (from) => {
      const rest = counted.slice(from);
      const least = Math.min(...rest);
      return `${least.toFixed(1)} frames/s (second ${rest.indexOf(least) + from + 1})`;
    };
    console.log(`${name}: ${kb(size)} compressed (js + wasm), first frame ${firstFrameMs.toFixed(0)} ms after the click, ` +
                `${counted.length} s played: median ${sorted[Math.floor(sorted.length / 2)].toFixed(1)} frames/s, ` +
                `slowest second ${slowest(0)}, after the first ${slowest(1)}`);
  }
} finally {
  await browser.close();
}
