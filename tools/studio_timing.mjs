// Times the design studio in headless Chromium: from an input event to the page fully updated
// (the model asked, the notch table of 21 notches, the oval, the gear and the plots redrawn and
// laid out), over 200 moves of the reverser and 200 of a dimension's slider; and the cost of one
// notch's row in WebAssembly beside the native program's, both over 10001 rows of CSV on one core.
// The reverser's span, which a change of dimension asks for after the page is drawn, is timed
// apart. A FRAGMENT (the part of a link from #) opens a gear of its own, with its engine data and
// tolerances: the moves are then timed with the engine's diagram and the bands drawn, and the
// gears made to tolerance, which the page makes once its inputs rest, are timed apart too.
// Usage: node tools/studio_timing.mjs [SITE [PROGRAM [FRAGMENT]]]
//        (default build-web, build/marvane and the demonstration gear)
// Needs the browser tests' puppeteer-core (make web-test-deps). A benchmark, not a test.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import * as web from "../tests/web/support.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const site = path.resolve(process.argv[2] || path.join(root, "build-web"));
const program = path.resolve(process.argv[3] || path.join(root, "build", "marvane"));
const fragment = process.argv[4] || "";
const MOVES = 200;
const ROWS_RANGE = "-25:25:0.005"; // 10001 notches

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

const server = await web.serve(site);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "studio-timing-"));
const browser = await web.launch(web.findChromium(), profile);
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1366, height: 768 });
  await page.goto(server.url + "studio.html" + fragment);
  await page.waitForFunction(() => window.studio && studio.ready, { timeout: 20000 });
  await page.waitForFunction(() => !studio.state.bandPending, { timeout: 20000 });
  const shown = await page.evaluate(() => ({
    engine: !!studio.state.last?.engine?.figures, band: studio.state.band?.samples ?? 0,
  }));
  if (shown.engine || shown.band)
    console.log(`with the engine's diagram ${shown.engine ? "drawn" : "not drawn"}, bands of ${shown.band} gears made to tolerance`);

  // Each move: the input event, then the layout the browser needs before it can paint.
  const times = await page.evaluate((moves) => {
    const timed = (input, values) => values.map((value) => {
      const start = performance.now();
      input.value = value;
      input.dispatchEvent(new Event("input", { bubbles: true }));
      void document.body.offsetHeight;
      return performance.now() - start;
    });
    const rows = document.querySelectorAll("#notch-table tbody tr").length;
    const reverser = timed(document.getElementById("w-slider"),
      Array.from({ length: moves }, (_, i) => (-25 + 50 * ((i * 37) % moves) / moves).toFixed(1)));
    document.getElementById("w").value = 20;
    document.getElementById("w").dispatchEvent(new Event("input", { bubbles: true }));
    const slider = document.getElementById("dim-pn-slider");
    const lo = Number(slider.min), hi = Number(slider.max);
    const dimension = timed(slider, Array.from({ length: moves }, (_, i) => lo + (hi - lo) * (0.3 + 0.4 * ((i * 37) % moves) / moves)));
    return { rows, reverser, dimension };
  }, MOVES);
  console.log(`studio at 1366x768, a table of ${times.rows} notches, ${MOVES} moves each:`);
  for (const [what, values] of [["reverser", times.reverser], ["dimension pn", times.dimension]])
    console.log(`  ${what.padEnd(13)} median ${percentile(values, 0.5).toFixed(2)} ms, 95th percentile ${percentile(values, 0.95).toFixed(2)} ms`);

  // After a dimension's move the reverser's span is worked out again, in a task of its own once the
  // page is drawn: its cost beside the moves'.
  const rangeMs = await page.evaluate(() => {
    const gear = JSON.stringify(studio.state.design.gear);
    const times = [];
    for (let i = 0; i < 50; i++) {
      const start = performance.now();
      studio.module.range(gear);
      times.push(performance.now() - start);
    }
    return times;
  });
  console.log(`  and then the reverser's span: median ${percentile(rangeMs, 0.5).toFixed(2)} ms, 95th percentile ${percentile(rangeMs, 0.95).toFixed(2)} ms`);
  if (shown.band) {
    // The gears made to tolerance at the table's notches, and their ovals at the notch.
    const bandMs = await page.evaluate(() => {
      const request = JSON.stringify({ ...studio.state.design, angles: studio.state.last.table.map((row) => row.w) });
      const time = (ask) => Array.from({ length: 5 }, () => {
        const start = performance.now();
        ask();
        return performance.now() - start;
      });
      return { band: time(() => studio.module.tolerance(request)), ovals: time(() => studio.module.tolerance_ovals(request)) };
    });
    console.log(`  the gears to tolerance once the inputs rest: the band least ${Math.min(...bandMs.band).toFixed(1)} ms, ` +
      `the oval's band least ${Math.min(...bandMs.ovals).toFixed(1)} ms`);
  }

  // One notch's row: the CSV of 10001 notches through the studio's module, and through the
  // native command on one core (its start included, a few milliseconds).
  const wasmMs = await page.evaluate((range) => {
    const [from, to, step] = range.split(":").map(Number);
    const angles = [];
    for (let i = 0; i <= Math.floor((to - from) / step + 1e-9); i++) angles.push(from + i * step);
    const request = JSON.stringify({ ...studio.state.design, gear: { ...studio.state.design.gear, pn: 20 }, angles });
    studio.module.csv(request);
    const start = performance.now();
    const csv = studio.module.csv(request);
    return { ms: performance.now() - start, rows: csv.split("\n").length - 2 };
  }, ROWS_RANGE);
  const empty = fs.mkdtempSync(path.join(os.tmpdir(), "studio-timing-native-"));
  const runs = [];
  for (let i = 0; i < 5; i++) {
    const start = process.hrtime.bigint();
    const run = spawnSync("taskset", ["-c", "0", program, "events", "--angles", ROWS_RANGE, "--format", "csv"],
      { cwd: empty, maxBuffer: 1 << 28 });
    if (run.status !== 0) throw new Error(String(run.stderr));
    runs.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  fs.rmSync(empty, { recursive: true, force: true });
  const nativeMs = percentile(runs, 0.5);
  const n = wasmMs.rows;
  console.log(`one notch's row (sweep, events and its CSV line), over ${n} rows on one core:`);
  console.log(`  WebAssembly ${(wasmMs.ms / n * 1000).toFixed(1)} us   native ${(nativeMs / n * 1000).toFixed(1)} us   (${(wasmMs.ms / nativeMs).toFixed(2)} times)`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
