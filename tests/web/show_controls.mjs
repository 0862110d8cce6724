// A playing show's touch and mouse controls in headless Chromium: the bar and the pointer are
// hidden while the show plays untouched; a tap shows the bar, whose two controls are buttons named
// "Back to the list" and "Full screen", and it goes again a few seconds later; Tab reaches both
// buttons from the show and Enter works them; a double tap and a double click switch full screen;
// a tap on "Back to the list" ends the show and brings the list back.
// Usage: node show_controls.mjs BUILD_WEB_DIR; 77 when it cannot run here.
import { checklist, openBrowser, skipUnlessPage, sleep } from "./browser.mjs";

const served = process.argv[2];
skipUnlessPage("WebShowControls", served);
const { expect, finish } = checklist();

const browser = await openBrowser(served);
const { value, send } = browser;
const awake = "document.querySelector('#stage.awake') !== null";
const barShown = "getComputedStyle(document.getElementById('controls')).pointerEvents === 'auto'";
const pointer = "getComputedStyle(document.querySelector('#stage canvas')).cursor";
const fullScreen = "document.fullscreenElement !== null";
const onList = "!document.getElementById('list').hidden && !document.querySelector('#stage canvas')";
// The buttons as the accessibility tree has them: role and computed name.
const namedButtons = async () => {
  const { root } = (await send("DOM.getDocument")).result;
  const found = [];
  for (const name of ["Back to the list", "Full screen"]) {
    const { nodes } = (await send("Accessibility.queryAXTree", { nodeId: root.nodeId, accessibleName: name, role: "button" })).result;
    if (nodes.length) found.push(name);
  }
  return found;
};
try {
  await browser.navigate("index.html");
  await browser.waitFor("document.querySelectorAll('button.show').length === 3", 10000);
  await browser.click("li:nth-child(2) button.show");
  expect(await browser.waitFor("window.framesShown() > 0", 30000, 50), "quindar drew no frame within 30 s of the click");

  expect(await browser.waitFor(`!(${awake})`, 15000), "the bar stayed up over a show nobody touched");
  expect(!(await value(barShown)) && await value(pointer) === "none", `untouched, the bar or the pointer shows (pointer: ${await value(pointer)})`);

  await browser.tap("#stage canvas");
  const tapped = Date.now();
  expect(await browser.waitFor(barShown, 2000, 20), "a tap did not show the bar");
  console.log(`a tap: the bar shows with ${(await namedButtons()).map((name) => `"${name}"`).join(" and ")}`);
  expect((await namedButtons()).length === 2, "the bar's controls are not buttons named Back to the list and Full screen");
  const gone = await browser.waitFor(`!(${barShown})`, 15000, 50);
  const shownMs = Date.now() - tapped;
  console.log(`the bar went ${shownMs} ms after the tap`);
  expect(gone && shownMs >= 2000, `the bar went ${gone ? "after " + shownMs + " ms" : "never"}: it should stay a few seconds and go`);
  expect(await value(pointer) === "none", "the pointer stayed when the bar went");

  await browser.hover("#stage canvas");
  expect(await browser.waitFor(`${barShown} && ${pointer} !== 'none'`, 2000, 20), "a mouse move did not show the bar and the pointer");

  // From the keyboard: Tab from the show to each button, Enter on Full screen.
  await value("document.querySelector('#stage canvas').focus()");
  await browser.press("Tab", "Tab", 9, { text: "\t" });
  const first = await value("document.activeElement.id");
  await browser.press("Tab", "Tab", 9, { text: "\t" });
  const second = await value("document.activeElement.id");
  console.log(`Tab: ${first}, then ${second}`);
  expect(first === "to-list" && second === "full-screen", `Tab reached ${first} and ${second}, not the bar's two buttons`);
  expect(await value(barShown), "the bar is hidden while the keyboard is on it");
  await browser.press("Enter", "Enter", 13, { text: "\r" });
  expect(await browser.waitFor(fullScreen, 5000), "Enter on Full screen did not switch to full screen");
  expect(await value("document.getElementById('list').hidden && document.querySelector('#stage canvas') !== null"),
         "keys on the bar ended the show");

  // A double tap and a double click switch full screen, off and on again.
  await browser.tap("#stage canvas", { taps: 2 });
  expect(await browser.waitFor(`!(${fullScreen})`, 5000), "a double tap did not leave full screen");
  await browser.click("#stage canvas", { clicks: 2 });
  expect(await browser.waitFor(fullScreen, 5000), "a double click did not switch to full screen");
  await browser.click("#stage canvas", { clicks: 2 });
  expect(await browser.waitFor(`!(${fullScreen})`, 5000), "a second double click did not leave full screen");
  expect(await value("window.framesShown() > 0 && document.getElementById('list').hidden"), "the show stopped on a tap or a click");

  await browser.tap("#stage canvas");
  await browser.waitFor(barShown, 2000, 20);
  await browser.tap("#to-list");
  const back = await browser.waitFor(onList, 15000);
  expect(back, "a tap on Back to the list did not end the show");
  expect(back && await value("window.audioState()") === "none" && await browser.waitFor("location.search === ''", 5000),
         `after Back to the list the sound is ${await value("window.audioState()")} and the address ${await value("location.href")}`);
  expect(browser.reported.length === 0, "the console reported:\n  " + browser.reported.join("\n  "));
} finally {
  await browser.close();
}
finish();
