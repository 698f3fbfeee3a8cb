// The first frame's time from navigation in headless Chromium, over N loads: prints each and the median.
// Usage: node first-frame.mjs <site folder> [loads]
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.argv[2]);
const loads = Number(process.argv[3] || 5);
const server = spawn(process.execPath, [path.join(here, '../../scripts/serve-static.mjs'), site, '0'],
                     { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((resolve) => server.stdout.once('data', (d) => resolve(String(d).trim())));
const browser = await chromium.launch({ executablePath: process.env.HR_CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'] });
const times = [];
try {
  for (let i = 0; i < loads; ++i) {
    const context = await browser.newContext({ viewport: { width: 360, height: 640 } });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.holdrunFirstFrameMs !== undefined, null, { timeout: 30000 });
    times.push(await page.evaluate(() => window.holdrunFirstFrameMs));
    await context.close();
  }
} finally {
  await browser.close();
  server.kill();
}
times.sort((a, b) => a - b);
console.log(`first frame (ms from navigation): ${times.map(Math.round).join(', ')}; median ${Math.round(times[times.length >> 1])}`);
