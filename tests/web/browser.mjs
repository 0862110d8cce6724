// Headless Chromium driving a built page folder, for the browser tests: the folder served as any
// static file server gives it, the browser's debugging protocol, real clicks and keys, and what
// the console reported. Exits 77 (skipped) where chromium or a WebSocket client is missing.
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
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
export async function openBrowser(served, { width = 1024, height = 768, flags = [] } = {}) {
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
    // A real click, so that the page has the gesture browsers ask before sound.
    async click(selector) {
      const [x, y] = await value(`(() => { const r = document.querySelector('${selector}').getBoundingClientRect();
                                            return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
      for (const type of ["mousePressed", "mouseReleased"]) {
        await send("Input.dispatchMouseEvent", { type, x, y, button: "left", clickCount: 1 });
      }
    },
    // A real key press with its Windows key code as the page sees it, held as a hand holds it: a
    // show may look at the key only once a frame, and a loaded machine draws few. Modifiers as
    // the protocol counts them: 1 Alt, 2 Ctrl, 4 Meta, 8 Shift.
    async press(key, code, keyCode, { modifiers = 0, holdMs = 100 } = {}) {
      for (const type of ["rawKeyDown", "keyUp"]) {
        await send("Input.dispatchKeyEvent", { type, key, code, modifiers, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode });
        if (type === "rawKeyDown") await sleep(holdMs);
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
