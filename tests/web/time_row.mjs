// One row of the analysis timed in headless Chromium (the row timing built by make web), its
// figures and the digest of its sweeps printed as the page gives them on its console; with
// --profile, Chromium's CPU profile of the page written to FILE as well (open it in the DevTools'
// Performance panel; make web links the row timing with its functions' names).
// Usage: node time_row.mjs ROW_TIMING_FOLDER [vector|fallback] [--profile FILE]
import fs from "node:fs";
import path from "node:path";

import * as web from "./support.mjs";

const args = process.argv.slice(2);
const profileAt = args.indexOf("--profile");
const profileFile = profileAt >= 0 ? args.splice(profileAt, 2)[1] : undefined;
if (profileAt >= 0 && !profileFile) {
  console.error("time_row.mjs: --profile needs a file to write the profile to");
  process.exit(2);
}
const folder = path.resolve(args[0]);
const sweepPath = args[1] ?? "vector";
const work = web.tempFolder("marvane-row-");
const server = await web.serve(folder);
const browser = await web.launch(web.findChromium(), path.join(work, "profile"));
let timer;
try {
  const page = await browser.newPage();
  const session = profileFile ? await page.createCDPSession() : undefined;
  if (session) {
    await session.send("Profiler.enable");
    // A sample every 100 us rather than every millisecond: a row takes a few microseconds.
    await session.send("Profiler.setSamplingInterval", { interval: 100 });
    await session.send("Profiler.start");
  }
  const lines = [];
  const digest = new Promise((resolve, reject) => {
    page.on("console", (message) => {
      // The program's own lines; not the browser's about a missing icon.
      if (message.type() === "log") lines.push(message.text());
      if (message.text().startsWith("digest")) resolve();
    });
    page.on("pageerror", (error) => reject(error));
    timer = setTimeout(() => reject(new Error("no digest within 60 s")), 60000);
  });
  await page.goto(`${server.url}?${sweepPath}`);
  await digest;
  for (const line of lines) console.log(line);
  if (session) {
    const { profile } = await session.send("Profiler.stop");
    fs.writeFileSync(profileFile, JSON.stringify(profile));
    console.log(`profile in ${profileFile}`);
  }
} finally {
  clearTimeout(timer);
  await browser.close();
  server.close();
}
