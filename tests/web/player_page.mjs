// The player page in headless Chromium: it loads with nothing on the console, a click on a module
// starts the audio context, the heard position moves with its clock, also after a long stall of
// the page, Pause holds it and the music goes on from there, and Stop ends the music.
// Usage: node player_page.mjs BUILD_WEB_DIR; 77 when there is no chromium.
import { openBrowser, skipUnlessBrowser, sleep } from "./browser.mjs";

const served = process.argv[2];
skipUnlessBrowser("WebPlayerPage");

// The heard position moves with the audio clock: never ahead of it by more than a block (20 ms)
// and a readout (100 ms) can blur, and behind it only by what a loaded machine drops (the queue
// running dry starts it again later), never by half or more.
const Follows = (moved, clock) => moved <= clock + 150 && moved >= clock / 2;
const failures = [];
const expect = (ok, what) => {
  if (!ok) failures.push(what);
};

const browser = await openBrowser(served);
const { value } = browser;
const state = () => value("window.playerState");
// Reads the page's state now and after the given time; the heard position must follow the
// audio clock over it.
const followClock = async (when, ms) => {
  const first = await state();
  await sleep(ms);
  const later = await state();
  const clock = Math.round((later.clock - first.clock) * 1000);
  const moved = later.timeMs - first.timeMs;
  console.log(`${when}: in ${ms} ms the audio clock moved ${clock} ms, the heard position ${moved} ms ` +
              `(${first.timeMs} to ${later.timeMs})`);
  expect(Follows(moved, clock), `${when}, the heard position moved ${moved} ms, the audio clock ${clock} ms`);
  return { first, later, clock };
};

try {
  await browser.navigate("player.html");
  for (let i = 0; i < 100 && !(await state())?.ready; ++i) await sleep(100);
  expect((await state())?.ready, "the player did not start within 10 s");

  await browser.click('button[data-module="title.xm"]');
  for (let i = 0; i < 50 && !((await state()).timeMs > 0); ++i) await sleep(100);
  const played = await followClock("after the click", 2000);
  expect(played.later.playing && played.later.module === "title.xm", "the click did not start title.xm");
  expect(played.later.context === "running" && played.clock > 500,
         `the audio context is ${played.later.context}, its clock moved ${played.clock} ms`);

  // A page stalled longer than the queue's lead lets the sound run dry; afterwards the position
  // goes on from what was heard, with the clock, and does not leap as if the count had wrapped.
  await value("{ const until = performance.now() + 1000; while (performance.now() < until); }");
  await sleep(300);
  await followClock("after a 1 s stall", 1000);

  // Pause holds the heard position; the music then goes on from there with the clock.
  await browser.click("#pause");
  await sleep(300);
  const held = await state();
  await sleep(1000);
  const stillHeld = await state();
  console.log(`paused at ${held.timeMs} ms, 1 s later ${stillHeld.timeMs} ms`);
  expect(stillHeld.timeMs === held.timeMs, `paused, the heard position moved from ${held.timeMs} to ${stillHeld.timeMs} ms`);
  await browser.click("#pause");
  await sleep(300);
  const resumed = await followClock("resumed", 1000);
  expect(resumed.first.timeMs >= held.timeMs && resumed.first.timeMs <= held.timeMs + 400,
         `resumed at ${resumed.first.timeMs} ms, paused at ${held.timeMs} ms`);

  await browser.click("#stop");
  await sleep(300);
  const stopped = await state();
  expect(!stopped.playing && stopped.timeMs === 0, "Stop left the music playing");
  expect(browser.reported.length === 0, "the console reported:\n  " + browser.reported.join("\n  "));
} finally {
  await browser.close();
}

for (const failure of failures) console.log("FAILED: " + failure);
process.exit(failures.length ? 1 : 0);
