// The studio's tools in headless Chromium, served by `marvane studio` itself: the server's files
// and content types, the design search in its Web Worker against `marvane optimise` with the same
// seed, its stop and its accepting, and the gear's DXF against `marvane draw gear`.
// Usage: node studio_tools_test.mjs SITE_FOLDER NATIVE_PROGRAM
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";

import * as web from "./support.mjs";

const [site, binary] = process.argv.slice(2).map((p) => path.resolve(p));
const hasSearch = fs.existsSync(path.join(site, "marvane_search.wasm"));
let studio, base, browser, work;

function native(args) {
  const run = spawnSync(binary, args, { cwd: work, encoding: "utf8" });
  return run;
}

// The demonstration gear as the page holds it, from the command's own JSON.
function demoGear() {
  const run = native(["optimise", "--gear", "demo", "--vary", "pn", "--evaluations", "1", "--format", "json"]);
  const { name, ...fields } = JSON.parse(run.stdout).gear;
  return { title: name, ...fields };
}

before(async () => {
  work = web.tempFolder("marvane-studio-tools-");
  studio = spawn(binary, ["studio", "--no-browser", "--port", "0"], { cwd: work, stdio: ["ignore", "pipe", "pipe"] });
  studio.stderrText = "";
  studio.stderr.on("data", (chunk) => (studio.stderrText += chunk));
  base = await new Promise((resolve, reject) => {
    let text = "";
    studio.stdout.on("data", (chunk) => {
      text += chunk;
      const address = text.match(/^(http:\/\/127\.0\.0\.1:\d+\/)\S*\n/);
      if (address) resolve(address[1]);
    });
    studio.on("exit", (code) => reject(new Error(`marvane studio ended with ${code}: ${studio.stderrText}`)));
  });
  browser = await web.launch(web.findChromium(), path.join(work, "profile"));
});

after(async () => {
  await browser?.close();
  if (studio && studio.exitCode === null) studio.kill("SIGKILL");
  fs.rmSync(work, { recursive: true, force: true });
});

test("marvane studio serves the web build's files with their types, and nothing outside it", async () => {
  const types = {
    "index.html": "text/html",
    "marvane.wasm": "application/wasm",
    "marvane.js": "text/javascript",
    "search_panel.js": "text/javascript",
    "marvane_dxf.wasm": "application/wasm",
  };
  if (fs.existsSync(path.join(site, "studio.html"))) types["studio.html"] = "text/html";
  for (const [file, type] of Object.entries(types)) {
    const response = await fetch(base + file);
    assert.equal(response.status, 200, file);
    assert.ok(response.headers.get("content-type").startsWith(type), `${file}: ${response.headers.get("content-type")}`);
    assert.deepEqual(Buffer.from(await response.arrayBuffer()), fs.readFileSync(path.join(site, file)), file);
  }
  for (const outside of ["/../CMakeLists.txt", "/%2e%2e/CMakeLists.txt", "/no-such-file.js", "/..%2fREADME.md"]) {
    const response = await fetch(base.slice(0, -1) + outside);
    assert.equal(response.status, 404, outside);
  }
});

// A page on the studio's address with a section for the panel, the modules loaded as the studio
// loads them (dynamic import).
async function panelPage() {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(String(error)));
  await page.goto(base + "search_panel.js");
  await page.evaluate(() => {
    document.documentElement.innerHTML = '<head></head><body><section id="search"></section></body>';
  });
  return { context, page };
}

