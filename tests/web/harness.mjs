// Shared by the browser tests and the first-frame benchmark: a static server on localhost,
// Debian's chromium through playwright-core, and a PNG reader for screenshot checks.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { execFileSync } from "node:child_process";
import { extname, join, normalize } from "node:path";
import { pathToFileURL } from "node:url";
import { inflateSync } from "node:zlib";
// From the build folder in CTest (SCHOOLRUN_PLAYWRIGHT), else from an `npm ci` beside this file.
const { chromium } = await import(process.env.SCHOOLRUN_PLAYWRIGHT ? pathToFileURL(process.env.SCHOOLRUN_PLAYWRIGHT).href : "playwright-core");

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

// Serves folders on 127.0.0.1: `roots` maps a path prefix to folders searched in order
// ({"/": [site], "/testing/": [testContent, site]}). Under "/broken/" the site is served
// without its content package, to see the page report a failed load.
// `setDown(true)` makes it answer nothing, as a network that is gone. `roots` may be changed
// while it runs (a new build put in place).
export async function serve(roots) {
  let down = false;
  const prefixes = Object.keys(roots).sort((a, b) => b.length - a.length);
  const server = createServer(async (request, response) => {
    let path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    if (path.startsWith("/broken/")) {
      if (path.endsWith(".data")) {
        response.writeHead(404).end("missing");
        return;
      }
      path = path.slice("/broken".length);
    }
    if (down) {
      request.socket.destroy(); // as a lost connection: no answer at all
      return;
    }
    const prefix = prefixes.find((p) => path.startsWith(p));
    let relative = normalize(path.slice(prefix.length)).replace(/^(\.\.[/\\])+/, "");
    if (relative === "" || relative === ".") relative = "index.html";
    for (const folder of [].concat(roots[prefix])) {
      try {
        const body = await readFile(join(folder, relative));
        response.writeHead(200, {
          "Content-Type": types[extname(relative)] || "application/octet-stream",
          "Content-Length": body.length,
          "Cache-Control": "no-store",
        });
        response.end(body);
        return;
      } catch {}
    }
    response.writeHead(404).end("not found");
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    setDown: (value) => (down = value),
    close: () => {
      server.closeAllConnections?.();
      return new Promise((r) => server.close(r));
    },
  };
}

export function findChromium() {
  if (process.env.SCHOOLRUN_CHROMIUM) return process.env.SCHOOLRUN_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {}
  }
  return null;
}

// Headless, software WebGL 2, and nothing that reaches out to the network.
export function launch() {
  return chromium.launch(launchOptions());
}

// The same browser with a profile of its own in `folder` (not incognito: an app can be installed).
export function launchProfile(folder, contextOptions = {}) {
  return chromium.launchPersistentContext(folder, { ...launchOptions(), ...contextOptions });
}

function launchOptions() {
  const executablePath = findChromium();
  if (!executablePath) throw new Error("chromium not found on PATH");
  return {
    executablePath,
    headless: true,
    args: [
      "--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync", "--disable-quic",
      "--autoplay-policy=user-gesture-required",
    ],
  };
}

// Opens the page and collects its console errors; resolves once the game drew its first frame.
export async function openGame(context, url, { waitFrame = true } = {}) {
  const page = await context.newPage();
  const errors = [];
  page.on("console", (m) => {
    if (m.type() === "error") errors.push(m.text());
  });
  page.on("pageerror", (e) => errors.push(String(e)));
  if (process.env.SHOW_CONSOLE) page.on("console", (m) => console.log("console:", m.type(), m.text().slice(0, 200)));
  await page.goto(url);
  if (waitFrame) await page.waitForFunction(() => window.schoolrun && window.schoolrun.sceneFrameMs !== null, null, { timeout: 60000 });
  return { page, errors };
}

// Pixels of an area of the page: how many distinct colours, and the share that is the page's
// background, black or white.
export async function colours(page, clip) {
  const shot = decodePng(await page.screenshot({ clip }));
  const seen = new Set();
  let plain = 0;
  for (let i = 0; i < shot.pixels.length; i += 4) {
    const key = (shot.pixels[i] << 16) | (shot.pixels[i + 1] << 8) | shot.pixels[i + 2];
    seen.add(key);
    if (key === 0x1d2b3a || key === 0 || key === 0xffffff) plain++;
  }
  return { distinct: seen.size, plainShare: plain / (shot.pixels.length / 4) };
}

export function events(page, name) {
  return page.evaluate((n) => window.schoolrun.events.filter((e) => e.event === n), name);
}

// RGBA pixels of an 8-bit, non-interlaced PNG (what chromium's screenshots are).
export function decodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, colorType = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString("ascii", offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error("only 8-bit non-interlaced PNG files are read");
      colorType = body[9];
    } else if (type === "IDAT") data.push(body);
    offset += 12 + length;
  }
  const channels = { 2: 3, 6: 4 }[colorType];
  if (!channels) throw new Error(`PNG colour type ${colorType} is not read`);
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  const previous = Buffer.alloc(stride);
  const line = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const source = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let v = source[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = v & 255;
    }
    for (let x = 0; x < width; x++) {
      out[(y * width + x) * 4] = line[x * channels];
      out[(y * width + x) * 4 + 1] = line[x * channels + 1];
      out[(y * width + x) * 4 + 2] = line[x * channels + 2];
      out[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    line.copy(previous);
  }
  return { width, height, pixels: out };
}
