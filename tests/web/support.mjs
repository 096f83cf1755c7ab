// What the browser tests share: a local server for the built page, headless Chromium, the page's
// figures and keys, PNG files, and headless runs of the native program to compare with.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

import puppeteer from "puppeteer-core";

export const WIDTH = 640;
export const HEIGHT = 480;
export const TEXT_HEIGHT = 400; // the text screen, stretched over the same 4:3 area
export const TEXT_ROW = 16; // pixels a row of the text screen
const SETTLE_MS = 10000;

export function tempFolder(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// ---- the page served on the loopback address, as any static server would ----

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".css": "text/css",
  ".wasm": "application/wasm",
};

export async function serve(root) {
  const server = http.createServer((request, response) => {
    const wanted = new URL(request.url, "http://127.0.0.1").pathname;
    const file = path.join(root, path.normalize(wanted === "/" ? "/index.html" : wanted));
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
      response.end(body);
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

// ---- the browser ----

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  return null;
}

export async function launch(executablePath, profile) {
  const args = [
    "--headless",
    "--disable-gpu",
    "--disable-background-networking",
    "--disable-component-update",
    "--no-first-run",
    "--disable-sync",
  ];
  // Chromium will not start as root with its sandbox; the project's users are not root.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath, headless: true, userDataDir: profile, args });
}

// A page of its own, with storage of its own, at a size where the screen stands at 1:1.
export async function openPage(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(String(error)));
  await page.setViewport({ width: 1200, height: 900 });
  await page.goto(url);
  await settled(page, 0);
  return { context, page };
}

export const figures = (page) =>
  page.evaluate(() => ({
    waits: marvanePage.waits,
    blocked: marvanePage.blocked,
    presents: marvanePage.presents,
    exitStatus: marvanePage.exitStatus,
  }));

// Until the program waits for a key again after `waits` waits, or has ended.
export async function settled(page, waits) {
  await page.waitForFunction(
    (before) =>
      window.marvanePage &&
      ((marvanePage.waits > before && marvanePage.blocked) || marvanePage.exitStatus !== null),
    { timeout: SETTLE_MS, polling: "raf" },
    waits,
  );
}

// The keys as a person types them: characters, "\n" for RETURN, "\b" for BACKSPACE.
export function keysOf(text) {
  return [...text].map((c) => (c === "\n" ? "Enter" : c === "\b" ? "Backspace" : c));
}

// One real key event at a time, each when the program has taken the one before and waits again;
// at each wait before a key (and after the last) the screen is handed to check(index).
export async function typeKeys(page, keys, check = async () => {}) {
  for (let i = 0; i < keys.length; ++i) {
    await check(i);
    const { waits } = await figures(page);
    await page.keyboard.press(keys[i]);
    await settled(page, waits);
  }
  await check(keys.length);
}

export async function canvasPixels(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return btoa(text);
  });
  const [width, height] = await page.$eval("#screen", (canvas) => [canvas.width, canvas.height]);
  return { width, height, channels: 4, data: Buffer.from(base64, "base64") };
}

export async function statusText(page, selector = "#status") {
  return page.$eval(selector, (element) => element.textContent);
}

// ---- PNG files: the native shots, and the canvas where it differs from one ----

const PNG_SIGNATURE = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

export function readPng(file) {
  const bytes = fs.readFileSync(file);
  if (!bytes.subarray(0, 8).equals(PNG_SIGNATURE)) throw new Error(`${file} is not a PNG file`);
  let width = 0, height = 0, channels = 0;
  const compressed = [];
  for (let at = 8; at < bytes.length; ) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = body.subarray(8, 13);
      if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6))
        throw new Error(`${file}: only 8-bit RGB or RGBA, not interlaced, is read here`);
      channels = colour === 2 ? 3 : 4;
    } else if (type === "IDAT") {
      compressed.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const stride = width * channels;
  const data = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? data[y * stride + x - channels] : 0;
      const b = y > 0 ? data[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? data[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      data[y * stride + x] = (line[x] + predicted) & 255;
    }
  }
  return { width, height, channels, data };
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, "latin1");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, crc]);
}

export function writePng(file, image) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(image.width, 0);
  header.writeUInt32BE(image.height, 4);
  header.set([8, image.channels === 3 ? 2 : 6, 0, 0, 0], 8);
  const stride = image.width * image.channels;
  const raw = Buffer.alloc((stride + 1) * image.height);
  for (let y = 0; y < image.height; ++y)
    image.data.copy(raw, y * (stride + 1) + 1, y * stride, (y + 1) * stride);
  fs.writeFileSync(
    file,
    Buffer.concat([PNG_SIGNATURE, chunk("IHDR", header), chunk("IDAT", zlib.deflateSync(raw)), chunk("IEND", Buffer.alloc(0))]),
  );
}