test("the design search in the worker returns marvane optimise's result for the same seed", { skip: !hasSearch && "no search in this web build" }, async () => {
  const gear = demoGear();
  const free = ["aq", "pn", "at", "cd", "jt"]; // in the order of the record, as the panel varies them
  const keep = ["lead>=0.01", "lead<=0.10"];
  const { context, page } = await panelPage();
  const outcome = await page.evaluate(async (gear, free, keep) => {
    const { mountSearchPanel } = await import("/search_panel.js");
    const all = ["ab", "cb", "fe", "lap", "pw", "aq", "de", "pn", "at", "dg1", "gg1", "gh", "mh", "mn", "rs", "cd", "as", "fs", "jt"];
    window.accepted = null;
    const panel = mountSearchPanel(document.querySelector("#search"), {
      getDesign: () => ({ gear, exhaust_lap: 0, admission: "outside", angles: { from: -25, to: 25, step: 2.5 },
        locked: all.filter((name) => !free.includes(name)) }),
      onAccept: (accepted) => (window.accepted = accepted),
    });
    document.querySelector("#search-keep").value = keep.join(", ");
    document.querySelector("#search-evaluations").value = "2000";
    const result = await panel.start();
    return { result, shown: document.querySelector(".search-report").textContent, progress: document.querySelector(".search-progress").value };
  }, gear, free, keep);
  assert.ok(outcome.result.ok, outcome.result.message);
  const run = native(["optimise", "--gear", "demo", ...free.flatMap((f) => ["--vary", f]), ...keep.flatMap((k) => ["--keep", k]),
    "--seed", "1", "--evaluations", "2000", "--format", "json"]);
  assert.equal(run.status, 0, run.stderr);
  const command = JSON.parse(run.stdout);
  const worker = outcome.result.json;
  for (const key of ["result", "dimensions", "figures", "constraints", "start_state", "evaluations", "over", "objective"])
    assert.deepEqual(worker[key], command[key], key);
  assert.equal(worker.threads, 1);
  assert.equal(outcome.progress, 2000);
  // The panel shows the command's report: the same lines but for the time and threads.
  const table = native(["optimise", "--gear", "demo", ...free.flatMap((f) => ["--vary", f]), ...keep.flatMap((k) => ["--keep", k]),
    "--evaluations", "2000"]).stdout.split("\n");
  const shown = outcome.shown.split("\n");
  assert.equal(shown.length, table.length);
  for (let i = 0; i < table.length; i++) if (i !== 1) assert.equal(shown[i], table[i]);
  // Accepting hands the result to the page as its gear.
  await page.click(".search-accept");
  const accepted = await page.evaluate(() => window.accepted);
  const { name, ...fields } = command.result;
  assert.deepEqual(accepted, { title: name, ...fields });
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("bounds on lengths typed without a unit are in the unit the page shows; a record in mm is searched in mm", { skip: !hasSearch && "no search in this web build" }, async () => {
  const gear = demoGear();
  const free = ["aq", "pn"];
  // An inch record shown in mm, where 0.254 and 2.54 mm are 0.01 and 0.1 in exactly; and the
  // demonstration gear's figures as a record in mm (a gear 25.4 times smaller).
  for (const { unit, show, typed, native: options, heading } of [
    { unit: "in", show: "mm", typed: "lead>=0.254, lead<=2.54", native: ["--keep", "lead>=0.01", "--keep", "lead<=0.1"],
      heading: "dimensions in inches" },
    { unit: "mm", show: "mm", typed: "lead>=0.01, lead<=0.1", native: ["--unit", "mm", "--keep", "lead>=0.01", "--keep", "lead<=0.1"],
      heading: "dimensions in millimetres" },
  ]) {
    const { context, page } = await panelPage();
    const outcome = await page.evaluate(async (gear, free, unit, show, typed) => {
      const { mountSearchPanel } = await import("/search_panel.js");
      const all = ["ab", "cb", "fe", "lap", "pw", "aq", "de", "pn", "at", "dg1", "gg1", "gh", "mh", "mn", "rs", "cd", "as", "fs", "jt"];
      const panel = mountSearchPanel(document.querySelector("#search"), {
        getDesign: () => ({ gear, exhaust_lap: 0, admission: "outside", angles: { from: -25, to: 25, step: 2.5 },
          locked: all.filter((name) => !free.includes(name)), unit, show }),
        onAccept: () => {},
      });
      const shownDefault = document.querySelector("#search-keep").value;
      document.querySelector("#search-keep").value = typed;
      document.querySelector("#search-evaluations").value = "500";
      return { result: await panel.start(), shownDefault, report: document.querySelector(".search-report").textContent };
    }, gear, free, unit, show, typed);
    assert.ok(outcome.result.ok, outcome.result.message);
    // The report's own check keeps the record's unit, whatever the page shows.
    assert.equal(outcome.shownDefault, `lead>=0, lead<=${gear.pw / 4}${unit}`);
    const run = native(["optimise", "--gear", "demo", ...free.flatMap((f) => ["--vary", f]), ...options,
      "--seed", "1", "--evaluations", "500", "--format", "json"]);
    assert.equal(run.status, 0, run.stderr);
    const command = JSON.parse(run.stdout);
    for (const key of ["result", "figures", "constraints"]) assert.deepEqual(outcome.result.json[key], command[key], `${unit}: ${key}`);
    assert.match(outcome.report, new RegExp(heading));
    assert.deepEqual(page.errors, []);
    await context.close();
  }
});

test("a search can be stopped, leaving the gear as it was; a bad constraint is named", { skip: !hasSearch && "no search in this web build" }, async () => {
  const gear = demoGear();
  const { context, page } = await panelPage();
  const stopped = await page.evaluate(async (gear) => {
    const { mountSearchPanel } = await import("/search_panel.js");
    window.accepted = null;
    const panel = mountSearchPanel(document.querySelector("#search"), {
      getDesign: () => ({ gear, exhaust_lap: 0, admission: "outside", angles: { from: -25, to: 25, step: 2.5 }, locked: [] }),
      onAccept: (accepted) => (window.accepted = accepted),
    });
    document.querySelector("#search-evaluations").value = "1000000";  // the most a search may ask for
    const running = panel.start();
    while (!/evaluations/.test(document.querySelector(".search-progress-text").textContent))
      await new Promise((resolve) => setTimeout(resolve, 20));
    const stopDisabled = document.querySelector(".search-stop").disabled;
    document.querySelector(".search-stop").click();
    const result = await running;
    document.querySelector("#search-keep").value = "lead>>0.01";
    const bad = await panel.start();
    return { result, stopDisabled, message: document.querySelector(".search-message").textContent, bad, accepted: window.accepted,
      startDisabled: document.querySelector(".search-start").disabled,
      acceptShown: document.querySelector(".search-accept").offsetParent !== null };
  }, gear);
  assert.equal(stopped.stopDisabled, false);
  assert.ok(stopped.result.stopped);
  assert.equal(stopped.accepted, null);
  assert.equal(stopped.acceptShown, false, "no result to accept, and no button for it");
  assert.equal(stopped.startDisabled, false);
  assert.equal(stopped.bad.ok, false);
  assert.match(stopped.bad.message, /lead>>0.01/);
  assert.match(stopped.message, /lead>>0.01/);
  await context.close();
});

test("a page built without the search says so, and stays usable", async () => {
  const gear = demoGear();
  const { context, page } = await panelPage();
  await page.setRequestInterception(true);
  page.on("request", (request) =>
    request.url().endsWith("/marvane_search.js") ? request.respond({ status: 404, body: "" }) : request.continue());
  const shown = await page.evaluate(async (gear) => {
    const { mountSearchPanel } = await import("/search_panel.js");
    const panel = mountSearchPanel(document.querySelector("#search"), {
      getDesign: () => ({ gear, locked: [] }),
      onAccept: () => {},
    });
    const result = await panel.start();
    return { result, message: document.querySelector(".search-message").textContent,
      startDisabled: document.querySelector(".search-start").disabled };
  }, gear);
  assert.equal(shown.result.ok, false);
  assert.match(shown.message, /not in this build/);
  assert.equal(shown.startDisabled, false);
  await context.close();
});

test("the gear's DXF in the browser is the file marvane draw gear writes", async () => {
  const gear = demoGear();
  const { context, page } = await panelPage();
  const dxf = await page.evaluate(async (gear) => {
    const { gearDxf } = await import("/dxf_download.js");
    const text = await gearDxf(gear, 20, 90);
    const metric = await gearDxf(gear, -12.5, 0, "mm");
    let refused = "";
    try {
      await gearDxf({ ...gear, ab: 45 }, 20, 90);
    } catch (error) {
      refused = error.message;
    }
    return { text, metric, refused };
  }, gear);
  for (const [args, text] of [[["--angle", "20", "--crank", "90"], dxf.text], [["--angle", "-12.5", "--crank", "0", "--unit", "mm"], dxf.metric]]) {
    const file = path.join(work, "gear.dxf");
    const run = native(["draw", "gear", "--gear", "demo", ...args, "--output", file]);
    assert.equal(run.status, 0, run.stderr);
    assert.equal(text, fs.readFileSync(file, "utf8"), args.join(" "));
  }
  assert.match(dxf.refused, /cannot be placed/);
  await context.close();
});

test("marvane studio ends with status 0 on SIGTERM", async () => {
  const ended = new Promise((resolve) => studio.on("exit", (code, signal) => resolve({ code, signal })));
  studio.kill("SIGTERM");
  assert.deepEqual(await ended, { code: 0, signal: null });
  assert.match(studio.stderrText, /stopped/);
});
