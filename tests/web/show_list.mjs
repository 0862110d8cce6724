// The list of shows in headless Chromium: it loads with nothing on the console and names the three
// shows with their icons and lengths, a description, a title and a picture for search engines
// and link previews, and the flashing-light notice beside exactly the shows that flashcount
// found flashing more than three times in some second (web/flashes.txt); a click starts a show,
// which draws frames with its music playing; F and Alt+Enter switch full screen on and off as it
// plays, and Esc ends it and brings the list back, as Esc ends the program on the desktop; a
// browser without WebGL gets a sentence saying so instead of the list.
// Usage: node show_list.mjs BUILD_WEB_DIR FLASHES_TXT; 77 when it cannot run here.
import { readFileSync } from "node:fs";
import { checklist, openBrowser, skipUnlessPage, sleep } from "./browser.mjs";

const [served, flashes] = process.argv.slice(2);
skipUnlessPage("WebShowList", served);
const { expect, finish } = checklist();

// flashes.txt: "SHOW MOST_FLASHES_IN_ONE_SECOND FROM_SECOND" a line, or "SHOW unmeasured"; more
// than three, or not measured yet, needs the notice.
const flashing = new Map(readFileSync(flashes, "utf8").split("\n").filter((line) => /^\w+ /.test(line))
  .map((line) => { const [show, most] = line.split(" "); return [show, !(Number(most) <= 3)]; }));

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

  const notices = await value(`Object.fromEntries([...document.querySelectorAll('button.show')].map((b) =>
    [b.dataset.show, b.querySelector('.flashes')?.textContent ?? '']))`);
  for (const show of ["Engine", "quindar", "zimbrel"]) {
    console.log(`${show}: ${flashing.get(show) ? "flashes" : "does not flash"} by flashes.txt; the list says "${notices[show]}"`);
    expect(flashing.has(show), `flashes.txt has no line for ${show}`);
    expect(!!notices[show] === !!flashing.get(show), `${show}'s notice does not follow flashes.txt`);
    if (notices[show]) expect(/flashes more than three times a second/.test(notices[show]), `${show}'s notice says "${notices[show]}"`);
  }

  // What search engines and link previews read: a title, a description and a picture that loads.
  const meta = await value(`(() => {
    const content = (selector) => document.querySelector(selector)?.getAttribute('content') ?? '';
    return { title: document.title, description: content('meta[name=description]'), ogTitle: content('meta[property="og:title"]'),
             ogDescription: content('meta[property="og:description"]'), image: content('meta[property="og:image"]') };
  })()`);
  console.log(`title "${meta.title}", description "${meta.description}", picture ${meta.image}`);
  expect(meta.title.length >= 10 && meta.ogTitle.length >= 10, "the page lacks a title for search results and previews");
  expect(meta.description.length >= 50 && meta.description.length <= 160 && meta.ogDescription.length >= 50,
         `the description is ${meta.description.length} characters: search results show 50 to 160`);
  const picture = await value(`new Promise((resolve) => { const image = new Image(); image.onload = () => resolve(image.naturalWidth);
    image.onerror = () => resolve(0); image.src = ${JSON.stringify(meta.image)}; })`, true);
  expect(picture >= 600, `the preview picture ${meta.image} did not load as a picture at least 600 wide (${picture})`);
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

finish();
