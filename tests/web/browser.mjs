// Headless Chromium driving a built page folder, for the browser tests: the folder served as any
// static file server gives it, the browser's debugging protocol, real clicks and keys, and what
// the console reported. Exits 77 (skipped) where chromium or a WebSocket client is missing.
import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";

// The debugging protocol's socket: Debian's node-ws (scripts/setup installs it), which every
// Node from Debian 12's 18 on runs alike; a Node with a WebSocket of its own serves without it.
const WebSocketClient = (() => {
  const require = createRequire(import.meta.url);
  const folders = [...(process.env.NODE_PATH || "").split(":").filter(Boolean), "/usr/share/nodejs", "/usr/lib/nodejs"];
  for (const folder of folders) {
    try {
      return require(join(folder, "ws"));
    } catch {}
  }
  return globalThis.WebSocket;
})();

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export function skipUnlessBrowser(test) {
  if (spawnSync("chromium", ["--version"]).error) {
    console.log(`${test}: skipped: chromium is not installed here`);
    process.exit(77);
  }
  if (!WebSocketClient) {
    console.log(`${test}: skipped: no WebSocket client to drive the browser (scripts/setup installs Debian's node-ws)`);
    process.exit(77);
  }
}

// A test of the shows' page also needs the page built.
export function skipUnlessPage(test, served) {
  skipUnlessBrowser(test);
  if (!existsSync(join(served, "index.html"))) {
    console.log(`${test}: skipped: emscripten is not installed here (scripts/web installs it)`);
    process.exit(77);
  }
}

// What a test found wrong, a line each, and its end: exit status 1 when anything was.
export function checklist() {
  const failures = [];
  return {
    expect(ok, what) {
      if (!ok) failures.push(what);
      return ok;
    },
    finish() {
      for (const failure of failures) console.log("FAILED: " + failure);
      process.exit(failures.length ? 1 : 0);
    },
  };
}

// The built folder with no special headers.
function serve(served) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".png": "image/png" };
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
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// The browser, on a debugging port of its own choosing, showing one page.
// onEvent, when given, sees every protocol event first (a tracing tool's Tracing.dataCollected);
// it returns true for those it has taken.
export async function openBrowser(served, { width = 1024, height = 768, flags = [], onEvent } = {}) {
  const server = await serve(served);
  const profile = mkdtempSync(join(tmpdir(), "browser-test-"));
  const chromium = spawn("chromium", ["--headless=new", "--no-sandbox", "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader", `--window-size=${width},${height}`,
    "--remote-debugging-port=0", `--user-data-dir=${profile}`, ...flags, "about:blank"],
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
  const socket = new WebSocketClient(target.webSocketDebuggerUrl);
  await new Promise((resolve) => (socket.onopen = resolve));

  let nextId = 0;
  const replies = new Map();
  const reported = [];
  socket.onmessage = (message) => {
    const data = JSON.parse(message.data);
    if (data.id) {
      replies.get(data.id)(data);
      replies.delete(data.id);
    } else if (onEvent && onEvent(data)) {
      // taken by the caller
    } else if (data.method === "Runtime.consoleAPICalled" && ["error", "warning"].includes(data.params.type)) {
      reported.push(data.params.type + ": " + data.params.args.map((a) => a.value ?? a.description).join(" "));
    } else if (data.method === "Runtime.exceptionThrown") {
      reported.push("exception: " + (data.params.exceptionDetails.exception?.description ?? data.params.exceptionDetails.text));
    } else if (data.method === "Log.entryAdded" && data.params.entry.level === "error") {
      reported.push("error: " + data.params.entry.text + " " + (data.params.entry.url || ""));
    }
  };
  const send = (method, params = {}) =>
    new Promise((resolve) => {
      const id = ++nextId;
      replies.set(id, resolve);
      socket.send(JSON.stringify({ id, method, params }));
    });
  const value = async (expression, awaitPromise = false) =>
    (await send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise })).result.result?.value;
  await send("Runtime.enable");
  await send("Log.enable");
  const middleOf = (selector) =>
    value(`(() => { const r = document.querySelector('${selector}').getBoundingClientRect();
                    return [r.x + r.width / 2, r.y + r.height / 2]; })()`);

  return {
    send, value,
    reported,  // console errors and warnings, exceptions and failed loads, in order
    url: (path) => `http://127.0.0.1:${server.address().port}/${path}`,
    async navigate(path) {
      await send("Page.navigate", { url: this.url(path) });
    },
    // Polls the expression until it is truthy; false when the time ran out.
    async waitFor(expression, ms, every = 100) {
      for (const until = Date.now() + ms; Date.now() < until; await sleep(every)) {
        if (await value(expression)) return true;
      }
      return !!(await value(expression));
    },
    // A real click on the element's middle, so that the page has the gesture browsers ask before
    // sound; clicks: 2 makes it the second click of a double click.
    async click(selector, { clicks = 1 } = {}) {
      const [x, y] = await middleOf(selector);
      for (let clickCount = 1; clickCount <= clicks; ++clickCount) {
        for (const type of ["mousePressed", "mouseReleased"]) {
          await send("Input.dispatchMouseEvent", { type, x, y, button: "left", clickCount });
        }
      }
    },
    // A mouse move to the element's middle.
    async hover(selector) {
      const [x, y] = await middleOf(selector);
      await send("Input.dispatchMouseEvent", { type: "mouseMoved", x, y });
    },
    // A real tap of a finger on the element's middle, as a touch screen gives it; taps: 2 makes
    // it a double tap, its taps a tenth of a second apart by their own time stamps however long
    // a loaded page takes to handle them.
    async tap(selector, { taps = 1 } = {}) {
      const [x, y] = await middleOf(selector);
      const start = Date.now() / 1000;
      for (let tap = 0; tap < taps; ++tap) {
        const timestamp = start + tap * 0.1;
        await send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }], timestamp });
        await send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [], timestamp: timestamp + 0.03 });
      }
    },
    // The browser's own Back (-1) or Forward (1) button.
    async goInHistory(step) {
      const { currentIndex, entries } = (await send("Page.getNavigationHistory")).result;
      await send("Page.navigateToHistoryEntry", { entryId: entries[currentIndex + step].id });
    },
    // Hides the page as a minimised window or another tab does, or shows it again.
    async setHidden(hidden) {
      const { windowId } = (await send("Browser.getWindowForTarget")).result;
      await send("Browser.setWindowBounds", { windowId, bounds: { windowState: hidden ? "minimized" : "normal" } });
    },
    // A real key press with its Windows key code as the page sees it, held as a hand holds it: a
    // show may look at the key only once a frame, and a loaded machine draws few. Modifiers as
    // the protocol counts them: 1 Alt, 2 Ctrl, 4 Meta, 8 Shift. A key that types (text, such as
    // "\r" for Enter) also types it, which is what works a focused button.
    async press(key, code, keyCode, { modifiers = 0, holdMs = 100, text } = {}) {
      const down = text ? { type: "keyDown", text } : { type: "rawKeyDown" };
      for (const event of [down, { type: "keyUp" }]) {
        await send("Input.dispatchKeyEvent", { ...event, key, code, modifiers, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode });
        if (event === down) await sleep(holdMs);
      }
    },
    async close() {
      socket.close();
      chromium.kill();
      server.close();
      await sleep(200);
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
