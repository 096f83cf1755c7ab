// The design studio in headless Chromium, judged against the native commands: the notch table's
// current row, a gear opened by link, the figures of merit as the slider of a dimension is
// dragged, a gear that cannot be placed, the link's round trip, saving into the data file the
// classic page shares, and the notch table's CSV.
// Usage: node studio_test.mjs SITE_FOLDER NATIVE_PROGRAM
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";

import * as web from "./support.mjs";

const [site, binary] = process.argv.slice(2).map((p) => path.resolve(p));
let server, browser, work, empty;

before(async () => {
  work = web.tempFolder("marvane-studio-");
  empty = path.join(work, "no-data-file");
  fs.mkdirSync(empty);
  server = await web.serve(site);
  browser = await web.launch(web.findChromium(), path.join(work, "profile"));
});

after(async () => {
  await browser?.close();
  server?.close();
  const kept = fs.readdirSync(work).filter((name) => name.endsWith(".out.png"));
  if (kept.length) console.log(`# screens that differ are kept in ${work}: ${kept.join(" ")}`);
  else fs.rmSync(work, { recursive: true, force: true });
});

// A command of the native program in a folder without a data file: the demonstration gear.
function command(args) {
  const run = spawnSync(binary, args, { cwd: empty, encoding: "utf8", timeout: 60000 });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout;
}

// The figures of each data line of `marvane events`' table, as texts.
// The rows of the events command's table, after its line on the gear and its three heading lines.
function tableRows(text) {
  return text.trimEnd().split("\n").slice(4).map((line) => line.trim().split(/\s+/));
}

async function openStudio(context, fragment = "") {
  const page = await context.newPage();
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(String(error)));
  await page.setViewport({ width: 1366, height: 768 });
  await page.goto(server.url + "studio.html" + fragment);
  await page.waitForFunction(() => window.studio && studio.ready, { timeout: 20000 });
  return page;
}

const pageRows = (page) =>
  page.$$eval("#notch-table tbody tr", (rows) => rows.map((tr) => [...tr.cells].map((td) => td.textContent)));
const currentRow = (page) =>
  page.$eval('#notch-table tr[aria-current="true"]', (tr) => [...tr.cells].map((td) => td.textContent));
const message = (page) => page.$eval("#message", (p) => p.textContent);
const merit = (page) => page.$$eval("#merit .figure b", (bs) => bs.map((b) => b.textContent));

async function typeInto(page, id, value) {
  await page.$eval(`#${id}`, (input, v) => {
    input.value = v;
    input.dispatchEvent(new Event("input", { bubbles: true }));
  }, String(value));
}

// The data file's bytes in the browser's storage, as the classic page keeps them.
const storedFile = (page) =>
  page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open("marvane", 1);
    open.onupgradeneeded = () => open.result.createObjectStore("files");
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction("files").objectStore("files").get("mardata");
      get.onsuccess = () => { resolve(get.result ? [...get.result] : null); open.result.close(); };
      get.onerror = () => reject(get.error);
    };
  }));

