// webbench: the browser build's figures, measured as a viewer meets them in headless Chromium
// with its software WebGL: what the page and each show download (gzip, as a server sends them),
// the time from the click to the show's first frame, its frames per second, second by second,
// and how long the whole show took beside its own length. With --profile it also says where a
// frame's time goes: in the show's program, in the browser's handling of its WebGL calls, in the
// software rasterizer (which the browser waits for at each swap) and in the compositor.
// Usage: node tools/webbench/webbench.mjs [--profile] [BUILD_WEB_DIR] [SHOW...]
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { openBrowser, skipUnlessBrowser, sleep } from "../../tests/web/browser.mjs";

const args = process.argv.slice(2);
const profile = args.includes("--profile");
const [served = "build-web", ...asked] = args.filter((arg) => arg !== "--profile");
skipUnlessBrowser("webbench");

const gzipped = (files) => files.reduce((sum, file) => sum + gzipSync(readFileSync(join(served, file)), { level: 9 }).length, 0);
const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KB`;
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};
const page = ["index.html", "icons/Engine.png", "icons/quindar.png", "icons/zimbrel.png"];
console.log(`the list page: ${kb(gzipped(page))} compressed`);

// The show's program runs from the display frame that wakes it to its next swap, which asks
// for the next display frame: the time between is the program's own (its code, the layer and
// the issuing of its WebGL calls).
const FrameTimer = `(() => {
  const request = window.requestAnimationFrame.bind(window);
  window.programMs = [];
  let woke = null;
  window.requestAnimationFrame = (callback) => {
    if (woke !== null) window.programMs.push(performance.now() - woke);
    return request((time) => { woke = performance.now(); callback(time); });
  };
})();`;

// The events of the browser's GPU process that a frame's time goes to, summed over the trace.
const Stages = [
  ["WebGL calls", "CrGpuMain", "WebGL"],
  ["rasterizer (the swap's wait)", "CrGpuMain", "SkiaOutputSurfaceImplOnGpu::SwapBuffers"],
  ["compositor", "VizCompositorThread", "Display::DrawAndSwap"],
];

function stageTimes(events) {
  const threads = new Map();
  for (const e of events) if (e.ph === "M" && e.name === "thread_name") threads.set(`${e.pid}:${e.tid}`, e.args.name);
  const sums = Stages.map(() => 0);
  const open = new Map();
  for (const e of events) {
    const thread = threads.get(`${e.pid}:${e.tid}`);
    const stage = Stages.findIndex(([, t, name]) => t === thread && name === e.name);
    if (stage < 0) continue;
    if (e.ph === "X") sums[stage] += e.dur || 0;
    else if (e.ph === "B") open.set(stage, e.ts);
    else if (e.ph === "E" && open.has(stage)) sums[stage] += e.ts - open.get(stage);
  }
  return sums.map((us) => us / 1000);
}

let traced = [];
let traceDone = null;
const onEvent = (data) => {
  if (data.method === "Tracing.dataCollected") traced.push(...data.params.value);
  else if (data.method === "Tracing.tracingComplete") traceDone?.();
  else return false;
  return true;
};

const shows = [["Engine", "engine", 1], ["quindar", "quindar", 2], ["zimbrel", "zimbrel", 3]]
  .filter(([name]) => asked.length === 0 || asked.includes(name));
const browser = await openBrowser(served, { onEvent });
try {
  await browser.send("Page.enable");
  await browser.send("Page.addScriptToEvaluateOnNewDocument", { source: FrameTimer });
  for (const [name, file, position] of shows) {
    const size = gzipped([`${file}.js`, `${file}.wasm`]);
    await browser.navigate("index.html");
    await browser.waitFor("document.querySelectorAll('button.show').length === 3", 10000);
    const length = await browser.value(`shows.find((show) => show.name === "${name}").seconds`);
    await browser.click(`li:nth-child(${position}) button.show`);
    const started = Date.now();
    await browser.waitFor("window.framesShown() > 0", 60000, 10);
    const firstFrameMs = await browser.value("window.firstFrameMs()");
    if (profile) {
      traced = [];
      await browser.send("Tracing.start", { traceConfig: { includedCategories: ["viz", "gpu"] }, transferMode: "ReportEvents" });
    }
    // Frames shown in each whole second until the show ends and the list comes back.
    const perSecond = [];
    let last = await browser.value("window.framesShown()");
    let lastTime = Date.now();
    let programMs = [];
    for (;;) {
      await sleep(1000 - ((Date.now() - lastTime) % 1000));
      const ended = await browser.value("!document.getElementById('list').hidden");
      if (ended) break;
      const now = await browser.value("window.framesShown()");
      programMs = programMs.concat(await browser.value("window.programMs.splice(0)"));
      const time = Date.now();
      perSecond.push((now - last) / ((time - lastTime) / 1000));
      last = now;
      lastTime = time;
    }
    const playedSeconds = (Date.now() - started) / 1000;
    // The last second may be cut short by the end; it is not counted. The first holds the show's
    // start-up (Engine pauses half a second there), so the slowest is also given without it.
    const counted = perSecond.slice(0, -1);
    const slowest = (from) => {
      const rest = counted.slice(from);
      const least = Math.min(...rest);
      return `${least.toFixed(1)} frames/s (second ${rest.indexOf(least) + from + 1})`;
    };
    const under50 = counted.filter((rate) => rate < 50).length;
    console.log(`${name}: ${kb(size)} compressed (js + wasm), first frame ${firstFrameMs.toFixed(0)} ms after the click, ` +
                `${counted.length} s played: median ${median(counted).toFixed(1)} frames/s, ` +
                `slowest second ${slowest(0)}, after the first ${slowest(1)}, under 50 in ${under50} seconds; ` +
                `the ${length} s show took ${playedSeconds.toFixed(0)} s; its program ${median(programMs).toFixed(1)} ms a frame (median)`);
    if (profile) {
      await new Promise((resolve) => {
        traceDone = resolve;
        browser.send("Tracing.end");
      });
      const frames = programMs.length || 1;
      const times = stageTimes(traced);
      console.log(`${name}: a frame's time in the browser (mean over ${frames} frames): ` +
                  Stages.map(([stage], i) => `${stage} ${(times[i] / frames).toFixed(1)} ms`).join(", "));
    }
    console.log(`${name}: by second: ${counted.map((rate) => rate.toFixed(0)).join(" ")}`);
  }
} finally {
  await browser.close();
}
