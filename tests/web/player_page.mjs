// The player page in headless Chromium: it loads with nothing on the console, a click on a module
// starts the audio context, the heard position moves with its clock, also after a long stall of
// the page, Pause holds it and the music goes on from there, and Stop ends the music.
// Usage: node --experimental-websocket player_page.mjs BUILD_WEB_DIR; 77 when there is no chromium.
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";

const served = process.argv[2];
if (spawnSync("chromium", ["--version"]).error) {
  console.log("WebPlayerPage: skipped: chromium is not installed here");
  process.exit(77);
}
if (typeof WebSocket === "undefined") {
  console.log(`WebPlayerPage: skipped: node ${process.version} has no WebSocket to drive the browser (20.10 and later have one behind --experimental-websocket)`);
  process.exit(77);
}

// The heard position moves with the audio clock: never ahead of it by more than a block (20 ms)
// and a readout (100 ms) can blur, and behind it only by what a loaded machine drops (the queue
// running dry starts it again later), never by half or more.
const Follows = (moved, clock) => moved <= clock + 150 && moved >= clock / 2;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const failures = [];
const expect = (ok, what) => {
  if (!ok) failures.push(what);
};

// The built folder as any static file server gives it, with no special headers.
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };
const server = createServer((request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname)).replace(/^(\.\.[/\\])+/, "");
  try {
    const body = readFileSync(join(served, path));
    response.writeHead(200, { "Content-Type": types[extname(path)] || "application/octet-stream" });
    response.end(body);
  } catch {
    response.writeHead(404);
    response.end();
  }
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const page = `http://127.0.0.1:${server.address().port}/player.html`;

// The browser, driven through its debugging protocol on a port of its own choosing.
const profile = mkdtempSync(join(tmpdir(), "player-page-"));
const chromium = spawn("chromium", ["--headless=new", "--no-sandbox", "--use-angle=swiftshader",
  "--enable-unsafe-swiftshader", "--remote-debugging-port=0", `--user-data-dir=${profile}`, "about:blank"],
  { stdio: ["ignore", "ignore", "pipe"] });
const endpoint = await new Promise((resolve, reject) => {
  let text = "";
  chromium.stderr.on("data", (chunk) => {
    text += chunk;
    const found = text.match(/DevTools listening on (ws:\/\/\S+)/);
    if (found) resolve(found[1]);
  });
  chromium.on("exit", () => reject(new Error("chromium ended before it listened: " + text)));
});
const port = new URL(endpoint).port;
const target = (await (await fetch(`http://127.0.0.1:${port}/json/list`)).json()).find((t) => t.type === "page");
const socket = new WebSocket(target.webSocketDebuggerUrl);
await new Promise((resolve) => (socket.onopen = resolve));

let nextId = 0;
const replies = new Map();
const console_ = [];
socket.onmessage = (message) => {
  const data = JSON.parse(message.data);
  if (data.id) {
    replies.get(data.id)(data);
    replies.delete(data.id);
  } else if (data.method === "Runtime.consoleAPICalled" && ["error", "warning"].includes(data.params.type)) {
    console_.push(data.params.type + ": " + data.params.args.map((a) => a.value ?? a.description).join(" "));
  } else if (data.method === "Runtime.exceptionThrown") {
    console_.push("exception: " + (data.params.exceptionDetails.exception?.description ?? data.params.exceptionDetails.text));
  } else if (data.method === "Log.entryAdded" && data.params.entry.level === "error") {
    console_.push("error: " + data.params.entry.text + " " + (data.params.entry.url || ""));
  }
};
const send = (method, params = {}) =>
  new Promise((resolve) => {
    const id = ++nextId;
    replies.set(id, resolve);
    socket.send(JSON.stringify({ id, method, params }));
  });
const value = async (expression) =>
  (await send("Runtime.evaluate", { expression, returnByValue: true })).result.result?.value;
const state = () => value("window.playerState");
// A real click, so that the page has the gesture browsers ask before sound.
const click = async (selector) => {
  const [x, y] = await value(`(() => { const r = document.querySelector('${selector}').getBoundingClientRect();
                                        return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
  for (const type of ["mousePressed", "mouseReleased"]) {
    await send("Input.dispatchMouseEvent", { type, x, y, button: "left", clickCount: 1 });
  }
};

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
  await send("Runtime.enable");
  await send("Log.enable");
  await send("Page.navigate", { url: page });
  for (let i = 0; i < 100 && !(await state())?.ready; ++i) await sleep(100);
  expect((await state())?.ready, "the player did not start within 10 s");

  await click('button[data-module="title.xm"]');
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
  await click("#pause");
  await sleep(300);
  const held = await state();
  await sleep(1000);
  const stillHeld = await state();
  console.log(`paused at ${held.timeMs} ms, 1 s later ${stillHeld.timeMs} ms`);
  expect(stillHeld.timeMs === held.timeMs, `paused, the heard position moved from ${held.timeMs} to ${stillHeld.timeMs} ms`);
  await click("#pause");
  await sleep(300);
  const resumed = await followClock("resumed", 1000);
  expect(resumed.first.timeMs >= held.timeMs && resumed.first.timeMs <= held.timeMs + 400,
         `resumed at ${resumed.first.timeMs} ms, paused at ${held.timeMs} ms`);

  await click("#stop");
  await sleep(300);
  const stopped = await state();
  expect(!stopped.playing && stopped.timeMs === 0, "Stop left the music playing");
  expect(console_.length === 0, "the console reported:\n  " + console_.join("\n  "));
} finally {
  socket.close();
  chromium.kill();
  server.close();
  await sleep(200);
  rmSync(profile, { recursive: true, force: true });
}

for (const failure of failures) console.log("FAILED: " + failure);
process.exit(failures.length ? 1 : 0);
