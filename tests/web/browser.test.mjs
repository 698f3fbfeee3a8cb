// The browser build in Debian's Chromium, headless with software WebGL: the page loads and draws,
// the game runs frame after frame, and the page's state can be read through its debug hook.
// Usage: node browser.test.mjs <site folder>   (exit 0 when every check passes)
import { spawn } from 'node:child_process';
import { readFile } from 'node:fs/promises';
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

  // The cross-promotion in the page: its requests go through fetch() to a promotion server (played
  // here by Playwright's routing, answering as the protocol does), the animated pictures arrive and
  // one is placed; a reply over the size cap ends the chain with nothing shown.
  // Runs until `settled` holds for the page's state and the requests so far (at most 15 s).
  const promo = async (listReply, settled) => {
    const ctx = await browser.newContext({ viewport: { width: 360, height: 640 } });
    const requests = [];
    const replies = {
      registernewappid: '1', registerappiddeviceid: '1', getisadenabledfromappid: '1',
      getcategoryidfromourappid: '"7"', getallappidsfromdeviceid: listReply,
      getimagefromappid: '"https://promo.test/pictures/skyhop.gif"', getorientationfromappid: '"Portrait"',
    };
    await ctx.route('https://promo.test/**', async (route) => {
      const address = new URL(route.request().url());
      const name = address.pathname.split('/').pop();
      requests.push({ name, query: Object.fromEntries(address.searchParams) });
      const headers = { 'Access-Control-Allow-Origin': '*' };
      if (name === 'skyhop.gif') {
        const gif = await readFile(path.join(here, '../../tools/promo-server/data/pictures/skyhop.gif'));
        return route.fulfill({ status: 200, headers, contentType: 'image/gif', body: gif });
      }
      return route.fulfill({ status: 200, headers, contentType: 'text/plain', body: replies[name] ?? '1' });
    });
    await ctx.addInitScript(() => {
      window.holdrunSettings = { scene: '/content/scenes/PromoShowcase.json', 'promo.base': 'https://promo.test/' };
    });
    const p = await ctx.newPage();
    await p.goto(url);
    await p.waitForFunction(() => window.holdrunFirstFrameMs !== undefined, null, { timeout: 20000 });
    let state;
    let buttons;
    for (let waited = 0; ; waited += 250) {
      state = await p.evaluate(() => window.holdrunDump());
      buttons = state.objects.filter((o) => o.components.some((c) => c.type === 'AppPromoButton'))
        .map((o) => o.components.find((c) => c.type === 'AppPromoButton').fields);
      if (settled(state, requests) || waited >= 15000) break;
      await p.waitForTimeout(250);
    }
    await ctx.close();
    return { requests, buttons, placed: state.statics.AppPromoTransform.isAdReadyStatic };
  };
  const shown = await promo('["com.holdrun.skyhop"]',
                            (state, requests) => requests.some((r) => r.name === 'appidimpressioncount') &&
                              state.objects.filter((o) => o.components.some((c) => c.type === 'AppPromoButton' &&
                                                                              c.fields.isGifReady)).length === 3);
  const names = shown.requests.map((r) => r.name);
  check('promotion requests go out in the chain\'s order', names[0] === 'registernewappid' &&
        names.indexOf('getallappidsfromdeviceid') < names.indexOf('skyhop.gif'), names.join(' '));
  check('the device id travels as letters and digits',
        shown.requests.filter((r) => r.query.DeviceID).every((r) => /^[0-9A-Za-z]+$/.test(r.query.DeviceID)));
  check('the three animated pictures arrive', shown.buttons.length === 3 && shown.buttons.every((b) => b.isGifReady),
        JSON.stringify(shown.buttons.map((b) => b.isGifReady)));
  check('an advert is placed and reported', shown.placed && names.includes('appidimpressioncount'));
  // Settled a second after the third list request went out (the reply, from this machine, is long in).
  let listsSeen = 0;
  const capped = await promo('["' + 'x'.repeat(3 * 1024 * 1024) + '"]', (state, requests) => {
    const lists = requests.filter((r) => r.name === 'getallappidsfromdeviceid').length;
    listsSeen = lists === 3 ? listsSeen + 1 : 0;
    return listsSeen > 4;
  });
  check('a reply over 2 MB ends the chain', !capped.requests.some((r) => r.name === 'getimagefromappid') &&
        capped.buttons.every((b) => b.ClickedAppID === '' && !b.isGifReady), capped.requests.map((r) => r.name).join(' '));
} finally {
  await browser.close();
  server.kill();
}
if (failures.length) {
  console.error(`${failures.length} browser check(s) failed: ${failures.join(', ')}`);
  process.exit(1);
}
