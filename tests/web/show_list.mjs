// The list of shows in headless Chromium: it loads with nothing on the console and names the three
// shows with their icons and lengths; a click starts a show, which draws frames with its music
// playing; F and Alt+Enter switch full screen on and off as it plays, and Esc ends it and brings
// the list back, as Esc ends the program on the desktop; a browser without WebGL gets a sentence
// saying so instead of the list.
// Usage: node show_list.mjs BUILD_WEB_DIR; 77 when it cannot run here.
import { existsSync } from "node:fs";
import { join } from "node:path";
import { openBrowser, skipUnlessBrowser, sleep } from "./browser.mjs";

const served = process.argv[2];
skipUnlessBrowser("WebShowList");
if (!existsSync(join(served, "index.html"))) {
  console.log("WebShowList: skipped: emscripten is not installed here (scripts/web installs it)");
  process.exit(77);
}

const failures = [];
const expect = (ok, what) => {
  if (!ok) failures.push(what);
};

const browser = await openBrowser(served);
const { value } = browser;
try {
  await browser.navigate("index.html");
  expect(await browser.waitFor("document.querySelectorAll('button.show').length === 3", 10000), "the list did not show three shows");
  await browser.waitFor("[...document.images].every((image) => image.complete)", 10000);
  const list = await value(`[...document.querySelectorAll('button.show')].map((b) => ({
    name: b.querySelector('.name').textContent, length: b.querySelector('.length').textContent,
    icon: b.querySelector('img').complete && b.querySelector('img').naturalWidth > 0 }))`);
  console.log("the list: " + list.map((s) => `${s.name} ${s.length}${s.icon ? "" : " (no icon)"}`).join(", "));
  expect(list.map((s) => s.name).join(" ") === "Engine quindar zimbrel", "the list names " + list.map((s) => s.name).join(" "));
  expect(list.every((s) => s.icon && /^\d+:\d\d$/.test(s.length)), "a show lacks its icon or its length");
  expect(browser.reported.length === 0, "the list page's console reported:\n  " + browser.reported.join("\n  "));

  // quindar starts with the click: its canvas takes the window, frames come, the music's context runs.
  const clicked = Date.now();
  await browser.click("li:nth-child(2) button.show");
  const drawing = await browser.waitFor("document.querySelector('#stage.on canvas') !== null", 10000);
  expect(drawing, "the click did not put a show on the stage");
  const firstFrame = await browser.waitFor("window.framesShown() > 0", 30000, 20);
  const startMs = await value("window.firstFrameMs()");
  console.log(`quindar: first frame ${startMs?.toFixed(0)} ms after the click (${Date.now() - clicked} ms as the test saw it)`);
  expect(firstFrame, "the show drew no frame within 30 s of the click");
  const before = await value("window.framesShown()");
  await sleep(2000);
  const after = await value("window.framesShown()");
  console.log(`quindar: ${after - before} frames in 2 s; the audio context is ${await value("window.audioState()")}`);
  expect(after - before >= 4, `the show drew ${after - before} frames in 2 s`);
  expect(await value("window.audioState()") === "running", "the show's music did not start");
  expect(await value("document.getElementById('list').hidden"), "the list stayed in view over the show");

  await browser.press("f", "KeyF", 70);
  expect(await browser.waitFor("document.fullscreenElement !== null", 5000), "F did not switch to full screen");
  await browser.press("Enter", "Enter", 13, { modifiers: 1 });
  expect(await browser.waitFor("document.fullscreenElement === null", 5000), "Alt+Enter did not leave full screen");
  const playedOn = await value("window.framesShown()");
  expect(playedOn > after && await value("document.getElementById('list').hidden"), "the show stopped when full screen changed");

  await browser.press("Escape", "Escape", 27, { holdMs: 1500 });
  const back = await browser.waitFor("!document.getElementById('list').hidden && !document.querySelector('#stage.on')", 10000);
  expect(back, "Esc did not end the show and bring the list back");
  expect(browser.reported.length === 0, "the console reported:\n  " + browser.reported.join("\n  "));
} finally {
  await browser.close();
}

const withoutWebgl = await openBrowser(served, { flags: ["--disable-webgl"] });
try {
  await withoutWebgl.navigate("index.html");
  await withoutWebgl.waitFor("document.readyState === 'complete'", 10000);
  const said = await withoutWebgl.value("document.getElementById('problem').hidden ? '' : document.getElementById('problem').textContent");
  const listed = await withoutWebgl.value("document.querySelectorAll('button.show').length");
  console.log(`without WebGL: "${said}"`);
  expect(/no WebGL/.test(said) && listed === 0, "a browser without WebGL did not get the sentence saying so");
} finally {
  await withoutWebgl.close();
}

for (const failure of failures) console.log("FAILED: " + failure);
process.exit(failures.length ? 1 : 0);
