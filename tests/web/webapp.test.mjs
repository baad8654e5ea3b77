// The browser build as a phone's web app, in real Chromium at phone size with touch: the
// manifest and icons, the offline copy and its updates, the page over every portrait phone and
// its safe area, a phone on its side, pausing when hidden, a run of level 1 by touch, and the
// sound switch. Run by CTest after tools/build-web.sh; SCHOOLRUN_WEB_SITE names another site.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { cp, mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { colours, decodePng, events, launch, launchProfile, openGame, serve } from "./harness.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const site = process.env.SCHOOLRUN_WEB_SITE || resolve(here, "../../build/web/site");
// Scratch files (a second build, a browser profile) go under the build folder, never the sources.
const scratchRoot = process.env.SCHOOLRUN_WEB_SCRATCH || tmpdir();

const Phone = { width: 390, height: 844 };
const phone = (browser, viewport = Phone, deviceScaleFactor = 3) =>
  browser.newContext({ viewport, deviceScaleFactor, hasTouch: true, isMobile: true });

let server, browser, scratch;
before(async () => {
  await mkdir(scratchRoot, { recursive: true });
  scratch = await mkdtemp(join(scratchRoot, "webapp-"));
  server = await serve({ "/": [site] });
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
  if (scratch) await rm(scratch, { recursive: true, force: true });
});

const gameTime = (page) => page.evaluate(() => Module.ccall("schoolrun_game_time", "number", [], []));
const ccallText = (page, name, arg) =>
  page.evaluate(([n, a]) => Module.ccall(n, "string", a === undefined ? [] : ["string"], a === undefined ? [] : [a]), [name, arg]);
// Waits for `count` frames of the page (animation frames, not wall-clock time).
const frames = (page, count) =>
  page.evaluate((n) => new Promise((done) => {
    const step = () => (--n <= 0 ? done() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), count);
const waitEvent = (page, name, field, value, timeout = 30000) =>
  page.waitForFunction(([n, f, v]) => window.schoolrun.events.some((e) => e.event === n && (f === null || e[f] === v)), [name, field, value], { timeout });
const waitState = (page, state, timeout) => waitEvent(page, "state", "state", state, timeout);
const canvasBox = (page) => page.locator("#canvas").boundingBox();

// A real touch swipe through the browser's input pipeline (CDP), from the canvas's centre.
async function touchSwipe(context, page, dx, dy, moves = 6) {
  const box = await canvasBox(page);
  const cdp = await context.newCDPSession(page);
  const x = box.x + box.width / 2, y = box.y + box.height * 0.6;
  const touch = (type, t) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: t === null ? [] : [{ x: x + dx * t, y: y + dy * t, id: 1 }] });
  await touch("touchStart", 0);
  for (let i = 1; i <= moves; i++) await touch("touchMove", i / moves);
  await touch("touchEnd", null);
  await cdp.detach();
}

// The page's save document (the game's "Data" key).
async function savedSound(page) {
  const text = await ccallText(page, "schoolrun_store_get", "Data");
  return text === "" ? null : JSON.parse(text).PlayerData.sound;
}