test("at slide angle 20 the current row is the events command's, column by column", async () => {
  const context = await browser.createBrowserContext();
  const page = await openStudio(context);
  await typeInto(page, "w", 20);
  const [native] = tableRows(command(["events", "--angle", "20"]));
  assert.deepEqual(await currentRow(page), native);
  // The cells carry the CSV's column names, without the unit each ends in there
  const csvNames = command(["events", "--angle", "20", "--format", "csv"]).split("\n")[0].split(",").slice(0, -1)
    .map((name) => name.replace(/_(in|pct)$/, "").replace(/^slide_angle_deg$/, "slide_angle"));
  const columns = await page.$eval('#notch-table tr[aria-current="true"]', (tr) => [...tr.cells].map((td) => td.dataset.column));
  assert.deepEqual(columns, csvNames);
  assert.equal((await page.$$('#notch-table tr[aria-current="true"]')).length, 1);
  // A click on a row moves the reverser to its notch
  const rows = await page.$$("#notch-table tbody tr");
  await rows[2].click();
  assert.equal(await page.$eval("#w", (input) => input.value), "-20");
  assert.deepEqual(await currentRow(page), tableRows(command(["events", "--angle", "-20"]))[0]);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a gear opened by link is the same gear as --set gives, forward and back", async () => {
  const sets = { pn: "21.500000", jt: "22.250000", aq: "8.400000" };
  const gear = { ab: 4.25, cb: 40, fe: 10.056, lap: 0.43, pw: 0.56, aq: 8.5, de: 8.014, pn: 20, at: 7.585, dg1: 8.014,
    gg1: 2, gh: 10.056, mh: 1.136, mn: 0, rs: 20, cd: 10, as: 9.585, fs: 38, jt: 22 };
  const fields = Object.entries(gear).map(([name, value]) => `${name}=${sets[name] || value.toFixed(6)}`);
  const fragment = `#t=Linked&slide=-1&${fields.join("&")}&w=-15.000000&crank=30&angles=-25:25:5&exhaust_lap=0.000000&admission=outside`;
  const context = await browser.createBrowserContext();
  const page = await openStudio(context, fragment);
  const native = tableRows(command(["events", "--angles", "-25:25:5", ...Object.entries(sets).flatMap(([n, v]) => ["--set", `${n}=${v}`])]));
  assert.deepEqual(await pageRows(page), native);
  assert.deepEqual(await currentRow(page), native[2]); // -15 degrees, backward
  // Opening the link saved nothing
  assert.equal(await storedFile(page), null);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("dragging the valve rod's slider gives the figures of merit of marvane study", async () => {
  const context = await browser.createBrowserContext();
  const page = await openStudio(context);
  const before = await merit(page);
  const slider = await page.$("#dim-pn-slider");
  const box = await slider.boundingBox();
  // The thumb stands in the middle of a slider that spans a quarter of the value either way
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  for (let dx = 4; dx <= 24; dx += 4) await page.mouse.move(box.x + box.width / 2 + dx, box.y + box.height / 2);
  await page.mouse.up();
  const pn = await page.evaluate(() => studio.state.design.gear.pn);
  assert.ok(pn > 20, `pn ${pn}`);
  const study = command(["study", "--vary", `pn=${pn}:${pn}:1`]).trimEnd().split("\n");
  const figures = study[2].trim().split(/\s+/).slice(1);
  const after = await merit(page);
  assert.deepEqual(after, figures);
  assert.notDeepEqual(after, before);
  assert.equal(await page.$eval("#dim-pn", (input) => Number(input.value)), Number(Number(pn).toFixed(6)));
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a dimension that cannot be placed keeps the last picture and says why, with no NaN", async () => {
  const context = await browser.createBrowserContext();
  const page = await openStudio(context);
  await typeInto(page, "dim-as", 9);
  const picture = await page.$eval("#gear", (svg) => svg.innerHTML);
  const rows = await pageRows(page);
  const figures = await merit(page);
  await typeInto(page, "dim-as", 2);
  const said = await message(page);
  assert.match(said, /cannot be placed at slide angle 20° at crank angle -?\d+°: valve rod too short/);
  assert.equal(await page.$eval("#gear", (svg) => svg.innerHTML), picture);
  assert.deepEqual(await pageRows(page), rows);
  assert.deepEqual(await merit(page), figures);
  // A length of 0 that the gear divides by is named too
  await typeInto(page, "dim-pn", 0);
  assert.match(await message(page), /pn must not be 0/);
  const everything = await page.evaluate(() => document.body.innerHTML + document.body.innerText);
  assert.doesNotMatch(everything, /NaN|Infinity/);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("the link goes round exactly to six decimals; a bad one names its field and stores nothing", async () => {
  const context = await browser.createBrowserContext();
  const page = await openStudio(context);
  await typeInto(page, "dim-pn", "20.123457");
  await typeInto(page, "dim-jt", "21.987654");
  await typeInto(page, "w", "17.5");
  await typeInto(page, "crank", "45");
  await typeInto(page, "exhaust_lap", "-0.031");
  await page.click("#copy-link");
  const link = await (await page.waitForFunction(() => studio.copied)).jsonValue();
  assert.match(link, /#t=Marvane_demo&slide=-1&ab=4\.250000&.*pn=20\.123457.*&jt=21\.987654&w=17\.500000&crank=45&angles=-25:25:2\.5&exhaust_lap=-0\.031000&admission=outside$/);
  const again = await openStudio(context, link.slice(link.indexOf("#")));
  await again.click("#copy-link");
  assert.equal(await (await again.waitForFunction(() => studio.copied)).jsonValue(), link);
  assert.deepEqual(await pageRows(again), await pageRows(page));

  // A gear saved first, so that there is a stored file to leave alone
  await typeInto(again, "save-title", "Kept_one");
  await again.click("#save");
  await again.waitForFunction(() => /Saved as Kept_one/.test(document.getElementById("message").textContent));
  const stored = await storedFile(again);
  for (const [fragment, named] of [
    ["#t=Bad&slide=-1&ab=abc", /ab 'abc' is not a number/],
    [link.slice(link.indexOf("#")).replace("pn=20.123457", "pn=1e"), /pn '1e' is not a number/],
    [link.slice(link.indexOf("#")).replace("&crank=45", "&crank=45&colour=red"), /colour \(value 'red'\)/],
    [link.slice(link.indexOf("#")).replace("angles=-25:25:2.5", "angles=-25:25:-2.5"), /angles '-25:25:-2.5'.*leads away/],
  ]) {
    const bad = await openStudio(context, fragment);
    assert.match(await message(bad), named);
    assert.match(await message(bad), /Nothing was changed/);
    assert.deepEqual(await storedFile(bad), stored);
    assert.deepEqual(bad.errors, []);
    await bad.close();
  }
  await context.close();
});

test("a saved gear is there after a reload and in the classic page's file menu", async () => {
  const context = await browser.createBrowserContext();
  const page = await openStudio(context);
  await typeInto(page, "dim-pn", "21");
  await typeInto(page, "save-title", "Studio_pn21");
  await page.click("#save");
  await page.waitForFunction(() => /Saved as Studio_pn21/.test(document.getElementById("message").textContent));
  // A title in use is refused and the file stays as it is
  const stored = await storedFile(page);
  await page.click("#save");
  await page.waitForFunction(() => /Not saved: .*in the data file already/.test(document.getElementById("message").textContent));
  assert.deepEqual(await storedFile(page), stored);

  await page.reload();
  await page.waitForFunction(() => window.studio && studio.ready);
  const titles = await page.$$eval("#open-gear option", (options) => options.map((o) => o.textContent));
  assert.ok(titles.includes("Studio_pn21"), titles.join(", "));
  await page.select("#open-gear", String(titles.indexOf("Studio_pn21") - 2));
  assert.equal(await page.$eval("#dim-pn", (input) => input.value), "21");
  // The file is the one the native program writes when it saves the same gear
  const folder = path.join(work, "saved");
  fs.mkdirSync(folder);
  // (a search of one evaluation, the start's, saves the start)
  const saved = spawnSync(binary, ["optimise", "--set", "pn=21", "--vary", "pn=20.9:21.1", "--evaluations", "1", "--save", "Studio_pn21"],
    { cwd: folder, encoding: "utf8" });
  assert.equal(saved.status, 0, saved.stderr);
  assert.deepEqual(Buffer.from(stored), fs.readFileSync(path.join(folder, "mardata")));

  // The classic page, in the same browser, lists it in its file menu as the native program does
  const native = web.runNative(binary, folder, web.keysOf("x"));
  const classic = await context.newPage();
  await classic.setViewport({ width: 1200, height: 900 });
  classic.errors = [];
  await classic.goto(server.url);
  await web.settled(classic, 0);
  assert.deepEqual(await web.typeAndCompare(classic, web.keysOf("x"), native, work, "file-menu"), []);
  await context.close();
});

test("the notch table's CSV download is the events command's CSV; the drawings are the draw command's", async () => {
  const context = await browser.createBrowserContext();
  const page = await openStudio(context);
  await typeInto(page, "exhaust_lap", "0.02");
  await page.select("#admission", "inside");
  await page.evaluate(() => {
    window.downloaded = null;
    const make = URL.createObjectURL;
    URL.createObjectURL = (blob) => { window.downloaded = blob; return make(blob); };
  });
  await page.click("#download-csv");
  const csv = await page.evaluate(() => window.downloaded.text());
  assert.equal(csv, command(["events", "--format", "csv", "--exhaust-lap", "0.02", "--admission", "inside"]));
  // and the drawings download at true size on the sheets of marvane draw
  const size = (svg) => svg.match(/<svg [^>]*width="([\d.]+)mm" height="([\d.]+)mm"/).slice(1).map(Number);
  await typeInto(page, "crank", "90");
  await page.click("#download-gear");
  const gear = await page.evaluate(() => window.downloaded.text());
  const drawn = path.join(work, "gear.svg");
  command(["draw", "gear", "--angle", "20", "--crank", "90", "--output", drawn]);
  assert.deepEqual(size(gear), size(fs.readFileSync(drawn, "utf8")));
  assert.match(gear, /Marvane_demo: slide angle 20\.0°, crank 90°/);
  assert.match(gear, /scale 1:5, lengths in inches/);
  for (const link of ["ab", "cb", "fe", "de", "gh", "mh", "pn"]) assert.match(gear, new RegExp(`data-name="${link}"`));
  await page.click("#download-oval");
  const oval = await page.evaluate(() => window.downloaded.text());
  command(["draw", "ovals", "--angle", "20", "--output", drawn]);
  assert.deepEqual(size(oval), size(fs.readFileSync(drawn, "utf8")));
  // The oval, closed, a point each crank degree
  const ovalPath = oval.split("\n").find((line) => line.startsWith('<path data-name="slide angle 20.000" d="M'));
  assert.ok(ovalPath, "no oval of slide angle 20");
  assert.equal(ovalPath.split("L").length, 360);
  assert.match(ovalPath, /Z"\/>$/);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a straight slide takes the radius that stands for one, and the curved one comes back", async () => {
  const context = await browser.createBrowserContext();
  const page = await openStudio(context);
  await page.select("#slide", "1");
  const straight = await page.evaluate(() => ({ ...studio.state.design.gear }));
  assert.equal(straight.slide, 1);
  assert.equal(straight.rs, 10000);
  assert.ok(await page.$eval("#dim-rs", (input) => input.disabled));
  const [native] = tableRows(command(["events", "--angle", "20", "--set", "slide=1", "--set", "rs=10000"]));
  assert.deepEqual(await currentRow(page), native);
  await page.select("#slide", "-1");
  assert.equal(await page.evaluate(() => studio.state.design.gear.rs), 20);
  assert.ok(await page.$eval("#dim-mn", (input) => input.disabled));
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("the reverser spans the notches the gear turns at; the crank moves the gear and nothing else", async () => {
  const context = await browser.createBrowserContext();
  const page = await openStudio(context);
  // The demonstration gear's lever cannot reach the slide at -40 degrees (marvane events says
  // so), and turns at -25
  await page.waitForFunction(() => document.getElementById("w-range").textContent !== "");
  const [lo, hi] = await page.$eval("#w-slider", (s) => [Number(s.min), Number(s.max)]);
  assert.ok(lo > -40 && lo < -25, `from ${lo}`);
  assert.ok(hi >= 25, `to ${hi}`);
  const beyond = spawnSync(binary, ["events", "--angle", String(lo - 0.2)], { cwd: empty, encoding: "utf8" });
  assert.match(beyond.stdout, /cannot be placed/);
  // Turning the crank moves the gear's joints; the oval, the table and the figures stay
  const before = await page.evaluate(() => ({
    gear: document.getElementById("gear").innerHTML, oval: document.getElementById("oval").innerHTML,
    table: document.getElementById("notch-table").innerHTML, merit: document.getElementById("merit").innerHTML,
  }));
  await page.click("#play");
  await page.waitForFunction(() => studio.state.design.crank >= 10, { polling: "raf" });
  await page.click("#play");
  const after = await page.evaluate(() => ({
    gear: document.getElementById("gear").innerHTML, oval: document.getElementById("oval").innerHTML,
    table: document.getElementById("notch-table").innerHTML, merit: document.getElementById("merit").innerHTML,
  }));
  assert.notEqual(after.gear, before.gear);
  assert.equal(after.oval, before.oval);
  assert.equal(after.table, before.table);
  assert.equal(after.merit, before.merit);
  assert.equal(await page.$eval("#play", (b) => b.textContent), "Play");
  assert.deepEqual(page.errors, []);
  await context.close();
});
