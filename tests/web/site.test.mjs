// The browser build in a real browser: loading, drawing, input, storage, language, layout.
// Run by CTest after tools/build-web.sh; SCHOOLRUN_WEB_SITE names another site folder.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { colours, events, launch, openGame, serve } from "./harness.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const site = process.env.SCHOOLRUN_WEB_SITE || resolve(here, "../../build/web/site");
const testContent = resolve(site, "../test-content");

let server, browser;
before(async () => {
  server = await serve({ "/": [site], "/testing/": [testContent, site] });
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function scene(page) {
  return (await events(page, "start"))[0].scene;
}

// The game's scene takes swipes once its level is in play (the Game state); the demo scene
// (before the game's own scene exists) at once.
async function waitReady(page) {
  if ((await scene(page)) === "Scenes/Main") {
    await page.waitForFunction(() => window.schoolrun.events.some((e) => e.event === "state" && e.state === "Game"), null, { timeout: 30000 });
  }
}

// The game reports the bus setting off as the change to the Run state; the demo scene logs
// the swipe its mover received.
async function waitBusStarted(page, direction) {
  const name = await scene(page);
  if (name === "Scenes/Main") {
    await page.waitForFunction(() => window.schoolrun.events.some((e) => e.event === "state" && e.state === "Run"), null, { timeout: 15000 });
  } else {
    await page.waitForFunction(
      (d) => window.schoolrun.events.some((e) => e.event === "log" && e.text === "demo: swipe " + d),
      direction,
      { timeout: 15000 },
    );
  }
}

async function canvasBox(page) {
  return page.locator("#canvas").boundingBox();
}

describe("the browser build", () => {
  // Pixels of the canvas: how many distinct colours, and how many are the page's background,
  // black or white.
  const canvasColours = async (page) => colours(page, await canvasBox(page));

  test("loads without console errors and draws the start screen", async () => {
    const context = await browser.newContext({ viewport: { width: 360, height: 640 } });
    const { page, errors } = await openGame(context, server.url + "/");
    await page.waitForTimeout(300);
    if ((await scene(page)) === "Scenes/Main") {
      const { distinct, plainShare } = await canvasColours(page);
      assert.ok(distinct >= 8 && plainShare < 0.5, `start screen: ${distinct} colours, ${Math.round(plainShare * 100)}% plain`);
    }
    assert.deepEqual(errors, []);
    assert.equal((await events(page, "end")).filter((e) => e.reason === "error").length, 0);
    await context.close();
  });

  test("WebGL 2 draws the renderer's test scenes: lit shapes and the UI", async () => {
    const context = await browser.newContext({ viewport: { width: 360, height: 640 } });
    for (const name of ["Tests/Scenes/Shapes", "Tests/Scenes/Hud"]) {
      const { page, errors } = await openGame(context, server.url + "/testing/?scene=" + name);
      await page.waitForTimeout(300);
      const { distinct, plainShare } = await canvasColours(page);
      assert.ok(distinct >= 8 && plainShare < 0.5, `${name}: ${distinct} colours, ${Math.round(plainShare * 100)}% plain`);
      assert.deepEqual(errors, [], name);
      await page.close();
    }
    await context.close();
  });

  test("a mouse drag on the canvas starts the bus", async () => {
    const context = await browser.newContext({ viewport: { width: 360, height: 640 } });
    const { page, errors } = await openGame(context, server.url + "/");
    await waitReady(page);
    const box = await canvasBox(page);
    const x = box.x + box.width / 2, y = box.y + box.height * 0.7;
    await page.mouse.move(x, y);
    await page.mouse.down();
    for (let i = 1; i <= 8; i++) await page.mouse.move(x, y - (box.height * 0.3 * i) / 8);
    await page.mouse.up();
    await waitBusStarted(page, "Up");
    // A scene with sound has its audio running after the gesture (suspended before it).
    const audio = await page.evaluate(() => Module.audioState());
    assert.ok(audio === "none" || audio === "running", `audio is ${audio} after a drag`);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("a touch swipe reaches the swipe detector and the page neither scrolls nor zooms", async () => {
    const context = await browser.newContext({ viewport: { width: 360, height: 640 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
    const { page, errors } = await openGame(context, server.url + "/");
    await waitReady(page);
    const box = await canvasBox(page);
    const cdp = await context.newCDPSession(page);
    const x = box.x + box.width * 0.3, y = box.y + box.height / 2;
    const touch = (type, px) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: px === null ? [] : [{ x: px, y, id: 1 }] });
    await touch("touchStart", x);
    for (let i = 1; i <= 8; i++) await touch("touchMove", x + (box.width * 0.4 * i) / 8);
    await touch("touchEnd", null);
    await waitBusStarted(page, "Right");
    const view = await page.evaluate(() => ({ scrollX, scrollY, scale: visualViewport.scale }));
    assert.deepEqual(view, { scrollX: 0, scrollY: 0, scale: 1 });
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("a tap on a UI button presses it", async (t) => {
    const context = await browser.newContext({ viewport: { width: 360, height: 640 }, hasTouch: true });
    const { page, errors } = await openGame(context, server.url + "/");
    if ((await scene(page)) !== "Scenes/Main") {
      t.skip("the demo scene has no buttons");
      await context.close();
      return;
    }
    await waitReady(page);
    // The restart button loads the level again.
    const at = await page.evaluate(() => Module.ccall("schoolrun_ui_point", "string", ["string"], ["Main/Canvas/uiParents/GameUI/RefreshBtn"]));
    assert.notEqual(at, "", "no restart button in the scene");
    const [x, y] = at.split(",").map(Number);
    const box = await canvasBox(page);
    const levels = (await events(page, "level")).length;
    await page.touchscreen.tap(box.x + x, box.y + y);
    await page.waitForFunction((n) => window.schoolrun.events.filter((e) => e.event === "level").length > n, levels, { timeout: 15000 });
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("arrow keys and WASD steer", async () => {
    const context = await browser.newContext({ viewport: { width: 360, height: 640 } });
    const { page, errors } = await openGame(context, server.url + "/");
    if ((await scene(page)) !== "Scenes/Main") {
      // The demo's mover hears every swipe id; the game's bus only the ones its road allows.
      for (const [key, id] of [["ArrowLeft", "Left"], ["KeyD", "Right"], ["KeyS", "Down"], ["ArrowUp", "Up"]]) {
        await page.keyboard.press(key);
        await waitBusStarted(page, id);
      }
    } else {
      await waitReady(page);
      await page.keyboard.press("ArrowUp");
      await waitBusStarted(page, "Up");
    }
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("the canvas fills a portrait window, stays portrait in a wide one, and follows the pixel ratio", async () => {
    const context = await browser.newContext({ viewport: { width: 400, height: 800 }, deviceScaleFactor: 2 });
    const { page } = await openGame(context, server.url + "/");
    assert.deepEqual(await canvasBox(page), { x: 0, y: 0, width: 400, height: 800 });
    const first = (await events(page, "sceneFrame"))[0];
    assert.deepEqual([first.width, first.height], [800, 1600]);
    await page.setViewportSize({ width: 1280, height: 720 });
    await page.waitForFunction(() => window.schoolrun.events.some((e) => e.event === "resize" && e.height === 1440));
    const box = await canvasBox(page);
    assert.equal(box.height, 720);
    assert.equal(box.width, 405);
    assert.equal(box.x, Math.floor((1280 - 405) / 2));
    const last = (await events(page, "resize")).at(-1);
    assert.deepEqual([last.width, last.height, last.pixelRatio], [810, 1440, 2]);
    await context.close();
  });

  test("a reload keeps the save, as the same document text", async () => {
    const context = await browser.newContext({ viewport: { width: 360, height: 640 } });
    const { page, errors } = await openGame(context, server.url + "/");
    const saves = await page.evaluate(() => window.schoolrun.saves);
    await page.evaluate(() => Module.ccall("schoolrun_store_set", null, ["string", "string"], ["WebTest", "kept \u4e2d"]));
    await page.waitForFunction((n) => window.schoolrun.saves > n, saves);
    const read = () =>
      page.evaluate(() => ({
        value: Module.ccall("schoolrun_store_get", "string", ["string"], ["WebTest"]),
        text: Module.FS.readFile("/home/web_user/.local/share/schoolrun/store.json", { encoding: "utf8" }),
      }));
    const before = await read();
    assert.equal(before.value, "kept \u4e2d");
    // The desktop's document: an object of texts, four-space indent, a closing newline.
    assert.match(before.text, /^\{\n {4}"/);
    assert.ok(before.text.endsWith("}\n"));
    await page.reload();
    await page.waitForFunction(() => window.schoolrun && window.schoolrun.sceneFrameMs !== null, null, { timeout: 60000 });
    const afterReload = await read();
    assert.deepEqual(afterReload, before);
    assert.equal((await events(page, "storage"))[0].state, "ready");
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("the system language is the browser's", async () => {
    for (const [locale, language] of [["zh-CN", "ChineseSimplified"], ["en-GB", "English"]]) {
      const context = await browser.newContext({ locale });
      const { page } = await openGame(context, server.url + "/");
      assert.equal((await events(page, "start"))[0].language, language, locale);
      await context.close();
    }
  });

  test("loading shows its progress", async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    // Every text the status line shows, from the start.
    await page.addInitScript(() => {
      window.statusTexts = [];
      document.addEventListener("DOMContentLoaded", () => {
        const status = document.getElementById("status");
        new MutationObserver(() => window.statusTexts.push(status.textContent)).observe(status, { childList: true, characterData: true, subtree: true });
      });
    });
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 20, downloadThroughput: 1500000, uploadThroughput: 1500000 });
    await page.goto(server.url + "/");
    await page.waitForFunction(() => window.schoolrun && window.schoolrun.sceneFrameMs !== null, null, { timeout: 60000 });
    const percents = (await page.evaluate(() => window.statusTexts))
      .map((s) => /(\d+)%/.exec(s))
      .filter(Boolean)
      .map((m) => Number(m[1]));
    assert.ok(percents.some((p) => p > 0 && p < 100), `percentages shown: ${percents.join(" ")}`);
    assert.deepEqual(percents, [...percents].sort((a, b) => a - b), "progress never goes back");
    assert.equal(await page.locator("#loading").isVisible(), false);
    await context.close();
  });

  test("a failed load is shown on the page", async () => {
    const context = await browser.newContext();
    const { page } = await openGame(context, server.url + "/broken/", { waitFrame: false });
    await page.locator("#error").waitFor({ state: "visible", timeout: 30000 });
    assert.ok((await page.locator("#errorText").textContent()).length > 0);
    await context.close();
  });
});
