// One row of the analysis timed in headless Chromium (the row timing built by make web), its
// figures and the digest of its sweeps printed as the page gives them on its console.
// Usage: node time_row.mjs ROW_TIMING_FOLDER [vector|fallback]
import path from "node:path";

import * as web from "./support.mjs";

const folder = path.resolve(process.argv[2]);
const sweepPath = process.argv[3] ?? "vector";
const work = web.tempFolder("marvane-row-");
const server = await web.serve(folder);
const browser = await web.launch(web.findChromium(), path.join(work, "profile"));
let timer;
try {
  const page = await browser.newPage();
  const lines = [];
  const digest = new Promise((resolve, reject) => {
    page.on("console", (message) => {
      lines.push(message.text());
      if (message.text().startsWith("digest")) resolve();
    });
    page.on("pageerror", (error) => reject(error));
    timer = setTimeout(() => reject(new Error("no digest within 60 s")), 60000);
  });
  await page.goto(`${server.url}?${sweepPath}`);
  await digest;
  for (const line of lines) console.log(line);
} finally {
  clearTimeout(timer);
  await browser.close();
  server.close();
}