describe("the web app", () => {
  test("the manifest parses, names the game and its colours, and its icons load at their sizes", async () => {
    const context = await phone(browser);
    const { page, errors } = await openGame(context, server.url + "/");
    const cdp = await context.newCDPSession(page);
    const parsed = await cdp.send("Page.getAppManifest");
    assert.deepEqual(parsed.errors, [], "the browser's manifest parser found errors");
    assert.equal(new URL(parsed.url).pathname, "/manifest.webmanifest");
    const manifest = JSON.parse(parsed.data);
    assert.equal(manifest.name, "School Run");
    assert.ok(manifest.short_name && manifest.short_name.length <= 12, "a short name that fits under an icon");
    assert.ok(["fullscreen", "standalone"].includes(manifest.display));
    assert.equal(manifest.orientation, "portrait");
    for (const key of ["theme_color", "background_color"]) assert.match(manifest[key], /^#[0-9a-f]{6}$/i, key);
    assert.equal(new URL(manifest.start_url, parsed.url).href, server.url + "/");

    const wanted = [["192x192", "any"], ["512x512", "any"], ["512x512", "maskable"]];
    for (const [sizes, purpose] of wanted) {
      const icon = manifest.icons.find((i) => i.sizes === sizes && (i.purpose || "any").split(" ").includes(purpose));
      assert.ok(icon, `an icon of ${sizes} for ${purpose}`);
      const size = Number(sizes.split("x")[0]);
      // The browser draws it at its size...
      const drawn = await page.evaluate((src) => new Promise((done) => {
        const image = new Image();
        image.onload = () => done([image.naturalWidth, image.naturalHeight]);
        image.onerror = () => done(null);
        image.src = src;
      }), icon.src);
      assert.deepEqual(drawn, [size, size], icon.src);
      // ...and it is a picture: many colours; a maskable one has no transparent pixel to show
      // the launcher's background through, a plain one has rounded (clear) corners.
      const png = decodePng(Buffer.from(await (await fetch(new URL(icon.src, parsed.url))).arrayBuffer()));
      const seen = new Set();
      let clear = 0;
      for (let i = 0; i < png.pixels.length; i += 4) {
        seen.add(png.pixels.readUInt32BE(i));
        if (png.pixels[i + 3] < 255) clear++;
      }
      assert.ok(seen.size > 50, `${icon.src}: ${seen.size} colours`);
      if (purpose === "maskable") assert.equal(clear, 0, `${icon.src} has see-through pixels`);
      else assert.equal(png.pixels[3], 0, `${icon.src}: its corner is not rounded off`);
    }
    const favicon = await page.evaluate(() => {
      const link = document.querySelector('link[rel="icon"]');
      return link ? new Promise((done) => {
        const image = new Image();
        image.onload = () => done(image.naturalWidth);
        image.onerror = () => done(0);
        image.src = link.href;
      }) : -1;
    });
    assert.ok(favicon > 0, "the favicon does not load");
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("a browser with a profile can install it", async () => {
    const profile = await launchProfile(join(scratch, "profile"), { viewport: Phone, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    try {
      const page = profile.pages()[0] || (await profile.newPage());
      await page.goto(server.url + "/");
      await page.waitForFunction(() => window.schoolrun && window.schoolrun.sceneFrameMs !== null, null, { timeout: 60000 });
      const cdp = await profile.newCDPSession(page);
      const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
      assert.deepEqual(installabilityErrors, []);
    } finally {
      await profile.close();
    }
  });

  test("the offline copy: the worker controls the page, keeps the whole build, and a reload with no network plays", async () => {
    const own = await serve({ "/": [site] });
    const context = await phone(browser);
    try {
      const { page, errors } = await openGame(context, own.url + "/");
      await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { timeout: 30000 });
      const worker = await (await fetch(own.url + "/sw.js")).text();
      const build = /const BUILD = "([0-9a-f]{16})"/.exec(worker)[1];
      const files = JSON.parse(/const FILES = (\[.*\]);/.exec(worker)[1]);
      for (const f of ["index.html", "loader.js", "schoolrun.js", "schoolrun.wasm", "content.js", "content.data", "manifest.webmanifest"]) {
        assert.ok(files.includes(f), `the worker does not keep ${f}`);
      }
      const kept = await page.evaluate(async () => {
        const names = await caches.keys();
        const cache = await caches.open(names[0]);
        return { names, files: (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)).sort() };
      });
      assert.deepEqual(kept.names, [`schoolrun ${own.url}/ ${build}`]);
      assert.deepEqual(kept.files, [...files].sort());

      own.setDown(true);
      await context.setOffline(true);
      await page.reload();
      await page.waitForFunction(() => window.schoolrun && window.schoolrun.sceneFrameMs !== null, null, { timeout: 60000 });
      await waitState(page, "Game");
      const { distinct, plainShare } = await colours(page, await canvasBox(page));
      assert.ok(distinct >= 8 && plainShare < 0.5, `offline: ${distinct} colours, ${Math.round(plainShare * 100)}% plain`);
      assert.equal(await page.locator("#error").isVisible(), false);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
      await own.close();
    }
  });

  test("a new build installs beside a running game, which plays on; the next start is the new build, and the old copy goes", async (t) => {
    const began = Date.now();
    const mark = (what) => t.diagnostic(`${what} after ${((Date.now() - began) / 1000).toFixed(1)} s`);
    // The next build: the same files with a changed page, under another id.
    const next = join(scratch, "next");
    await cp(site, next, { recursive: true });
    await writeFile(join(next, "index.html"), (await readFile(join(site, "index.html"), "utf8")).replace("<title>", "<!-- the next build --><title>"));
    const worker = await readFile(join(site, "sw.js"), "utf8");
    const build = /const BUILD = "([0-9a-f]{16})"/.exec(worker)[1];
    const nextBuild = [...build].reverse().join("");
    await writeFile(join(next, "sw.js"), worker.replace(build, nextBuild));

    const roots = { "/": [site] };
    const own = await serve(roots);
    const context = await phone(browser);
    try {
      const { page, errors } = await openGame(context, own.url + "/");
      await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { timeout: 30000 });
      await waitState(page, "Game");
      mark("the old build plays");
      roots["/"] = [next];
      await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update();
      });
      await page.waitForFunction(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return registration.waiting && registration.waiting.state === "installed";
      }, null, { timeout: 30000, polling: 100 });
      mark("the new build is installed");
      const names = await page.evaluate(() => caches.keys());
      assert.deepEqual(names.sort(), [`schoolrun ${own.url}/ ${build}`, `schoolrun ${own.url}/ ${nextBuild}`].sort());
      // The running game still gets its own build's files, and plays on.
      assert.ok(!(await page.evaluate(() => fetch("index.html").then((r) => r.text()))).includes("the next build"));
      await touchSwipe(context, page, 0, -250);
      await waitState(page, "Run", 15000);
      assert.deepEqual(errors, []);
      await page.close();

      // With the old game closed, the next visit starts the new build (a visit may still begin
      // just before the new worker takes over: then the one after).
      // The new worker takes over once the browser has seen the last old page go.
      const takenOver = async () => {
        for (const worker of context.serviceWorkers()) {
          const state = await worker.evaluate(() => [BUILD, self.serviceWorker && self.serviceWorker.state]).catch(() => null);
          if (state && state[0] === nextBuild && state[1] === "activated") return true;
        }
        return false;
      };
      for (let tries = 0; tries < 100 && !(await takenOver()); tries++) await new Promise((r) => setTimeout(r, 100));
      mark("the old game closed");
      let later = null;
      let html = "";
      for (let visit = 0; visit < 5 && !html.includes("the next build"); visit++) {
        if (later) await later.close();
        later = await context.newPage();
        await later.goto(own.url + "/");
        await later.waitForFunction(() => window.schoolrun && window.schoolrun.sceneFrameMs !== null, null, { timeout: 60000 });
        html = await later.content();
        mark(`visit ${visit + 1}`);
      }
      assert.ok(html.includes("the next build"), "the new build never started");
      await later.waitForFunction(async () => (await caches.keys()).length === 1, null, { timeout: 15000, polling: 100 });
      assert.deepEqual(await later.evaluate(() => caches.keys()), [`schoolrun ${own.url}/ ${nextBuild}`]);
    } finally {
      await context.close();
      await own.close();
    }
  });

  test("the canvas covers every portrait phone, and the page never scrolls, zooms or selects", async () => {
    for (const [width, height, shape] of [[360, 640, "9:16"], [390, 844, "9:19.5"], [360, 840, "9:21"]]) {
      const context = await phone(browser, { width, height });
      const { page, errors } = await openGame(context, server.url + "/");
      assert.deepEqual(await canvasBox(page), { x: 0, y: 0, width, height }, shape);
      const drawn = (await events(page, "sceneFrame"))[0];
      assert.deepEqual([drawn.width, drawn.height], [width * 3, height * 3], `${shape}: the drawing buffer`);
      await waitState(page, "Game");
      // A swipe, a long press on the canvas and one on the loading text's place.
      await touchSwipe(context, page, 0, -height * 0.3);
      const cdp = await context.newCDPSession(page);
      for (const [x, y] of [[width / 2, height / 2], [width / 2, 40]]) {
        await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 2 }] });
        await frames(page, 8);
        await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      }
      const view = await page.evaluate(() => ({
        scrollX, scrollY, scale: visualViewport.scale, selected: String(getSelection()),
        overflow: document.documentElement.scrollHeight > innerHeight || document.documentElement.scrollWidth > innerWidth,
      }));
      assert.deepEqual(view, { scrollX: 0, scrollY: 0, scale: 1, selected: "", overflow: false }, shape);
      assert.deepEqual(errors, [], shape);
      await context.close();
    }
  });

  test("the safe area reaches the engine in drawing-buffer pixels, only where it overlaps the canvas", async () => {
    const cases = [
      // a notch and a home bar on a 9:19.5 phone at scale 3
      { viewport: Phone, scale: 3, touch: true, insets: { top: 47, right: 0, bottom: 34, left: 0 }, engine: "141,0,102,0" },
      // a 9:21 phone at scale 2 with no insets
      { viewport: { width: 360, height: 840 }, scale: 2, touch: true, insets: { top: 0, right: 0, bottom: 0, left: 0 }, engine: "0,0,0,0" },
      // a wide window: the centred column keeps clear of side insets
      { viewport: { width: 1280, height: 720 }, scale: 1, touch: false, insets: { top: 0, right: 44, bottom: 21, left: 44 }, engine: "0,0,21,0" },
    ];
    for (const c of cases) {
      const context = await browser.newContext({ viewport: c.viewport, deviceScaleFactor: c.scale, hasTouch: c.touch, isMobile: c.touch });
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: c.insets });
      await page.goto(server.url + "/");
      await page.waitForFunction(() => window.schoolrun && window.schoolrun.sceneFrameMs !== null, null, { timeout: 60000 });
      await frames(page, 2);
      const engine = (await ccallText(page, "schoolrun_safe_area")).split(",").map(Number).join(",");
      assert.equal(engine, c.engine, JSON.stringify(c.insets));
      await context.close();
    }
  });

  test("a phone on its side is asked to turn, and the game waits until it is upright", async () => {
    const context = await phone(browser);
    const { page, errors } = await openGame(context, server.url + "/");
    await waitState(page, "Game");
    assert.equal(await page.locator("#turn").isVisible(), false);
    await page.setViewportSize({ width: Phone.height, height: Phone.width });
    await page.locator("#turn").waitFor({ state: "visible" });
    await waitEvent(page, "pause", "why", "turned");
    const stopped = await gameTime(page);
    await frames(page, 10);
    assert.equal(await gameTime(page), stopped, "the game ran on while the phone was on its side");
    await page.setViewportSize(Phone);
    await page.locator("#turn").waitFor({ state: "hidden" });
    await waitEvent(page, "resume", null, null);
    await frames(page, 10);
    assert.ok((await gameTime(page)) > stopped, "the game did not go on");
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("a hidden page pauses the game and its sound; shown again, both go on", async () => {
    const context = await phone(browser);
    const { page, errors } = await openGame(context, server.url + "/");
    await waitState(page, "Game");
    await touchSwipe(context, page, 0, -250); // the first touch also lets the sound start
    await waitState(page, "Run", 15000);
    await page.waitForFunction(() => Module.audioState() === "running", null, { timeout: 10000 });
    // What the browser does when the player switches away or locks the phone.
    const show = (hidden) =>
      page.evaluate((h) => {
        Object.defineProperty(document, "hidden", { value: h, configurable: true });
        Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
        document.dispatchEvent(new Event("visibilitychange"));
      }, hidden);
    await show(true);
    await waitEvent(page, "pause", "why", "hidden");
    await page.waitForFunction(() => Module.audioState() === "suspended", null, { timeout: 10000 });
    const stopped = await gameTime(page);
    await frames(page, 10);
    assert.equal(await gameTime(page), stopped, "the game ran on while hidden");
    // A touch on a hidden page (a notification's shade) does not wake the sound.
    await page.evaluate(() => window.dispatchEvent(new Event("pointerdown")));
    await frames(page, 3);
    assert.equal(await page.evaluate(() => Module.audioState()), "suspended");
    await show(false);
    await waitEvent(page, "resume", null, null);
    await page.waitForFunction(() => Module.audioState() === "running", null, { timeout: 10000 });
    await frames(page, 10);
    const later = await gameTime(page);
    assert.ok(later > stopped && later - stopped < 5, `game time ${stopped} -> ${later}`);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("a touch-swiped run of level 1 reaches LevelComplete", async (t) => {
    // A fixed step of 1/30 s a frame (software WebGL draws a frame in up to 0.1 s): a turn is
    // open only within 0.3 of the crossing's middle, and the bus must not step past that.
    const context = await phone(browser, Phone, 1);
    const { page, errors } = await openGame(context, server.url + "/?dt=0.0333333");
    await waitState(page, "Game");
    // The solver's plan for level 1 (the autopilot's "plan" line): each swipe when the bus is
    // in the road piece where it turns.
    const plan = [["Right", "Road_09_03"], ["Up", "Road_09_05"], ["Right", "Road_01_05"], ["Down", "Road_01_07"],
      ["Left", "Road_03_07"], ["Down", "Road_03_01"], ["Up", "Road_05_01"], ["Right", "Road_01_01"]];
    // The first swipe through the browser's own touch input; the turns from a frame callback in
    // the page, as touch events on the canvas, so they come in the frame the bus is there.
    // The driver watches from before the first swipe: the bus is at its first turn in half a second.
    await page.evaluate((steps) => {
      // The game hears one finger: the driver's turns wait until the first swipe's is up.
      let fingerDown = false;
      window.addEventListener("touchstart", (e) => e.isTrusted && (fingerDown = true), true);
      for (const t of ["touchend", "touchcancel"]) window.addEventListener(t, (e) => e.isTrusted && (fingerDown = false), true);
      const finish = (result) => (window.runResult = result);
      const canvas = document.getElementById("canvas");
      const where = (name) => Module.ccall("schoolrun_node_position", "string", ["string"], [name]).split(",").map(Number);
      const swipe = (way) => {
        log.push(`swipe ${way} at ${where("SchoolBus").map((v) => v.toFixed(2))}`);
        const box = canvas.getBoundingClientRect();
        const [dx, dy] = { Up: [0, -1], Down: [0, 1], Left: [-1, 0], Right: [1, 0] }[way];
        const x = box.left + box.width / 2, y = box.top + box.height / 2, reach = box.width * 0.35;
        const touchAt = (t) => new Touch({ identifier: 5, target: canvas, clientX: x + dx * reach * t, clientY: y + dy * reach * t });
        const send = (type, t) => {
          const point = touchAt(t);
          const list = type === "touchend" ? [] : [point];
          canvas.dispatchEvent(new TouchEvent(type, { touches: list, targetTouches: list, changedTouches: [point], bubbles: true, cancelable: true }));
        };
        send("touchstart", 0);
        for (let i = 1; i <= 4; i++) send("touchmove", i / 4);
        send("touchend", 1);
      };
      // A swipe that comes a frame before the bus has probed its piece is refused and stops
      // the bus (a stopped bus spends none of the budget): then the same swipe again. In long
      // software-drawn frames the bus may also stop at a wall short of the crossing's marker,
      // where no turn is open: then it backs off a little and drives up to the wall again.
      const heading = { Up: [0, 1], Down: [0, -1], Left: [-1, 0], Right: [1, 0] };
      const opposite = { Up: "Down", Down: "Up", Left: "Right", Right: "Left" };
      const wayOf = ([dx, dz]) => (Math.abs(dx) > Math.abs(dz) ? (dx > 0 ? "Right" : "Left") : dz > 0 ? "Up" : "Down");
      let step = 0, inPiece = 0, last = null, swipedAt = null, checking = 0, tries = 0;
      let arrival = "Up", backing = null, nudges = 0, near = 0;
      const log = (window.runLog = []);
      const watch = () => {
        if (window.schoolrun.events.some((e) => e.event === "state" && e.state === "End")) return finish({ log, ended: true });
        const running = !fingerDown && window.schoolrun.events.some((e) => e.event === "state" && e.state === "Run");
        if (running && step < steps.length) {
          const [way, piece] = steps[step];
          const bus = where("SchoolBus"), at = where(piece);
          const off = Math.hypot(bus[0] - at[0], bus[2] - at[2]);
          const moved = last ? Math.hypot(bus[0] - last[0], bus[2] - last[2]) : 1;
          if (last && moved > 1e-4 && !backing) arrival = wayOf([bus[0] - last[0], bus[2] - last[2]]);
          last = bus;
          if (backing) {
            // Backing off; once clear of the stop, back to the wall, then the turn again.
            if (backing.phase === "off" && Math.hypot(bus[0] - backing.from[0], bus[2] - backing.from[2]) > 0.3) {
              swipe(backing.way), (backing.phase = "on"), (checking = 0);
            } else if (backing.phase === "on" && ++checking >= 3 && moved < 1e-4) {
              backing = null, swipedAt = null, inPiece = 2, tries = 0, near = 0;
            }
          } else if (swipedAt) {
            const [hx, hz] = heading[way];
            if ((bus[0] - swipedAt[0]) * hx + (bus[2] - swipedAt[2]) * hz > 0.05) {
              log.push(`${way} at ${piece}: ${tries} swipe(s)`);
              step++, swipedAt = null, inPiece = 0, tries = 0, near = 0;
            } else if (++checking >= 3 && moved < 1e-4) {
              if (tries < 3) {
                swipe(way), tries++, checking = 0, swipedAt = bus;
              } else if (nudges < 4) {
                log.push(`${way} at ${piece}: stopped ${off.toFixed(2)} off, backing off`);
                backing = { phase: "off", from: bus, way: arrival }, nudges++;
                swipe(opposite[arrival]);
              } else {
                return finish({ log: [...log, `${way} at ${piece} missed (${off.toFixed(2)} off, ${tries} swipes)`], ended: false });
              }
            } else if (off > 1.5) {
              return finish({ log: [...log, `${way} at ${piece} missed (${off.toFixed(2)} off)`], ended: false });
            }
          } else {
            if (inPiece > 0 && off >= 1) return finish({ log: [...log, `${way} at ${piece}: passed by`], ended: false });
            inPiece = off < 1 ? inPiece + 1 : 0;
            // Near the piece's middle, or stopped at its wall, for a second frame: the bus has
            // then probed the piece (a player's swipe there turns at once).
            near = inPiece > 0 && (off < 0.35 || moved < 1e-4) ? near + 1 : 0;
            if (near >= 2) {
              swipe(way), tries = 1, checking = 0, swipedAt = bus;
            }
          }
        }
        requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);
    }, plan);
    await touchSwipe(context, page, 0, -250, 1);
    await waitState(page, "Run", 15000);
    const result = await page
      .waitForFunction(() => window.runResult, null, { timeout: 150000, polling: 250 })
      .then((handle) => handle.jsonValue())
      .catch(() => page.evaluate(() => ({ timeout: true, log: window.runLog })));
    result.events = (await page.evaluate(() => window.schoolrun.events.filter((e) => e.event !== "log"))).map((e) => `${e.event}:${e.state || e.type || ""}@${e.time.toFixed(2)}`);
    assert.ok(result.ended, `the run did not end: ${JSON.stringify(result)} ${errors.join("; ")}`);
    t.diagnostic(result.log.filter((line) => !line.startsWith("swipe ")).join("; "));
    await waitEvent(page, "message", "type", "LevelComplete", 20000);
    const states = (await events(page, "state")).map((e) => e.state);
    assert.deepEqual(states, ["Game", "Run", "Arrive", "End"]);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("the sound switch: the HUD's button and the M key turn it, and a reload keeps it", async (t) => {
    const context = await phone(browser);
    const { page, errors } = await openGame(context, server.url + "/");
    await waitState(page, "Game");
    const at = await ccallText(page, "schoolrun_ui_point", "Main/Canvas/uiParents/GameUI/SoundBtn");
    const before = await savedSound(page);
    if (at === "") {
      t.diagnostic("no SoundBtn in this build's HUD: only the M key is tried");
    } else {
      const [x, y] = at.split(",").map(Number);
      const box = await canvasBox(page);
      await page.touchscreen.tap(box.x + x, box.y + y);
      await page.waitForFunction((b) => {
        const text = Module.ccall("schoolrun_store_get", "string", ["string"], ["Data"]);
        return text !== "" && JSON.parse(text).PlayerData.sound !== b;
      }, before, { timeout: 10000 });
      await page.reload();
      await page.waitForFunction(() => window.schoolrun && window.schoolrun.sceneFrameMs !== null, null, { timeout: 60000 });
      await waitState(page, "Game");
      assert.equal(await savedSound(page), !before, "the tapped switch did not survive a reload");
    }
    const now = await savedSound(page);
    await page.keyboard.press("KeyM");
    await page.waitForFunction((b) => JSON.parse(Module.ccall("schoolrun_store_get", "string", ["string"], ["Data"])).PlayerData.sound !== b, now, { timeout: 10000 });
    await page.reload();
    await page.waitForFunction(() => window.schoolrun && window.schoolrun.sceneFrameMs !== null, null, { timeout: 60000 });
    await waitState(page, "Game");
    assert.equal(await savedSound(page), !now, "M's switch did not survive a reload");
    assert.deepEqual(errors, []);
    await context.close();
  });
});
