// The shows drawn in headless Chromium against their approved record: each show runs once on the
// list page's virtual clock (index.html?show=NAME&at=S1,...,S6), the frame at each moment is taken
// from the canvas, and web_frames compares them, reduced, with the record's samples.
// Usage: node show_frames.mjs BUILD_WEB_DIR APPROVED_DIR OUT_DIR WEB_FRAMES
//        [--every SECONDS --until SECONDS]  (every sample that often instead, to measure)
// Exits 77 when there is no chromium or no browser build.
import { spawnSync } from "node:child_process";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { openBrowser, skipUnlessPage } from "./browser.mjs";

const [served, approved, out, compare, ...rest] = process.argv.slice(2);
skipUnlessPage("WebShowFrames", served);

// Six moments a show, each the first sample of its record at or after the second named: the
// scenes and switches a fault would show in; quindar's seventh is its closing text in full,
// whose letters must be the desktop's. A frame needs every frame before it, so the last
// moment sets the show's cost: zimbrel, four minutes long, is checked in its first minute.
// Engine's spinner draws each frame over the last, which carries the browser's own rounding
// on; it is compared in coarser blocks (coarse, see web_frames).
const moments = {
  Engine: [{ at: 0.61 }, { at: 2.0 }, { at: 10.22 }, { at: 45.39, coarse: true }, { at: 50.19, coarse: true },
           { at: 70.41 }],
  quindar: [{ at: 0.1667 }, { at: 9.9667 }, { at: 20.0 }, { at: 29.9667 }, { at: 39.7667 }, { at: 49.7833 },
            { at: 56.0 }],
  zimbrel: [{ at: 0.1 }, { at: 15.0 }, { at: 31.5667 }, { at: 36.65 }, { at: 41.7333 }, { at: 54.95 }],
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
  if (rest[0] !== "--every") return moments[show].map((moment) => ({ ...at(moment.at), coarse: !!moment.coarse }));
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
    writeFileSync(join(out, show, "checks.txt"), samples.map((s) => `${s.frame} ${s.coarse ? "coarse" : "fine"}\n`).join(""));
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
