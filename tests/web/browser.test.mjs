// The browser build in Debian's Chromium, headless with software WebGL: the page loads and draws,
// the game runs frame after frame, and the page's state can be read through its debug hook; the
// game is played by touch (start screen, start button, held pedal, settings), sound opens on the
// first touch, a saved setting survives a reload, and the cross-promotion runs over fetch().
// Nothing here is judged by time: waits only bound how long a state may take to appear.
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

// Polls the page's dump until `done(state)` holds or `ms` pass; the last state either way.
async function waitFor(page, done, ms) {
  let state;
  for (let waited = 0; ; waited += 100) {
    // Until the code has loaded (after a reload too) the hook cannot answer yet.
    state = await page.evaluate(() => {
      try { return window.holdrunDump(); } catch { return { objects: [], statics: {} }; }
    });
    if (done(state)) return { ok: true, state };
    if (waited >= ms) return { ok: false, state };
    await page.waitForTimeout(100);
  }
}
function race(state) {
  for (const o of state.objects || [])
    for (const c of o.components) if (c.type === 'TweenController') return c.fields;
  return undefined;
}
const pick = (f) => f && { race: f.race, currentOpp: f.currentOpp };

// Places on the 360 × 640 CSS-pixel page, from GameplayUI's layout: a 720 × 1280 reference canvas
// scaled by a half; anchors and offsets as the prefab gives them (y up from the anchor).
const layout = {
  playButton: [180, 320 + 105],       // centre anchor, (0, -210), 520 × 130
  settingsButton: [360 - 30, 30],     // top-right anchor, (-60, -60), 100 × 100
  soundSwitch: [220, 75],             // settings panel (top-right, pivot top-right, (-150, -90), 260 × 330), Sound at (0, 105)
  pedal: [180, 640 - 55 - 60],        // bottom anchor, pivot bottom, 110 up, 240 high
};
// A few pixels of the start screen away from the texts on the widgets, with the widgets' colours.
const startScreenPixels = [
  { what: 'the start button', x: 70, y: 425, want: [61, 140, 255] },        // Image [0.24, 0.55, 1]
  { what: 'the start button', x: 290, y: 405, want: [61, 140, 255] },
  { what: 'the map button', x: 16, y: 10, want: [255, 125, 186] },          // Image [1, 0.49, 0.73]
  { what: 'the settings button', x: 342, y: 48, want: [43, 43, 54] },      // Image [0.17, 0.17, 0.21]
  { what: 'the theme band', x: 36, y: 290, want: [92, 194, 255] },         // Image [0.36, 0.76, 1]
];
async function samplePixels(page, png, points) {
  const got = await page.evaluate(async ({ b64, points }) => {
    const d = await window.holdrunTestPixels(b64);
    return points.map((p) => Array.from(d.data.slice((p.y * d.width + p.x) * 4, (p.y * d.width + p.x) * 4 + 3)));
  }, { b64: png.toString('base64'), points });
  return points.map((p, i) => ({ ...p, rgb: got[i], ok: got[i].every((v, k) => Math.abs(v - p.want[k]) <= 16) }));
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
  await context.addInitScript(() => {
    // Decodes a screenshot (PNG, base64) to its pixels, for the checks below.
    window.holdrunTestPixels = async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width, c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, c.width, c.height);
    };
  });
  // The game asks the promotion server (elsewhere on the internet) for adverts; offline, those
  // requests fail at once here, as they would without a network, and the game plays on without one.
  const siteOrigin = new URL(url).origin;
  await context.route((u) => u.origin !== siteOrigin, (route) => route.abort('internetdisconnected'));
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() !== 'error' || /favicon/.test(m.location().url)) return;
    const from = m.location().url;
    const offsite = from && !from.startsWith(siteOrigin);
    if (offsite && /^Failed to load resource/.test(m.text())) return;  // the refused requests above
    errors.push(m.text());
  });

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
  const shot = await page.screenshot({ scale: 'css' });
  const distinct = await page.evaluate(async (b64) => {
    const d = await window.holdrunTestPixels(b64);
    const seen = new Set();
    for (let i = 0; i < d.data.length; i += 4 * 97) seen.add((d.data[i] << 16) | (d.data[i + 1] << 8) | d.data[i + 2]);
    return seen.size;
  }, shot.toString('base64'));
  check('the canvas is drawn', distinct > 8, `${distinct} distinct colours sampled`);

  // ---- the game: start screen, a touch on the start button, the held pedal, sound, saved progress ----
  // The Loader opens Level1 with the shared GameplayEssentials on top; the start screen shows once
  // the splash has gone.
  const activeOf = (state, name) => state.objects.find((o) => o.path === name || o.name === name)?.active;
  const startShown = await waitFor(page, (s) => s.scene === 'Level1' && activeOf(s, 'GameplayUI/StartUI') === true &&
                                               activeOf(s, 'GameplayUI/Splash') === false, 30000);
  check('the loader opens Level1 and its start screen', startShown.ok, `${startShown.state.scene}`);
  await page.waitForTimeout(1200);  // the pedal's drop-in bounce settles
  const start = await page.screenshot({ scale: 'css' });
  const pixels = await samplePixels(page, start, startScreenPixels);
  for (const p of pixels) check(`start screen: ${p.what} at (${p.x}, ${p.y})`, p.ok, `rgb(${p.rgb}) expected ≈ rgb(${p.want})`);

  // No sound before the first touch; the first touch (the settings button) opens the device.
  check('no sound before a touch', (await page.evaluate(() => window.holdrunAudio())).open === false);
  await page.touchscreen.tap(...layout.settingsButton);
  await page.waitForTimeout(100);
  check('the first touch starts sound', (await page.evaluate(() => window.holdrunAudio())).open === true);
  // The settings panel slides in; its Sound switch turns sound effects off: a saved key.
  await page.waitForTimeout(1500);
  await page.touchscreen.tap(...layout.soundSwitch);
  const soundOff = await waitFor(page, (s) => s.statics.SoundManager.soundValue === 0, 3000);
  check('the sound switch turns sound effects off', soundOff.ok, JSON.stringify(soundOff.state.statics.SoundManager));
  await page.touchscreen.tap(...layout.settingsButton);  // the panel slides away again
  await page.waitForTimeout(800);

  // A touch on the start button releases the first racer; a held touch on the pedal sends the others.
  await page.touchscreen.tap(...layout.playButton);
  const started = await waitFor(page, (s) => activeOf(s, 'GameplayUI/StartUI') === false && race(s)?.race === true, 5000);
  check('a touch on the start button starts the race', started.ok, JSON.stringify(pick(race(started.state))));
  // The tap released the first racer only; the hold follows straight away, as a player's would
  // (the first racer, alone on the course, meets the first trap within seconds).
  const before = race(started.state)?.currentOpp ?? -1;
  check('the tap alone releases one racer', before === 0, `currentOpp ${before}`);
  const cdp = await context.newCDPSession(page);
  const finger = { x: layout.pedal[0], y: layout.pedal[1], id: 1 };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger] });
  const sent = await waitFor(page, (s) => (race(s)?.currentOpp ?? -1) > before, 10000);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  check('a held touch on the pedal sends racers', sent.ok,
        `currentOpp ${before} → ${race(sent.state)?.currentOpp}, pedal ${JSON.stringify(sent.state.statics.TouchpadController)}, ` +
        `crashed ${sent.state.statics.TweenController?.isCrashed}`);
  const audio = await page.evaluate(() => window.holdrunAudio());
  check('sound plays during the race', audio.open && audio.voices > 0, JSON.stringify(audio));

  // A reload is a new visit: the page reads IndexedDB back, and the game reads the saved key.
  await waitFor(page, () => false, 700);  // the coalesced copy to IndexedDB lands
  await page.reload();
  const back = await waitFor(page, (s) => s.scene === 'Level1' && activeOf(s, 'GameplayUI/StartUI') === true, 30000);
  check('the saved sound switch survives a reload', back.ok && back.state.statics.SoundManager.soundValue === 0 &&
        activeOf(back.state, 'GameplayUI/StartUI/SettingsPanel/Sound/On') !== true,
        JSON.stringify(back.state.statics.SoundManager));
  await cdp.detach();
  check('no page errors while playing', errors.length === 0, errors.join(' | '));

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
