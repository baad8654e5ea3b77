// Where the web page's start goes: loads the site once per run in a fresh context and prints,
// for each of the game's start-up events, the milliseconds after navigation (medians of the
// runs), with the page's own marks (scripts in, the runtime ready).
//   node bench/web_timeline.mjs [runs]   (after tools/build-web.sh; SCHOOLRUN_WEB_SITE for another site)
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { launch, serve } from "../tests/web/harness.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const site = process.env.SCHOOLRUN_WEB_SITE || resolve(root, "build/web/site");
const runs = Number(process.argv[2] || 5);
const server = await serve({ "/": [site] });
const browser = await launch();
const marks = new Map();
for (let i = 0; i < runs; i++) {
  const context = await browser.newContext({ viewport: { width: 360, height: 640 } });
  const page = await context.newPage();
  await page.goto(server.url + "/");
  const report = await page
    .waitForFunction("window.schoolrun && window.schoolrun.sceneFrameMs && window.schoolrun", null, { timeout: 60000 })
    .then((h) => h.jsonValue());
  await context.close();
  const seen = new Set();
  const add = (name, ms) => {
    if (seen.has(name) || typeof ms !== "number") return;
    seen.add(name);
    if (!marks.has(name)) marks.set(name, []);
    marks.get(name).push(ms);
  };
  add("runtime ready", report.runtimeMs);
  for (const e of report.events) if (e.event !== "log") add(e.event, e.pageMs);
}
await browser.close();
await server.close();
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
console.log(`start-up events, ms after navigation (median of ${runs})`);
for (const [name, list] of [...marks].sort((a, b) => median(a[1]) - median(b[1]))) {
  console.log(`  ${name.padEnd(14)} ${median(list).toFixed(0).padStart(6)}   runs: ${list.map((v) => v.toFixed(0)).join(" ")}`);
}
