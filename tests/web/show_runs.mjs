// Many runs leave nothing behind, in headless Chromium: each show is started from the list and
// ended with Esc after a few seconds, ten times; after the tenth run the page's JavaScript heap,
// its live WebGL and audio contexts and its live WebAssembly instances are back where they were
// after the first (each measured after a full garbage collection), and the console stayed quiet.
// Usage: node show_runs.mjs BUILD_WEB_DIR; 77 when it cannot run here.
import { checklist, openBrowser, skipUnlessPage, sleep } from "./browser.mjs";

const served = process.argv[2];
skipUnlessPage("WebShowRuns", served);
const { expect, finish } = checklist();

const Runs = 10;
// What the heap and the array buffers may gain from the first run to the tenth. A show's program
// kept alive after its run holds about 100 KB of heap (its Module, its runtime's closures and
// tables), so nine left behind hold about a megabyte, as a page that kept each run's Module showed;
// what V8 itself keeps of code and caches grew by about 100 KB over nine runs of each show. A
// program left behind is also counted directly, as a live WebAssembly instance.
const HeapSlackBytes = 512 * 1024;

// Counts, from the page's first script on, the contexts and instances it makes, weakly, so that
// the count is of those still alive: a WebGL context not lost, an audio context not closed.
const Census = `(() => {
  const made = { webgl: [], audio: [], wasm: [] };
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
    const context = getContext.call(this, type, ...rest);
    if (context && /webgl/.test(type) && !made.webgl.some((r) => r.deref() === context)) made.webgl.push(new WeakRef(context));
    return context;
  };
  const Audio = window.AudioContext;
  window.AudioContext = class extends Audio {
    constructor(...args) {
      super(...args);
      made.audio.push(new WeakRef(this));
    }
  };
  for (const name of ["instantiate", "instantiateStreaming"]) {
    const original = WebAssembly[name];
    WebAssembly[name] = (...args) => original.apply(WebAssembly, args).then((result) => {
      made.wasm.push(new WeakRef(result.instance || result));
      return result;
    });
  }
  const alive = (list, live) => list.filter((r) => { const o = r.deref(); return o && live(o); }).length;
  window.census = () => ({
    webgl: alive(made.webgl, (c) => !c.isContextLost()),
    audio: alive(made.audio, (c) => c.state !== "closed"),
    wasm: alive(made.wasm, () => true),
  });
})();`;

const browser = await openBrowser(served);
const { value, send } = browser;
// Heap and census after a full collection; the weak references of the census are cleared by it.
const measure = async () => {
  await send("HeapProfiler.collectGarbage");
  await sleep(100);
  await send("HeapProfiler.collectGarbage");
  const heap = (await send("Runtime.getHeapUsage")).result;
  return { heap: heap.usedSize, backing: heap.backingStorageSize ?? 0, ...(await value("window.census()")) };
};
const describe = (m) => `heap ${(m.heap / 1048576).toFixed(2)} MB, array buffers ${(m.backing / 1048576).toFixed(1)} MB, ` +
                        `WebGL contexts ${m.webgl}, audio contexts ${m.audio}, WebAssembly instances ${m.wasm}`;
try {
  await send("HeapProfiler.enable");
  await send("Page.enable");
  await send("Page.addScriptToEvaluateOnNewDocument", { source: Census });
  await browser.navigate("index.html");
  await browser.waitFor("document.querySelectorAll('button.show').length === 3 && typeof window.census === 'function'", 10000);
  console.log("the list: " + describe(await measure()));
  for (const [index, show] of ["Engine", "quindar", "zimbrel"].entries()) {
    let first;
    for (let run = 1; run <= Runs; ++run) {
      await browser.click(`li:nth-child(${index + 1}) button.show`);
      const played = await browser.waitFor("window.showSeconds() > 3 && window.framesShown() > 2", 60000);
      expect(played, `${show}, run ${run}: it did not play three seconds within a minute`);
      // The census sees the show's own context, sound and program while it plays.
      if (run === 1 && played) {
        const playing = await measure();
        console.log(`${show} playing: ${describe(playing)}`);
        expect(playing.webgl === 1 && playing.audio === 1 && playing.wasm === 1, `${show}: the census did not see the playing show's contexts and program`);
      }
      await browser.press("Escape", "Escape", 27, { holdMs: 1500 });
      const ended = await browser.waitFor("!document.getElementById('list').hidden && !document.querySelector('#stage canvas')", 15000);
      expect(ended, `${show}, run ${run}: Esc did not end it`);
      if (!played || !ended) break;
      if (run === 1 || run === Runs) {
        const now = await measure();
        console.log(`${show} after run ${run}: ${describe(now)}`);
        if (run === 1) first = now;
        if (run === Runs) {
          expect(now.heap <= first.heap + HeapSlackBytes, `${show}: the heap grew by ${((now.heap - first.heap) / 1048576).toFixed(2)} MB over ${Runs - 1} runs`);
          expect(now.backing <= first.backing + HeapSlackBytes, `${show}: array buffers grew by ${((now.backing - first.backing) / 1048576).toFixed(1)} MB`);
          for (const kind of ["webgl", "audio", "wasm"]) {
            expect(now[kind] === first[kind], `${show}: live ${kind} went from ${first[kind]} after the first run to ${now[kind]} after the last`);
          }
        }
      }
    }
  }
  expect(browser.reported.length === 0, "the console reported:\n  " + browser.reported.join("\n  "));
} finally {
  await browser.close();
}
finish();
