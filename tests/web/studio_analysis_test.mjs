// The design studio's engine, tolerance and unit views in headless Chromium, judged against the native
// commands: the indicator figures and diagram at the notch as the reverser moves, the band of
// gears made to tolerance about the curves and the oval, lengths shown in the unit chosen and
// typed as fractions, bad values named, and the link keeping them all.
// Usage: node studio_analysis_test.mjs SITE_FOLDER NATIVE_PROGRAM
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";

import * as web from "./support.mjs";

const [site, binary] = process.argv.slice(2).map((p) => path.resolve(p));
let server, browser, work, empty;

before(async () => {
  work = web.tempFolder("marvane-studio-analysis-");
  empty = path.join(work, "no-data-file");
  fs.mkdirSync(empty);
  server = await web.serve(site);
  browser = await web.launch(web.findChromium(), path.join(work, "profile"));
});

after(async () => {
  await browser?.close();
  server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// A command of the native program in a folder without a data file: the demonstration gear.
function run(args) {
  return spawnSync(binary, args, { cwd: empty, encoding: "utf8", timeout: 60000 });
}
function command(args) {
  const done = run(args);
  assert.equal(done.status, 0, done.stderr);
  return done.stdout;
}

const DEMO = "t=Marvane_demo&slide=-1&ab=4.25&cb=40&fe=10.056&lap=0.43&pw=0.56&aq=8.5&de=8.014&pn=20&at=7.585" +
  "&dg1=8.014&gg1=2&gh=10.056&mh=1.136&mn=0&rs=20&cd=10&as=9.585&fs=38&jt=22";
const ENGINE = { bore: "18in", stroke: "28in", pressure: "160psi", "back-pressure": "3psi", wheel: "68in", speed: "40mph" };
const engineArgs = (values) => Object.entries(values).flatMap(([key, value]) => [`--${key}`, value]);
const engineLink = (values) => Object.entries(values).map(([key, value]) => `${key}=${encodeURIComponent(value)}`).join("&");

async function openStudio(context, fragment = "") {
  const page = await context.newPage();
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(String(error)));
  await page.setViewport({ width: 1366, height: 768 });
  await page.goto(server.url + "studio.html" + fragment);
  await page.waitForFunction(() => window.studio && studio.ready, { timeout: 20000 });
  return page;
}

async function typeInto(page, id, value) {
  await page.$eval(`#${id}`, (input, v) => {
    input.value = v;
    input.dispatchEvent(new Event(input.tagName === "SELECT" ? "change" : "input", { bubbles: true }));
  }, String(value));
}

// The figures the page holds for the notch, as the indicator command's JSON has them.
const pageFigures = (page) => page.evaluate(() => {
  const f = studio.state.last.engine?.figures;
  return f ? { units: f.units, front: f.front, back: f.back, two_cylinders: f.two_cylinders } : null;
});
function nativeFigures(w, values, more = []) {
  const f = JSON.parse(command(["indicator", "--angle", String(w), ...engineArgs(values), ...more, "--format", "json"]));
  return { units: f.units, front: f.front, back: f.back, two_cylinders: f.two_cylinders };
}
const cellOf = (page, figure, end) =>
  page.$eval(`#engine-figures tr[data-figure="${figure}"] td[data-end="${end}"]`, (td) => td.textContent);
const text = (page, selector) => page.$eval(selector, (node) => node.textContent);
// The gears to tolerance are made once the inputs rest.
const bandMade = (page) => page.waitForFunction(() => !studio.state.bandPending, { timeout: 10000 });

test("with engine data the figures and the diagram are those of marvane indicator, and follow the reverser", async () => {
  const context = await browser.createBrowserContext();
  const page = await openStudio(context, `#${DEMO}&w=20&${engineLink(ENGINE)}`);
  assert.equal(await page.$eval("#engine-view", (v) => v.hidden), false);
  const at20 = nativeFigures(20, ENGINE);
  assert.deepEqual(await pageFigures(page), at20);
  // The table shows them to the command table's decimals, with their units
  assert.equal(await cellOf(page, "mean_effective_pressure", "front"), at20.front.mean_effective_pressure.toFixed(3));
  assert.equal(await cellOf(page, "tractive_effort", "engine"), at20.two_cylinders.tractive_effort.toFixed(0));
  assert.equal(await cellOf(page, "rated_tractive_effort", "engine"), at20.two_cylinders.rated_tractive_effort.toFixed(0));
  assert.equal(await cellOf(page, "indicated_power", "engine"), at20.two_cylinders.indicated_power.toFixed(0));
  assert.equal(await page.$eval('#engine-figures tr[data-figure="indicated_power"] td.unit', (td) => td.textContent), "hp");
  // Both ends drawn with their events, on axes that say their units
  const pv = await page.$eval("#pv svg", (svg) => ({
    ends: [...svg.querySelectorAll("[data-name$=' end']")].map((p) => p.dataset.name),
    events: svg.querySelectorAll("[data-name^='front cut-off'], [data-name^='back release']").length,
    words: svg.textContent,
  }));
  assert.deepEqual(pv.ends, ["front end", "back end"]);
  assert.ok(pv.events >= 2);
  assert.match(pv.words, /cylinder volume, clearance included \(cu ft\)/);
  assert.match(pv.words, /cylinder pressure \(psia\)/);
  assert.doesNotMatch(await page.$eval("#views", (v) => v.textContent), /NaN/);

  // The reverser moves: the figures are those of the new notch
  await typeInto(page, "w", 12.5);
  const at12 = nativeFigures(12.5, ENGINE);
  assert.notEqual(at12.front.mean_effective_pressure, at20.front.mean_effective_pressure);
  assert.deepEqual(await pageFigures(page), at12);
  assert.equal(await cellOf(page, "mean_effective_pressure", "back"), at12.back.mean_effective_pressure.toFixed(3));

  // SI figures, as --units si gives them
  await typeInto(page, "engine-units", "si");
  assert.deepEqual(await pageFigures(page), nativeFigures(12.5, ENGINE, ["--units", "si"]));
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("without engine data nothing of the engine is shown; a figure that needs the wheel says so", async () => {
  const context = await browser.createBrowserContext();
  const page = await openStudio(context);
  assert.equal(await page.$eval("#engine-view", (v) => v.hidden), true);
  assert.match(await text(page, "#engine-message"), /No engine data/);
  await typeInto(page, "engine-bore", "18in");
  await typeInto(page, "engine-pressure", "160psi");
  assert.equal(await page.$eval("#engine-view", (v) => v.hidden), false);
  assert.deepEqual(await pageFigures(page), nativeFigures(20, { bore: "18in", pressure: "160psi" }));
  assert.match(await text(page, '#engine-figures tr[data-figure="tractive_effort"]'), /needs the wheel/);
  // Emptied again, the view goes
  await typeInto(page, "engine-bore", "");
  await typeInto(page, "engine-pressure", " ");
  assert.equal(await page.$eval("#engine-view", (v) => v.hidden), true);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("bad engine data are named in the panel as the command line names them", async () => {
  const context = await browser.createBrowserContext();
  const page = await openStudio(context);
  for (const values of [
    { bore: "18", pressure: "160psi" }, // a length without its unit
    { pressure: "160psi" }, // no bore
    { bore: "18in", pressure: "160" }, // a pressure without its unit
    { bore: "18in", pressure: "160psi", clearance: "-2" },
    { bore: "18in", pressure: "160psi", "back-pressure": "200psi" },
  ]) {
    for (const key of ["bore", "pressure", "clearance", "back-pressure"]) await typeInto(page, `engine-${key}`, values[key] || "");
    const native = run(["indicator", "--angle", "20", ...engineArgs(values)]);
    assert.equal(native.status, 2, JSON.stringify(values));
    const said = native.stderr.trim().replace(/^marvane indicator: /, "");
    assert.equal(await text(page, "#engine-message"), `Not an engine: ${said}.`);
    // The field named is marked, and no other
    const marked = await page.$$eval("#engine-fields input.bad", (inputs) => inputs.map((i) => i.id));
    assert.deepEqual(marked, [`engine-${/--([a-z-]+)/.exec(said)[1]}`], said);
    assert.equal(await page.$eval("#engine-view", (v) => v.hidden), true);
  }
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("the band about the curves is that of marvane tolerance, made when the tolerances change, not as the reverser moves", async () => {
  const context = await browser.createBrowserContext();
  const page = await openStudio(context);
  assert.equal(await page.$$eval("#events-plot path.band", (p) => p.length), 0);
  await typeInto(page, "tol", "0.005, at=0.002");
  await typeInto(page, "pin-clearance", "0.001");
  await typeInto(page, "samples", 60);
  await bandMade(page);
  const band = await page.evaluate(() => studio.state.band);
  const native = JSON.parse(command(["tolerance", "--tol", "0.005", "--tol", "at=0.002", "--pin-clearance", "0.001",
    "--samples", "60", "--seed", "1", "--angles", "-25:25:2.5", "--format", "json"]));
  assert.equal(band.samples, 60);
  assert.equal(band.notches.length, native.notches.length);
  band.notches.forEach((notch, j) => {
    assert.equal(notch.w, native.notches[j].slide_angle);
    for (const [name, event] of Object.entries(native.notches[j].events)) {
      const made = event.made;
      assert.deepEqual([notch.events[name].least, notch.events[name].greatest, notch.events[name].count],
        [made.least, made.greatest, made.gears], `${name} at ${notch.w}`);
      assert.ok(Math.abs(notch.events[name].mean - made.mean) <= 1e-12 * Math.max(1, Math.abs(made.mean)), name);
    }
  });
  // A pale region about each curve, and the count of gears on the page
  assert.equal(await page.$$eval("#events-plot path.band", (p) => p.filter((q) => q.getAttribute("d").includes("Z")).length), 10);
  assert.match(await text(page, "#tolerance-message"), /those of 60 gears made to uniform \+-0\.0050 on ab cb fe aq de pn dg1 gg1 gh mh rs cd as fs jt; \+-0\.0020 on at; pin clearance 0\.0010/);

  // The reverser moves: the same band, not made again; the oval's band comes once it rests
  await page.waitForFunction(() => document.querySelectorAll("#oval .band polyline").length === 40, { timeout: 5000 });
  await page.evaluate(() => {
    studio.made = 0;
    for (const name of ["tolerance", "tolerance_ovals"]) {
      const ask = studio.module[name];
      studio.module[name] = (...args) => { studio.made++; return ask(...args); };
    }
  });
  // Three moves in one task, as a drag gives them faster than the page's rest
  assert.equal(await page.evaluate(() => {
    for (const w of [18, 15.5, 11]) {
      const input = document.getElementById("w");
      input.value = String(w);
      input.dispatchEvent(new Event("input", { bubbles: true }));
    }
    return studio.made;
  }), 0);
  assert.equal(await page.$$eval("#oval .band polyline", (p) => p.length), 0); // not those of 20 degrees
  await page.waitForFunction(() => document.querySelectorAll("#oval .band polyline").length === 40, { timeout: 5000 });
  assert.equal(await page.evaluate(() => studio.made), 1); // the ovals at 11 degrees alone
  assert.match(await text(page, "#pictures figure:nth-child(2) figcaption"), /the first 40 of 60 gears made to tolerance/);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("bad tolerances are named as the command line names them, and the band goes", async () => {
  const context = await browser.createBrowserContext();
  const page = await openStudio(context);
  for (const [field, value, said] of [
    ["tol", "-0.1", run(["tolerance", "--tol", "-0.1"]).stderr],
    ["tol", "xx=0.1", run(["tolerance", "--tol", "xx=0.1"]).stderr],
    ["tol", "0.005 at=big", run(["tolerance", "--tol", "0.005", "--tol", "at=big"]).stderr],
    ["pin-clearance", "play", null],
    ["samples", "0", null],
    ["samples", "5000", null], // too many for the studio over 21 notches: it says how many it takes
  ]) {
    await typeInto(page, "tol", "0.005");
    await typeInto(page, "pin-clearance", "");
    await typeInto(page, "samples", 50);
    await typeInto(page, field, value);
    await bandMade(page);
    const message = await text(page, "#tolerance-message");
    if (said) assert.equal(message, `Not a tolerance: ${said.trim().replace(/^marvane tolerance: /, "")}.`);
    else assert.match(message, new RegExp(`^Not a tolerance: --${field}\\b.*${value}`));
    assert.equal(await page.$$eval("#events-plot path.band", (p) => p.length), 0, value);
    assert.deepEqual(await page.$$eval("#tolerances input.bad", (inputs) => inputs.map((i) => i.id)), [field], value);
  }
  assert.match(await text(page, "#tolerance-message"), /--samples 5000: at most 4761 gears over 21 notches/);
  // A tolerance of nothing makes the drawing's gear again and again: a band of no width
  await typeInto(page, "samples", 20);
  await typeInto(page, "tol", "0");
  await bandMade(page);
  const [band, table] = await page.evaluate(() => [studio.state.band, studio.state.last.table]);
  band.notches.forEach((notch, j) => {
    for (const name of ["front_lead", "back_cut", "front_release"])
      assert.deepEqual([notch.events[name].least, notch.events[name].greatest], [table[j][name], table[j][name]], `${name} at ${notch.w}`);
  });
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("the link keeps the engine data and the tolerances, and gives them back", async () => {
  const context = await browser.createBrowserContext();
  const page = await openStudio(context);
  for (const [key, value] of Object.entries(ENGINE)) await typeInto(page, `engine-${key}`, value);
  await typeInto(page, "engine-units", "si");
  await typeInto(page, "tol", "0.004 jt=0.01");
  await typeInto(page, "distribution", "normal");
  await typeInto(page, "samples", 80);
  await typeInto(page, "seed", 7);
  await bandMade(page);
  await page.click("#copy-link");
  const link = await page.evaluate(() => studio.copied);
  assert.match(link, /&bore=18in&stroke=28in&pressure=160psi&back-pressure=3psi&wheel=68in&speed=40mph&engine_units=si/);
  assert.match(link, /&tol=0\.004%20jt%3D0\.01&distribution=normal&samples=80&seed=7/);
  const figures = await pageFigures(page);
  const band = await page.evaluate(() => studio.state.band);

  const again = await openStudio(context, link.slice(link.indexOf("#")));
  await bandMade(again);
  assert.deepEqual(await pageFigures(again), figures);
  assert.deepEqual(await again.evaluate(() => studio.state.band), band);
  assert.equal(await again.$eval("#engine-back-pressure", (i) => i.value), "3psi");
  assert.equal(await again.$eval("#tol", (i) => i.value), "0.004 jt=0.01");
  assert.equal(await again.$eval("#distribution", (i) => i.value), "normal");
  // A link with a bad tolerance opens, and says what is wrong with it
  const bad = await openStudio(context, `#${DEMO}&tol=0.005&samples=0`);
  assert.match(await text(bad, "#message"), /The link was not opened: the link's samples '0'/);
  assert.deepEqual([...page.errors, ...again.errors], []);
  await context.close();
});

const currentRow = (page) =>
  page.$eval('#notch-table tr[aria-current="true"]', (tr) => [...tr.cells].map((td) => td.textContent));
// The rows of the events command's table, after its line on the gear and its three heading lines.
const tableRows = (text) => text.trimEnd().split("\n").slice(4).map((line) => line.trim().split(/\s+/));
const DEMO_GEAR = { ab: 4.25, cb: 40, fe: 10.056, lap: 0.43, pw: 0.56, aq: 8.5, de: 8.014, pn: 20, at: 7.585, dg1: 8.014,
  gg1: 2, gh: 10.056, mh: 1.136, mn: 0, rs: 20, cd: 10, as: 9.585, fs: 38, jt: 22 };

test("shown in millimetres, every length is the millimetre gear's and the record keeps its inches", async () => {
  const context = await browser.createBrowserContext();
  const page = await openStudio(context, `#${DEMO}&w=20&${engineLink({ bore: "18in", pressure: "160psi" })}&tol=0.005&samples=40`);
  await bandMade(page);
  const inches = await page.evaluate(() => studio.state.last.engine.figures);
  const inchBand = await page.evaluate(() => studio.state.band);
  await typeInto(page, "show", "mm");
  // The tolerances stay those of the record, in inches: the same gears, their leads in millimetres
  await bandMade(page);
  const mmBand = await page.evaluate(() => studio.state.band);
  assert.match(mmBand.summary, /\+-0\.0050 on ab/);
  mmBand.notches.forEach((notch, j) => {
    const [mm, inch] = [notch.events.front_lead, inchBand.notches[j].events.front_lead];
    assert.ok(Math.abs(mm.greatest - inch.greatest * 25.4) < 1e-9, `${notch.w}`);
    assert.equal(notch.events.front_cut.least, inchBand.notches[j].events.front_cut.least);
  });
  assert.match(await text(page, "#tolerance-message"), /gears made to uniform \+-0\.0050 on .* in \(seed 1\)/);
  assert.equal(await page.$eval("#dim-ab", (i) => i.value), "107.95");
  assert.equal(await page.$eval("#dim-fe", (i) => i.value), "255.4224");
  // The notch's row is that of the same gear given in millimetres
  const sets = Object.entries(DEMO_GEAR).flatMap(([name, value]) => ["--set", `${name}=${(value * 25.4).toFixed(6)}`]);
  const [native] = tableRows(command(["events", "--angle", "20", ...sets]));
  assert.deepEqual(await currentRow(page), native);
  assert.equal(await page.$eval('#notch-table th[data-column="front_lead"] small', (s) => s.textContent), "mm");
  assert.match(await page.$eval("#oval", (svg) => svg.textContent), /piston position, mm/);
  // The engine's default stroke is still twice the crank: the same engine, the same figures
  assert.deepEqual(await page.evaluate(() => studio.state.last.engine.figures.front), inches.front);
  // The record is as it was: the data file and the link hold its inches
  assert.deepEqual(await page.evaluate(() => ({ ab: studio.state.design.gear.ab, unit: studio.state.design.unit })), { ab: 4.25, unit: "in" });
  await page.click("#copy-link");
  const link = await page.evaluate(() => studio.copied);
  assert.match(link, /&ab=4\.250000&/);
  assert.match(link, /&admission=outside&show=mm&bore=.*&tol=0\.005&/);
  const again = await openStudio(context, link.slice(link.indexOf("#")));
  assert.equal(await again.$eval("#show", (s) => s.value), "mm");
  // The table opened from the link heads its lengths with the unit shown, as when it is chosen.
  assert.equal(await again.$eval('#notch-table th[data-column="front_lead"] small', (s) => s.textContent), "mm");
  assert.deepEqual(await currentRow(again), native);
  assert.deepEqual([...page.errors, ...again.errors], []);
  await context.close();
});

test("a length is typed as a draughtsman writes it, in the unit shown or with its own, and a malformed one is named", async () => {
  const context = await browser.createBrowserContext();
  const page = await openStudio(context);
  const gear = () => page.evaluate(() => studio.state.design.gear);
  for (const [id, typed, value] of [
    ["dim-ab", "4 1/4", 4.25], ["dim-lap", "3/32", 0.09375], ["dim-ab", "4-1/4", 4.25],
    ["dim-pn", "508mm", 20], ["dim-mh", "1 1/16in", 1.0625], ["dim-lap", "0.43", 0.43],
  ]) {
    await typeInto(page, id, typed);
    assert.equal((await gear())[id.slice(4)], value, typed);
    assert.equal(await page.$eval(`#${id}`, (i) => i.classList.contains("bad")), false, typed);
  }
  await typeInto(page, "exhaust_lap", "-1/32");
  assert.equal(await page.evaluate(() => studio.state.design.exhaust_lap), -0.03125);
  for (const typed of ["4 1/", "3//32", "1/0", "4.25 ft", ""]) {
    const before = await gear();
    await typeInto(page, "dim-ab", typed);
    assert.deepEqual(await gear(), before, typed);
    assert.equal(await page.$eval("#dim-ab", (i) => i.classList.contains("bad")), true, typed);
    assert.match(await page.$eval("#message", (p) => p.textContent), new RegExp(`^ab: '${typed.replace("/", "\\/")}' is not a length: .+`), typed);
  }
  // Shown in millimetres, a bare number is in millimetres and inches are read too
  await typeInto(page, "dim-ab", "4.25");
  await typeInto(page, "show", "mm");
  await typeInto(page, "dim-pn", "254");
  assert.equal((await gear()).pn, 10);
  await typeInto(page, "dim-pn", "20in");
  assert.equal((await gear()).pn, 20);
  assert.equal(await page.$eval("#dim-pn", (i) => i.value), "20in"); // left as typed until shown again
  // In inches and sixty-fourths, the fields say so
  await typeInto(page, "show", "fractions");
  assert.deepEqual(await page.$$eval("#dim-ab, #dim-lap, #dim-mh, #exhaust_lap", (inputs) => inputs.map((i) => i.value)),
    ["-1/32", "4 1/4", "7/16", "1 1/16"]); // in the page's order
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a record in millimetres is kept in its unit; the link names it and a bad unit is refused", async () => {
  const context = await browser.createBrowserContext();
  const metric = Object.entries(DEMO_GEAR).map(([name, value]) => `${name}=${(value * 25.4).toFixed(6)}`).join("&");
  const page = await openStudio(context, `#t=Metric&slide=-1&${metric}&w=20&unit=mm`);
  assert.deepEqual(await page.$$eval("#unit, #show", (s) => s.map((x) => x.value)), ["mm", "mm"]);
  assert.equal(await page.$eval("#dim-ab", (i) => i.value), "107.95");
  await typeInto(page, "show", "in");
  assert.equal(await page.$eval("#dim-ab", (i) => i.value), "4.25");
  await typeInto(page, "dim-ab", "4 1/2");
  assert.equal(await page.evaluate(() => studio.state.design.gear.ab), 114.3);
  await page.click("#copy-link");
  assert.match(await page.evaluate(() => studio.copied), /&ab=114\.300000&.*&unit=mm&show=in/);
  for (const [extra, said] of [["&unit=ft", /unit 'ft' is neither in nor mm/], ["&show=mm&fractions=1", /fractions of an inch while it shows millimetres/]]) {
    const bad = await openStudio(context, `#${DEMO}${extra}`);
    assert.match(await bad.$eval("#message", (p) => p.textContent), said);
  }
  assert.deepEqual(page.errors, []);
  await context.close();
});