// Where the canvas differs from a native shot: "" when they are the same pixel for pixel, but for
// the canvas rows in `skip` ([first, last)). The canvas holds the text screen as 640 x 400, the
// graphics screen as 640 x 480, as the shots do.
export function pictureDifference(canvas, shot, skip = [0, 0]) {
  if (shot.width !== WIDTH || (shot.height !== HEIGHT && shot.height !== TEXT_HEIGHT))
    return `the shot is ${shot.width} x ${shot.height}`;
  if (canvas.width !== shot.width || canvas.height !== shot.height)
    return `the canvas is ${canvas.width} x ${canvas.height}, the shot ${shot.width} x ${shot.height}`;
  let differing = 0, first = "";
  for (let y = 0; y < canvas.height; ++y) {
    if (y >= skip[0] && y < skip[1]) continue;
    for (let x = 0; x < WIDTH; ++x) {
      const k = (y * WIDTH + x) * 4;
      const seen = [canvas.data[k], canvas.data[k + 1], canvas.data[k + 2]];
      const wanted = [...shot.data.subarray((y * WIDTH + x) * shot.channels, (y * WIDTH + x) * shot.channels + 3)];
      if (seen.some((v, i) => v !== wanted[i])) {
        if (!first) first = ` first at (${x}, ${y}): ${seen} instead of ${wanted}`;
        ++differing;
      }
    }
  }
  return differing ? `${differing} pixels differ;${first}` : "";
}

// ---- the native program, run headless with the same keys ----

// The keys as a key script, with a shot named s0, s1, ... at every wait before a key and after
// the last.
export function keyScript(keys) {
  const named = { Enter: "\n", Backspace: "{BKSP}", "{": "{{" };
  return keys.map((key, i) => `{SHOT s${i}}` + (named[key] ?? key)).join("") + `{SHOT s${keys.length}}`;
}

// Runs the native program in folder (made if need be) with the keys; returns its exit status,
// its shots in order and its data file afterwards (null when there is none).
export function runNative(binary, folder, keys, extraArgs = []) {
  fs.mkdirSync(folder, { recursive: true });
  const scratch = tempFolder("marvane-native-");
  const script = path.join(scratch, "keys");
  fs.writeFileSync(script, keyScript(keys));
  const shots = path.join(scratch, "shots");
  const run = spawnSync(binary, ["--headless", "--keys", script, "--shots", shots, ...extraArgs], {
    cwd: folder,
    encoding: "latin1",
    timeout: 60000,
  });
  const pictures = [];
  for (let i = 0; fs.existsSync(path.join(shots, `s${i}.png`)); ++i) pictures.push(readPng(path.join(shots, `s${i}.png`)));
  fs.rmSync(scratch, { recursive: true, force: true });
  const data = path.join(folder, "mardata");
  return {
    status: run.status,
    stderr: run.stderr,
    shots: pictures,
    dataFile: fs.existsSync(data) ? fs.readFileSync(data) : null,
  };
}

// Types the keys into the page and checks the canvas against the native run's shot at every
// wait (skip: rows to pass over, by wait); a differing canvas is kept as NAME-i.out.png in folder.
export async function typeAndCompare(page, keys, native, folder, name, skip = {}) {
  const differences = [];
  await typeKeys(page, keys, async (i) => {
    if (i >= native.shots.length) {
      // Where the native run ended, so must the page have.
      if ((await figures(page)).exitStatus === null) differences.push(`wait ${i}: the native run had ended here`);
      return;
    }
    const canvas = await canvasPixels(page);
    const difference = pictureDifference(canvas, native.shots[i], skip[i]);
    if (difference) {
      writePng(path.join(folder, `${name}-${i}.out.png`), canvas);
      differences.push(`wait ${i} (before key ${JSON.stringify(keys[i] ?? "none")}): ${difference}`);
    }
  });
  return differences;
}

// The page's download of the data file, as the browser saves it.
export async function download(page, context, folder) {
  fs.mkdirSync(folder, { recursive: true });
  const session = await page.browser().target().createCDPSession();
  await session.send("Browser.setDownloadBehavior", {
    behavior: "allow",
    downloadPath: folder,
    browserContextId: context.id,
  });
  await page.click("#download");
  const file = path.join(folder, "mardata");
  for (const start = Date.now(); Date.now() - start < SETTLE_MS; ) {
    if (fs.existsSync(file)) return fs.readFileSync(file);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`no download in ${folder}: ${await statusText(page)}`);
}

// Uploads the file through the page's control and returns what the page says about it. Where the
// page asks before it replaces the gears kept, the answer is `answer` ("yes" or "no") and the
// question goes to asked(text).
export async function upload(page, file, answer = "yes", asked = () => {}) {
  const before = await statusText(page);
  const input = await page.$("#upload");
  await input.uploadFile(file);
  await page.waitForFunction(
    (old) =>
      document.getElementById("status").textContent !== old || !document.getElementById("replace").hidden,
    { timeout: SETTLE_MS },
    before,
  );
  if (await page.$eval("#replace", (box) => !box.hidden)) {
    asked(await statusText(page, "#replace-text"));
    await page.click(answer === "yes" ? "#replace-yes" : "#replace-no");
    await page.waitForFunction((old) => document.getElementById("status").textContent !== old, { timeout: SETTLE_MS }, before);
  }
  return statusText(page);
}

export async function reload(page) {
  await page.evaluate(() => marvanePage.storageSettled());
  await page.reload();
  await settled(page, 0);
}

export function sizeOf(file) {
  return fs.statSync(file).size;
}
