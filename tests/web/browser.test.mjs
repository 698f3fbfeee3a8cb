// The browser build in Debian's Chromium, headless with software WebGL: the page loads and draws,
// the game runs frame after frame, and the page's state can be read through its debug hook.
// Usage: node browser.test.mjs <site folder>   (exit 0 when every check passes)
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.argv[2] || path.join(here, '../../build/web/site'));
const browserPath = process.env.HR_CHROMIUM || '/usr/bin/chromium';

function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [path.join(here, '../../scripts/serve-static.mjs'), site, '0'],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    server.once('exit', (code) => reject(new Error(`the static server stopped (exit ${code})`)));
    server.stdout.once('data', (d) => resolve({ server, url: String(d).trim() }));
  });
}

const failures = [];
function check(name, ok, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  if (!ok) failures.push(name);
}

const { server, url } = await serve();
const browser = await chromium.launch({
  executablePath: browserPath, headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
});
try {
  const context = await browser.newContext({ viewport: { width: 360, height: 640 }, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error' && !/favicon/.test(m.location().url)) errors.push(m.text()); });

  await page.goto(url);
  await page.waitForFunction(() => window.holdrunFirstFrameMs !== undefined, null, { timeout: 20000 });
  // Timing is measured by scripts/measure-web, not judged here: a loaded machine would fail it.
  const firstFrame = await page.evaluate(() => window.holdrunFirstFrameMs);
  console.log(`info first frame ${Math.round(firstFrame)} ms from navigation`);
  check('no page errors', errors.length === 0, errors.join(' | '));

  const dump = await page.evaluate(() => window.holdrunDump());
  check('the first scene of the build list runs', typeof dump.scene === 'string' && dump.scene.length > 0, dump.scene);
  await page.waitForTimeout(500);
  const later = await page.evaluate(() => window.holdrunDump());
  check('frames advance the game clock', later.time > dump.time, `${dump.time} → ${later.time}`);

  // The canvas shows a picture: its pixels are not all one colour.
  const shot = await page.screenshot();
  const distinct = await page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width, c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4 * 97) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return seen.size;
  }, shot.toString('base64'));
  check('the canvas is drawn', distinct > 8, `${distinct} distinct colours sampled`);
} finally {
  await browser.close();
  server.kill();
}
if (failures.length) {
  console.error(`${failures.length} browser check(s) failed: ${failures.join(', ')}`);
  process.exit(1);
}
