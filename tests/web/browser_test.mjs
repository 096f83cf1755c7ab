// The web version in headless Chromium with real key events, judged against headless runs of
// the native program with the same keys: the screens pixel for pixel, the moving picture's pace,
// the endings, and the data file kept in the browser, downloaded and uploaded.
// Usage: node browser_test.mjs SITE_FOLDER NATIVE_PROGRAM
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";

import * as web from "./support.mjs";

const [site, binary] = process.argv.slice(2).map((p) => path.resolve(p));
const START = "xx"; // the title, then the "cannot open file" message, each take a key
// The editor's pass on the demonstration gear with RETURN for every field, on past the swing
// warning.
const RETURN_PASS = "Y" + "\n".repeat(8) + "Y" + "\n".repeat(11);
const SAVE_AS_RENAMED = START + RETURN_PASS + "NYrenamed\n";

let server, browser, work;

before(async () => {
  work = web.tempFolder("marvane-web-");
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

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The demonstration gear as the data file holds it, under each of the titles.
function gearRecords(titles) {
  const saved = web.runNative(binary, fs.mkdtempSync(path.join(work, "records-")), web.keysOf(SAVE_AS_RENAMED));
  assert.ok(saved.dataFile, saved.stderr);
  const record = saved.dataFile.toString("latin1");
  assert.ok(record.startsWith("renamed\n"), record);
  return Buffer.from(titles.map((title) => title + record.slice("renamed".length)).join(""), "latin1");
}

test("the page shows the title within a second from a local server", async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(server.url);
  await web.settled(page, 0);
  const shownMs = await page.evaluate(() => marvanePage.firstPresentMs);
  console.log(
    `# title shown ${shownMs.toFixed(0)} ms after the page was opened; ` +
      `marvane.wasm ${web.sizeOf(path.join(site, "marvane.wasm"))} bytes, ` +
      `marvane.js ${web.sizeOf(path.join(site, "marvane.js"))} bytes`,
  );
  assert.ok(shownMs < 1000, `${shownMs} ms`);
  await context.close();
});

test("the sweeps give the native build's digest, bit for bit", async () => {
  // The digest every native path is pinned to, as the model's header holds it.
  const header = fs.readFileSync(new URL("../../src/gear/sweep_digest.h", import.meta.url), "utf8");
  const pinned = header.match(/kReferenceSweepsDigest = 0x([0-9a-f]+)u;/)[1].padStart(16, "0");
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(server.url);
  await web.settled(page, 0);
  const digest = await page.evaluate(() =>
    [1, 0].map((half) => (Module._marvane_web_sweep_digest(half) >>> 0).toString(16).padStart(8, "0")).join(""),
  );
  assert.equal(digest, pinned);
  await context.close();
});

test("the screens from the title to the ovals at 20 and -20 are the native ones", async () => {
  const keys = web.keysOf(START + "NO20\n-20\n");
  const native = web.runNative(binary, path.join(work, "ovals"), keys);
  assert.equal(native.shots.length, keys.length + 1, native.stderr);
  const { context, page } = await web.openPage(browser, server.url);
  assert.deepEqual(await web.typeAndCompare(page, keys, native, work, "ovals"), []);

  // 99 ends the angles and a key the program; the page offers a new run, from the title
  await web.typeKeys(page, web.keysOf("99\nq"));
  assert.equal((await web.figures(page)).exitStatus, 0);
  assert.equal(await web.statusText(page, "#ended-text"), "The program has ended.");
  assert.equal(await web.statusText(page, "#ended-status"), "exit status 0");
  assert.equal(await web.statusText(page, "#again"), "Start again");
  const { waits } = await web.figures(page);
  await page.click("#again");
  await web.settled(page, waits);
  assert.equal(web.pictureDifference(await web.canvasPixels(page), native.shots[0]), "");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("the moving picture runs at 20 ms a frame and stops at a key", async () => {
  const keys = web.keysOf(START + "NM20\n");
  const { context, page } = await web.openPage(browser, server.url);
  await web.typeKeys(page, keys.slice(0, -1));
  const { waits } = await web.figures(page);
  await page.keyboard.press(keys.at(-1)); // the picture runs, polling for a key
  await sleep(300);
  const frames = await page.evaluate(async () => {
    const from = marvanePage.presentTimes.length;
    await new Promise((resolve) => setTimeout(resolve, 1000));
    return marvanePage.presentTimes.slice(from);
  });
  // A frame shown late is followed by a shorter one: each pause keeps its 20 ms from its call
  const gaps = frames.slice(1).map((t, i) => t - frames[i]).sort((a, b) => a - b);
  const meanMs = (frames.at(-1) - frames[0]) / gaps.length;
  const medianMs = gaps[gaps.length >> 1];
  console.log(
    `# moving picture: ${frames.length} frames in 1 s, ${meanMs.toFixed(2)} ms a frame on average, ` +
      `median ${medianMs.toFixed(2)} ms`,
  );
  assert.ok(meanMs >= 19.5 && meanMs <= 25, `${meanMs} ms a frame on average`);
  assert.ok(medianMs >= 19 && medianMs <= 22, `${medianMs} ms a frame in the middle`);
  assert.equal((await web.figures(page)).waits, waits, "the picture waited for a key");

  await page.keyboard.press("7");
  await web.settled(page, waits); // the slide-angle field waits for its number
  const { presents } = await web.figures(page);
  await sleep(300);
  assert.equal((await web.figures(page)).presents, presents, "frames went on after the key");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("without graphics the program ends with its message and status 1, shown on the page", async () => {
  const keys = web.keysOf("xxx");
  const native = web.runNative(binary, path.join(work, "no-graphics"), keys, ["--no-graphics"]);
  assert.equal(native.status, 1, native.stderr);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(server.url + "?no-graphics");
  await web.settled(page, 0);
  // The message is the native one but for the name of the switch, "?no-graphics" in the page's
  // address for "--no-graphics", at the start of the fourth text row
  const switchRow = [3 * web.TEXT_ROW, 4 * web.TEXT_ROW];
  assert.deepEqual(await web.typeAndCompare(page, keys, native, work, "no-graphics", { 2: switchRow }), []);
  assert.equal((await web.figures(page)).exitStatus, 1);
  assert.equal(await web.statusText(page, "#ended-status"), "exit status 1");
  await context.close();
});

test("the screen fills the browser's window at 4:3 beside the guide to the keys", async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  for (const [width, height, screen] of [
    [1366, 768, [960, 720]],
    [1920, 1080, [1280, 960]],
  ]) {
    await page.setViewport({ width, height });
    await page.goto(server.url);
    await web.settled(page, 0);
    const box = await page.$eval("#screen", (canvas) => {
      const r = canvas.getBoundingClientRect();
      return [r.left, r.top, r.width, r.height];
    });
    const guide = await page.$eval("#guide", (element) => element.getBoundingClientRect().left);
    assert.deepEqual(box.slice(2), screen, `${width} x ${height}`);
    assert.ok(box[1] + box[3] <= height && box[0] + box[2] <= width, `${width} x ${height}: ${box}`);
    assert.ok(guide >= box[0] + box[2], `${width} x ${height}: the guide at ${guide} is not beside the screen`);
    // The title is a text screen: stretched over the same area, as the window shows it
    assert.deepEqual(await page.$eval("#screen", (c) => [c.width, c.height]), [640, 400]);
  }
  await context.close();
});

test("a gear saved in the editor is there after a reload, and downloads as the file's bytes", async () => {
  const folder = path.join(work, "saved");
  const keys = web.keysOf(SAVE_AS_RENAMED);
  const native = web.runNative(binary, folder, keys);
  assert.ok(native.dataFile, native.stderr);
  const { context, page } = await web.openPage(browser, server.url);
  await web.typeKeys(page, keys);
  await page.evaluate(() => marvanePage.storageSettled());
  const bytes = native.dataFile.length;
  assert.match(await web.statusText(page), new RegExp(`^The data file is kept in this browser: ${bytes} bytes, written `));
  await web.reload(page);
  assert.equal(await web.statusText(page), `The data file kept in this browser is read back: ${bytes} bytes.`);

  // The next run loads the one gear of the file and analyses it under its new title
  const next = web.keysOf("xNO20\n");
  const nativeNext = web.runNative(binary, folder, next);
  assert.deepEqual(await web.typeAndCompare(page, next, nativeNext, work, "saved"), []);
  assert.deepEqual(await web.download(page, context, path.join(work, "saved-download")), native.dataFile);
  await context.close();
});

test("a gear deleted from the file menu stays deleted; a damaged or impossible upload leaves the file as it was", async () => {
  const three = gearRecords(["first", "second", "third"]);
  const folder = path.join(work, "deleted");
  fs.mkdirSync(folder);
  fs.writeFileSync(path.join(folder, "mardata"), three);
  const upload = path.join(work, "three-gears");
  fs.writeFileSync(upload, three);
  const keys = web.keysOf("x2\nD1\nL"); // delete the second, load the first
  const native = web.runNative(binary, folder, keys);
  assert.ok(native.dataFile && !native.dataFile.equals(three), native.stderr);

  const { context, page } = await web.openPage(browser, server.url);
  assert.match(await web.upload(page, upload), /is the data file now \(3 gear records\)/);
  assert.deepEqual(await web.download(page, context, path.join(work, "uploaded")), three);
  assert.deepEqual(await web.typeAndCompare(page, keys, native, work, "deleted"), []);
  await web.reload(page);
  const nativeNext = web.runNative(binary, folder, web.keysOf("x"));
  assert.deepEqual(await web.typeAndCompare(page, web.keysOf("x"), nativeNext, work, "deleted-next"), []);
  assert.deepEqual(await web.download(page, context, path.join(work, "after-delete")), native.dataFile);

  // An upload over the gears kept asks first, naming both counts; kept, the file stays
  let question = "";
  assert.match(
    await web.upload(page, upload, "no", (text) => (question = text)),
    /^three-gears was not taken\. The data file is kept as it was \(2 gears\)\.$/,
  );
  assert.match(question, /holds 2 gears; three-gears holds 3 gears\. Replace the 2 gears with the 3 gears/);
  assert.deepEqual(await web.download(page, context, path.join(work, "kept")), native.dataFile);

  // A second record whose cb is not a number: refused by name, and the file stays
  const damaged = path.join(work, "damaged");
  const good = gearRecords(["good"]).toString("latin1");
  const lines = good.split("\n");
  lines[3] = "abc";
  fs.writeFileSync(damaged, good + lines.join("\n"));
  assert.match(
    await web.upload(page, damaged),
    /^damaged was not taken: record 2, line 25: the cb "abc" is not a number\. The data file is kept as it was\.$/,
  );
  // A record that reads but holds a value the editor refuses: refused with the editor's reason
  const extreme = path.join(work, "extreme");
  const pnLine = 9; // title, slide, ab cb fe lap pw aq de, then pn
  lines[pnLine] = "1e155";
  lines[3] = good.split("\n")[3];
  fs.writeFileSync(extreme, lines.join("\n"));
  assert.match(
    await web.upload(page, extreme),
    /^extreme was not taken: record 1, line 10: pn 1e\+155 is out of range\. The data file is kept as it was\.$/,
  );
  await web.reload(page);
  assert.deepEqual(await web.download(page, context, path.join(work, "after-damaged")), native.dataFile);
  assert.deepEqual(page.errors, []);
  await context.close();
});
