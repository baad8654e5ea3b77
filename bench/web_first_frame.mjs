// Time from navigation to the first drawn scene, side by side in one run: the game's page
// (build/web/site, from tools/build-web.sh; SCHOOLRUN_WEB_SITE for another) and a bare
// emscripten GLFW page that clears one frame (bench/web_bare.c, built here). Ours draws a
// cleared frame first and its scene after; both times are reported, the goal is on the scene
// (at most 2x the bare page). Each load is a fresh browser context, alternating. Then the
// site's download, gzipped as servers send it, against its goal of 450 KB in all.
//   node bench/web_first_frame.mjs [runs]      (after tools/build-web.sh and npm ci in tests/web)
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { launch, serve } from "../tests/web/harness.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const site = process.env.SCHOOLRUN_WEB_SITE || resolve(root, "build/web/site");
const bare = resolve(root, "build/web/bare");
const runs = Number(process.argv[2] || 7);

mkdirSync(bare, { recursive: true });
execFileSync("emcc", [resolve(root, "bench/web_bare.c"), "-O2", "-sUSE_GLFW=3", "-sMIN_WEBGL_VERSION=2", "-sMAX_WEBGL_VERSION=2",
  "-sENVIRONMENT=web", "-o", resolve(bare, "bare.js")], { stdio: "inherit", env: { ...process.env, NODE_PATH: process.env.NODE_PATH || "/usr/share/nodejs" } });
writeFileSync(resolve(bare, "index.html"), `<!doctype html><html><head><meta charset="utf-8"><link rel="icon" href="data:,">
<style>html,body{margin:0;height:100%}canvas{display:block}</style></head><body><canvas id="canvas"></canvas>
<script>var Module = { canvas: document.getElementById("canvas") };</script><script src="bare.js"></script></body></html>`);

const server = await serve({ "/": [site], "/bare/": [bare] });
const browser = await launch();
async function firstFrame(path, expression) {
  const context = await browser.newContext({ viewport: { width: 360, height: 640 } });
  const page = await context.newPage();
  await page.goto(server.url + path);
  const ms = await page.waitForFunction(expression, null, { timeout: 60000 }).then((h) => h.jsonValue());
  await context.close();
  return ms;
}
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const ours = [], scene = [], baseline = [];
for (let i = 0; i < runs; i++) {
  baseline.push(await firstFrame("/bare/", "window.firstFrameMs"));
  const both = await firstFrame("/", "window.schoolrun && window.schoolrun.sceneFrameMs && [window.schoolrun.firstFrameMs, window.schoolrun.sceneFrameMs]");
  ours.push(both[0]);
  scene.push(both[1]);
}
await browser.close();
await server.close();

const fmt = (list) => list.map((v) => v.toFixed(0)).join(" ");
const ratio = median(scene) / median(baseline);
console.log(`first frame after navigation, ms (median of ${runs}; headless chromium, software WebGL 2)`);
console.log(`  bare GLFW page   ${median(baseline).toFixed(0).padStart(6)}   runs: ${fmt(baseline)}`);
console.log(`  School Run page  ${median(ours).toFixed(0).padStart(6)}   runs: ${fmt(ours)}   (cleared, while the scene loads; ${(median(ours) / median(baseline)).toFixed(2)}x)`);
console.log(`  its scene drawn  ${median(scene).toFixed(0).padStart(6)}   runs: ${fmt(scene)}`);
console.log(`  ratio            ${ratio.toFixed(2).padStart(6)}   (scene against the bare page: ${ratio <= 2 ? "within" : "NOT within"} 2x)`);

// What a visitor downloads: every file of the page, gzipped at the level servers use.
let total = 0;
console.log("download, bytes (gzip -6):");
for (const file of ["index.html", "loader.js", "content.js", "content.data", "schoolrun.js", "schoolrun.wasm"]) {
  let size = 0;
  try {
    size = gzipSync(readFileSync(resolve(site, file)), { level: 6 }).length;
  } catch {
    continue;
  }
  total += size;
  console.log(`  ${file.padEnd(16)} ${String(size).padStart(9)}`);
}
const budget = 450 * 1000;
console.log(`  in all           ${String(total).padStart(9)}   (${total <= budget ? "within" : "NOT within"} 450 KB)`);
process.exitCode = ratio <= 2 && total <= budget ? 0 : 1;
