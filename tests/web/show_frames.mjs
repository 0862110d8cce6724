// The shows drawn in headless Chromium against their approved record: each show runs once on the
// list page's virtual clock (index.html?show=NAME&at=S1,...,S6), the frame at each moment is taken
// from the canvas, and web_frames compares them, reduced, with the record's samples.
// Usage: node --experimental-websocket show_frames.mjs BUILD_WEB_DIR APPROVED_DIR OUT_DIR WEB_FRAMES
//        [--every SECONDS --until SECONDS]  (every sample that often instead, to measure)
// Exits 77 when there is no chromium or no browser build.
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { openBrowser, skipUnlessBrowser } from "./browser.mjs";

const [served, approved, out, compare, ...rest] = process.argv.slice(2);
skipUnlessBrowser("WebShowFrames");
if (!existsSync(join(served, "index.html"))) {
  console.log("WebShowFrames: skipped: emscripten is not installed here (scripts/web installs it)");
  process.exit(77);
}

// Six moments a show, each the first sample of its record at or after the second named: the
// scenes and switches a fault would show in. A frame needs every frame before it, so the last
// moment sets the show's cost: zimbrel, four minutes long, is checked in its first half.
const moments = {
  Engine: [0.61, 2.0, 18.0, 37.21, 58.33, 75.0],
  quindar: [0.17, 9.97, 20.0, 29.97, 39.77, 49.78],
  zimbrel: [0.1, 15.0, 31.57, 36.65, 41.73, 54.95],
};

// The record's samples: frame index and seconds (record.txt lines "sample|key FRAME SECONDS WHY").
function samplesOf(show) {
  const text = readFileSync(join(approved, show, "record.txt"), "utf8");
  return text.split("\n").filter((line) => /^(sample|key) /.test(line))
    .map((line) => { const [, frame, seconds] = line.split(" "); return { frame: Number(frame), seconds: Number(seconds) }; });
}

function chosenSamples(show) {
  const samples = samplesOf(show);
  const at = (second) => samples.find((s) => s.seconds >= second - 0.00005);
  if (rest[0] !== "--every") return moments[show].map(at);
  const every = Number(rest[1]), until = Number(rest[3]);
  const chosen = [];
  for (let second = every; second <= until; second += every) chosen.push(at(second));
  return chosen.filter((s, i, all) => s && all.indexOf(s) === i);
}

rmSync(out, { recursive: true, force: true });
const failures = [];
const browser = await openBrowser(served);
try {
  for (const show of Object.keys(moments)) {
    const samples = chosenSamples(show);
    mkdirSync(join(out, show), { recursive: true });
    // Record seconds have four decimals: asking a twentieth of a millisecond early lands on the
    // sample's own frame, since frames are at least ten milliseconds apart.
    const seconds = samples.map((s) => (s.seconds - 0.00005).toFixed(5));
    const started = Date.now();
    await browser.navigate(`index.html?show=${show}&at=${seconds.join(",")}`);
    for (const sample of samples) {
      if (!(await browser.waitFor("window.frameReady", 600000, 100))) {
        failures.push(`${show}: no frame at ${sample.seconds} s within ten minutes`);
        break;
      }
      const [frame, url] = await browser.value("[window.frameIndex, document.getElementById('canvas').toDataURL('image/png')]");
      if (frame !== sample.frame) failures.push(`${show}: the page stopped at frame ${frame}, the record's sample is frame ${sample.frame}`);
      writeFileSync(join(out, show, `${frame}.png`), Buffer.from(url.split(",")[1], "base64"));
      await browser.value("window.nextFrame()");
    }
    console.log(`${show}: ${samples.length} frames to ${samples.at(-1).seconds} s in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  }
  if (browser.reported.length) failures.push("the console reported:\n  " + browser.reported.join("\n  "));
} finally {
  await browser.close();
}

const compared = spawnSync(compare, [approved, out], { stdio: "inherit" });
if (compared.status !== 0) failures.push("frames differ from the record past the tolerance (web_frames above)");
for (const failure of failures) console.log("FAILED: " + failure);
process.exit(failures.length ? 1 : 0);
