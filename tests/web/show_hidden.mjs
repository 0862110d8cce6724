// A hidden page holds its show, in headless Chromium: each show plays a few seconds, the page is
// hidden for three (its window minimised, as another tab or a locked phone hides it) and shown
// again. Meanwhile neither the show's clock nor the music's position moves and the sound's
// context is suspended; afterwards both go on, the show's clock as far ahead of the music as
// before, within a frame, and the hidden time left out of it.
// Usage: node show_hidden.mjs BUILD_WEB_DIR; 77 when it cannot run here.
import { checklist, openBrowser, skipUnlessPage, sleep } from "./browser.mjs";

const served = process.argv[2];
skipUnlessPage("WebShowHidden", served);
const { expect, finish } = checklist();

const HiddenMs = 3000;
const Frame = 1 / 60;
// The show's clock and the music's position in seconds, the real time, and the frames shown,
// read at one moment.
const Now = "({ show: window.showSeconds(), music: window.musicSeconds(), real: performance.now() / 1000, frames: window.framesShown() })";

// How far the show's clock is ahead of the music: the median of readings a twentieth of a second
// apart, since the music's position moves in the sound device's steps of several milliseconds.
async function lead(value) {
  const leads = [];
  for (let i = 0; i < 11; ++i, await sleep(50)) leads.push(await value("window.showSeconds() - window.musicSeconds()"));
  return leads.sort((a, b) => a - b)[5];
}

const browser = await openBrowser(served);
const { value } = browser;
try {
  for (const [index, show] of ["Engine", "quindar", "zimbrel"].entries()) {
    await browser.navigate("index.html");
    await browser.waitFor("document.querySelectorAll('button.show').length === 3", 10000);
    await browser.click(`li:nth-child(${index + 1}) button.show`);
    const playing = await browser.waitFor("window.musicSeconds() > 2 && window.framesShown() > 0", 60000);
    expect(playing, `${show} did not play with its music within a minute`);
    if (!playing) continue;

    const leadBefore = await lead(value);
    const before = await value(Now);
    await browser.setHidden(true);
    await sleep(500);
    const hidden = await value(`[document.visibilityState, window.audioState(), ${Now}]`);
    await sleep(HiddenMs - 500);
    const stillHidden = await value(Now);
    await browser.setHidden(false);
    const goesOn = await browser.waitFor(`window.audioState() === 'running' && window.framesShown() > ${stillHidden.frames} + 2`, 15000, 20);
    const after = await value(Now);
    const leadAfter = await lead(value);

    const moved = (from, to) => ({ show: to.show - from.show, music: to.music - from.music, real: to.real - from.real });
    const gap = moved(before, after);
    const whileHidden = moved(hidden[2], stillHidden);
    console.log(`${show}: hidden ${hidden[0]} with the sound ${hidden[1]}; in ${(whileHidden.real * 1000).toFixed(0)} ms hidden the ` +
                `clock moved ${(whileHidden.show * 1000).toFixed(1)} ms, the music ${(whileHidden.music * 1000).toFixed(1)} ms; across the ` +
                `${(gap.real * 1000).toFixed(0)} ms gap the clock moved ${(gap.show * 1000).toFixed(1)} ms, the music ` +
                `${(gap.music * 1000).toFixed(1)} ms; the clock led the music by ${(leadBefore * 1000).toFixed(1)} ms before, ` +
                `${(leadAfter * 1000).toFixed(1)} ms after`);
    expect(hidden[0] === "hidden" && hidden[1] === "suspended", `${show}: the page was ${hidden[0]} and its sound ${hidden[1]}`);
    expect(Math.abs(whileHidden.show) < 0.001 && Math.abs(whileHidden.music) < 0.001, `${show}: the clock or the music moved while the page was hidden`);
    expect(goesOn, `${show}: picture and sound did not go on when the page was shown again`);
    expect(Math.abs(leadAfter - leadBefore) <= Frame, `${show}: across the gap the clock and the music parted by ` +
           `${((leadAfter - leadBefore) * 1000).toFixed(1)} ms, more than a frame`);
    expect(gap.show < gap.real - HiddenMs / 1000 + 0.25, `${show}: the hidden time was not left out of the show's clock`);
    await browser.press("Escape", "Escape", 27, { holdMs: 1500 });
    expect(await browser.waitFor("!document.getElementById('list').hidden", 15000), `${show}: Esc did not end it after the gap`);
  }
  expect(browser.reported.length === 0, "the console reported:\n  " + browser.reported.join("\n  "));
} finally {
  await browser.close();
}
finish();
