// A show's link and the history in headless Chromium: index.html?show=quindar opens the list with
// quindar marked and focused, and one click anywhere starts it with its music, the address
// showing its link; a name that is no show's is said so. The browser's Back during the show ends
// it and brings the list back, Forward then comes to the link without starting the show, and
// Enter starts it there. A show started from the plain list and ended with Esc leaves the
// address as it was.
// Usage: node show_link.mjs BUILD_WEB_DIR; 77 when it cannot run here.
import { checklist, openBrowser, skipUnlessPage, sleep } from "./browser.mjs";

const served = process.argv[2];
skipUnlessPage("WebShowLink", served);
const { expect, finish } = checklist();

const browser = await openBrowser(served);
const { value } = browser;
const listed = "document.querySelectorAll('button.show').length === 3";
const onList = "!document.getElementById('list').hidden && !document.querySelector('#stage.on') && !document.querySelector('#stage canvas')";
const marked = () => value("[...document.querySelectorAll('button.show.chosen')].map((b) => b.dataset.show + (b.getAttribute('aria-current') === 'true' ? '' : ' (not current)')).join(' ')");
// A show plays: frames come within 30 s of the gesture and its audio context runs.
const playing = async (show) => {
  const drawing = await browser.waitFor("window.framesShown() > 0", 30000, 50);
  const sounding = await browser.waitFor("window.audioState() === 'running'", 5000);
  expect(drawing && sounding, `${show} did not play (frames ${await value("window.framesShown()")}, sound ${await value("window.audioState()")})`);
  return drawing && sounding;
};
try {
  await browser.navigate("index.html?show=nosuch");
  await browser.waitFor(listed, 10000);
  const said = await value("document.getElementById('problem').hidden ? '' : document.getElementById('problem').textContent");
  console.log(`?show=nosuch: "${said}"`);
  expect(said === "There is no show called nosuch.", `a name that is no show's got "${said}"`);
  expect(await marked() === "", "a name that is no show's marked " + await marked());

  await browser.navigate("index.html?show=quindar");
  expect(await browser.waitFor(listed, 10000), "the link's page did not list the shows");
  console.log(`?show=quindar: marked ${await marked()}, "${await value("document.getElementById('ready').textContent")}"`);
  expect(await marked() === "quindar", `the link marked "${await marked()}" instead of quindar`);
  expect(await value("document.activeElement.dataset.show") === "quindar", "quindar's entry does not have the focus");
  await sleep(1000);
  expect(await value(onList) && await value("window.audioState()") === "none", "the link started a show before a gesture");

  // One click anywhere: here on the heading.
  const entries = await value("history.length");
  await browser.click("h1");
  if (await playing("quindar")) {
    expect(await value("location.search") === "?show=quindar", "while quindar plays the address is " + await value("location.href"));
    expect(await value("history.length") === entries + 1, "starting quindar added no entry to the history");
  }

  await browser.goInHistory(-1);
  const back = await browser.waitFor(onList, 15000);
  console.log(`Back: ${back ? "the list" : "no list"} at ${await value("location.search")}, marked ${await marked()}`);
  expect(back, "Back during the show did not bring the list back");
  expect(await value("window.audioState()") === "none", "the show's sound went on after Back");

  await browser.goInHistory(1);
  await sleep(2000);
  console.log(`Forward: ${await value(onList) ? "the list" : "a show"} at ${await value("location.search")}`);
  expect(await value(onList) && await value("window.audioState()") === "none", "Forward started the show again unasked");
  expect(await value("location.search") === "?show=quindar" && await marked() === "quindar", "Forward did not come to quindar's link");

  await browser.press("Enter", "Enter", 13, { text: "\r" });
  if (await playing("quindar")) {
    await browser.press("Escape", "Escape", 27, { holdMs: 1500 });
    expect(await browser.waitFor(onList, 15000), "Esc did not end quindar started with Enter");
  }

  await browser.navigate("index.html");
  await browser.waitFor(listed, 10000);
  await browser.click("li:nth-child(1) button.show");
  if (await playing("Engine")) {
    expect(await value("location.search") === "?show=Engine", "while Engine plays the address is " + await value("location.href"));
    await browser.press("Escape", "Escape", 27, { holdMs: 1500 });
    expect(await browser.waitFor(onList, 15000), "Esc did not end Engine");
    expect(await browser.waitFor("location.search === ''", 5000), "after Esc the address is " + await value("location.href"));
  }
  expect(browser.reported.length === 0, "the console reported:\n  " + browser.reported.join("\n  "));
} finally {
  await browser.close();
}
finish();
