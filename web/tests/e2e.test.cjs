// The web game played end to end in headless Chromium: the page loads without an error or a
// failed request, the lobby draws as the desktop's offscreen render does, consent and the
// day's reward are saved in the browser and still there after a reload, a machine is entered
// and spun by touch, a rewarded video plays from the local ad network, a second tab refuses
// the save in use, a change reaches the browser's storage as the page is hidden or goes away,
// the remote configuration comes through the browser's fetch, and the browser's fetch
// refuses what the desktop refuses (redirects off HTTPS, answers over the size cap) in the
// desktop's words.
//
// Run by scripts/web-test.sh: SLOTS_WEB_PAGE (the folder with slots.html), SLOTS_DESKTOP (the
// desktop game, for reference renders and to read the saves the browser wrote), NODE_PATH
// (puppeteer-core).
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '../..');
const pageDir = process.env.SLOTS_WEB_PAGE;
const desktop = process.env.SLOTS_DESKTOP || path.join(root, 'build/app/slots');
const sounds = process.env.SLOTS_SOUNDS || path.join(root, 'build/assets/sounds');
const W = 1080, H = 1920;  // the game's logical screen
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'slots-web-'));

let server, address, browser, page;
const problems = [];  // page errors and failed requests, for every test
const consoleLines = [];  // what the game wrote to the console
const offLoopback = 'offloop.test';  // a host name that is not loopback to the game; the browser finds it on 127.0.0.1

// Runs the desktop game's automation driver on `dataDir` and returns its answers.
function drive(commands, dataDir, extra = []) {
  const input = commands.concat([{ cmd: 'quit' }]).map((c) => JSON.stringify(c)).join('\n') + '\n';
  const r = spawnSync(desktop, ['--automation', '--data-dir', dataDir, '--assets', path.join(root, 'assets'),
    '--sounds', sounds, ...extra], { input, encoding: 'utf8', timeout: 60000 });
  assert.equal(r.status, 0, `desktop driver failed: ${r.stderr}`);
  return r.stdout.trim().split('\n').map((l) => JSON.parse(l));
}

// Where an object lies on the logical screen, as the desktop lays it out.
function rectOf(objectPath, setup = [], extra = []) {
  const dir = fs.mkdtempSync(path.join(scratch, 'rect-'));
  const answers = drive([...setup, { cmd: 'find', path: objectPath }], dir, extra);
  const found = answers[answers.length - 2].object;
  assert.ok(found && found.active, `no active ${objectPath} on the desktop`);
  return found.rect;
}

// A finger on the centre of a logical rectangle, through the canvas's letterbox.
async function touch(rect) {
  const box = await (await page.$('#canvas')).boundingBox();
  const x = box.x + (rect[0] + rect[2] / 2) * box.width / W;
  const y = box.y + (rect[1] + rect[3] / 2) * box.height / H;
  await page.touchscreen.tap(x, y);
}

async function waitFrames(n) {
  const start = await page.evaluate(() => window.slotsFrames);
  await page.waitForFunction((s, k) => window.slotsFrames >= s + k, { timeout: 60000 }, start, n);
}

async function openGame(query = '') {
  await page.goto(`${address}${query}`);
  await page.waitForFunction(() => window.slotsState !== 'loading', { timeout: 30000 });
  assert.equal(await page.evaluate(() => window.slotsState), 'running',
    await page.evaluate(() => document.getElementById('message').textContent));
}

// The data folder as the browser holds it, copied out; waits until the last save has been
// written through to the browser's storage.
async function savedGame() {
  await page.waitForFunction(() => {
    const m = window.Module;
    return m && m.slotsPersisted > 0 && !m.slotsPersistRunning;
  }, { timeout: 10000 });
  const files = await page.evaluate(() => {
    const out = {};
    for (const name of Module.FS.readdir('/slots-data')) {
      const p = '/slots-data/' + name;
      if (name === '.' || name === '..' || !Module.FS.isFile(Module.FS.stat(p).mode)) continue;
      let s = '';
      for (const b of Module.FS.readFile(p)) s += String.fromCharCode(b);
      out[name] = btoa(s);
    }
    return out;
  });
  const dir = fs.mkdtempSync(path.join(scratch, 'save-'));
  for (const [name, data] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), Buffer.from(data, 'base64'));
  return dir;
}

// What the desktop game reads from a copied save.
function stateOf(dir) {
  const answers = drive([{ cmd: 'step', seconds: 0.1 }, { cmd: 'state' }], dir, ['--ask-consent']);
  return answers[1].state;
}

async function canvasPng() {
  return (await page.$('#canvas')).screenshot({ type: 'png' });
}

// Mean difference of the channels (0..255) between two PNGs of the same size, in the page.
async function meanDifference(a, b) {
  return page.evaluate(async (da, db) => {
    const load = async (d) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + d;
      await img.decode();
      const c = new OffscreenCanvas(1080, 1920);
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0, 1080, 1920);
      return g.getImageData(0, 0, 1080, 1920).data;
    };
    const [pa, pb] = [await load(da), await load(db)];
    let sum = 0;
    for (let i = 0; i < pa.length; i += 4)
      sum += Math.abs(pa[i] - pb[i]) + Math.abs(pa[i + 1] - pb[i + 1]) + Math.abs(pa[i + 2] - pb[i + 2]);
    return sum / (pa.length / 4 * 3);
  }, Buffer.from(a).toString('base64'), Buffer.from(b).toString('base64'));
}

before(async () => {
  assert.ok(pageDir && fs.existsSync(path.join(pageDir, 'slots.html')), 'SLOTS_WEB_PAGE names no built page');
  server = spawn('python3', [path.join(root, 'web/serve.py'), pageDir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  address = await new Promise((resolve, reject) => {
    server.stdout.once('data', (d) => resolve(String(d).trim()));
    server.once('exit', (code) => reject(new Error(`the page server ended (${code})`)));
  });
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required',
    `--host-resolver-rules=MAP ${offLoopback} 127.0.0.1`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: process.env.SLOTS_CHROMIUM || '/usr/bin/chromium',
    userDataDir: fs.mkdtempSync(path.join(scratch, 'profile-')), args, headless: true });
  page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => consoleLines.push(m.text()));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()} ${r.failure() && r.failure().errorText}`));
  page.on('response', (r) => { if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`); });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
  fs.rmSync(scratch, { recursive: true, force: true });
});

test('the lobby draws as the desktop draws it, with no page error or failed request', async () => {
  await openGame('?seed=1');
  await waitFrames(30);
  const shot = await canvasPng();
  const reference = path.join(scratch, 'lobby.png');
  const r = spawnSync(desktop, ['--screenshot', reference, '--scene', 'GameLobby', '--seed', '1', '--time', '0.5',
    '--ask-consent', '--data-dir', fs.mkdtempSync(path.join(scratch, 'ref-')), '--assets', path.join(root, 'assets'),
    '--sounds', sounds], { encoding: 'utf8', timeout: 60000 });
  assert.equal(r.status, 0, r.stderr);
  const difference = await meanDifference(shot, fs.readFileSync(reference));
  if (process.env.SLOTS_WEB_SHOTS) fs.writeFileSync(path.join(process.env.SLOTS_WEB_SHOTS, 'lobby-web.png'), shot);
  // Twinkles and shines move between the two moments; the layout, art and text must match.
  assert.ok(difference < 6, `the web lobby differs from the desktop's by ${difference.toFixed(2)} per channel`);
  assert.deepEqual(problems, []);
});

test('consent and the day\'s reward are kept in the browser across a reload', async () => {
  await touch(rectOf('ConsentDialog/Panel/AllowBoth', [{ cmd: 'step', seconds: 1 }], ['--ask-consent']));
  await waitFrames(20);
  await touch(rectOf('Canvas/Daily/Collect'));
  await waitFrames(120);
  const collected = stateOf(await savedGame());
  assert.equal(collected.lobby.dailyAvailable, false, 'the day\'s reward was not collected');
  assert.ok(collected.coins > 2500, `coins ${collected.coins} after collecting`);
  assert.equal(collected.services.consent.analytics, true, JSON.stringify(collected.services));

  await openGame('?seed=1');
  await waitFrames(30);
  const reloaded = stateOf(await savedGame());
  assert.equal(reloaded.lobby.dailyAvailable, false, 'the reward is offered again after a reload');
  assert.equal(reloaded.coins, collected.coins);
  assert.equal(reloaded.services.consent.dialog, false);
  assert.deepEqual(problems, []);
});

test('a machine is entered and spun by touch', async () => {
  const before = stateOf(await savedGame()).coins;
  await touch(rectOf('Canvas/Themes/Content/Zombieland/Image'));
  await page.waitForFunction(() => window.slotsFrames > 0, { timeout: 5000 });
  await waitFrames(240);  // the loading screen, then the machine
  const spin = rectOf('Canvas/BottomPanel/Spin', [{ cmd: 'load', scene: 'Zombieland' }, { cmd: 'step', seconds: 1 }]);
  const idle = await canvasPng();
  await touch(spin);
  await waitFrames(10);
  const spinning = await canvasPng();
  assert.ok(await meanDifference(idle, spinning) > 1, 'the reels did not move');
  await waitFrames(240);
  const after = stateOf(await savedGame());
  assert.ok(after.coins !== before, `a spin left the coins at ${after.coins}`);
  assert.deepEqual(problems, []);
});


test('a rewarded video from the local ad network doubles the wheel\'s prize', async () => {
  const shot = async (name) => { if (process.env.SLOTS_WEB_SHOTS) fs.writeFileSync(path.join(process.env.SLOTS_WEB_SHOTS, name + '.png'), await page.screenshot()); };
  await openGame('?seed=1');
  await waitFrames(120);  // the ad units load meanwhile
  const lobby = stateOf(await savedGame());
  await touch(rectOf('Canvas/WheelButton'));
  await waitFrames(90);
  await shot('wheel-open');
  await touch(rectOf('Canvas/Wheel/Content/Spin', [{ cmd: 'tap', path: 'Canvas/WheelButton' }, { cmd: 'step', seconds: 1.5 }]));
  await waitFrames(30);
  await shot('wheel-spinning');
  const prize = stateOf(await savedGame()).lobby.wheelPrize;
  assert.ok(prize > 0, 'the wheel drew no prize');
  await new Promise((r) => setTimeout(r, 10000));  // the wheel turns and stops; its alert comes up
  await shot('wheel-alert');
  const doubleButton = 'Canvas/Alerts/WheelAlert/Content/Board/Panel/Layout/Double';
  const toAlert = [{ cmd: 'ads', fill: 1 }, { cmd: 'step', seconds: 3 }, { cmd: 'tap', path: 'Canvas/WheelButton' },
    { cmd: 'step', seconds: 1.5 }, { cmd: 'tap', path: 'Canvas/Wheel/Content/Spin' }, { cmd: 'step', seconds: 10 }];
  await touch(rectOf(doubleButton, toAlert));
  await new Promise((r) => setTimeout(r, 3000));
  await shot('video');
  const video = await canvasPng();
  await new Promise((r) => setTimeout(r, 15000));  // the video plays to its end in real time
  await shot('video-end');
  await touch(rectOf('[_] AdScreen/Card/Close', [...toAlert, { cmd: 'tap', path: doubleButton }, { cmd: 'step', seconds: 2 }]));
  await new Promise((r) => setTimeout(r, 3000));
  await shot('after-video');
  assert.ok(await meanDifference(video, await canvasPng()) > 2, 'no video covered the game');
  // The doubled prize waits on the alert for Collect.
  await touch(rectOf('Canvas/Alerts/WheelAlert/Content/Board/Panel/Layout/Collect',
    [...toAlert, { cmd: 'tap', path: doubleButton }, { cmd: 'step', seconds: 2 }, { cmd: 'ad_close', watched: true }, { cmd: 'step', seconds: 2 }]));
  await new Promise((r) => setTimeout(r, 3000));
  const after = stateOf(await savedGame());
  assert.equal(after.coins, lobby.coins + 2 * prize, `coins ${lobby.coins} -> ${after.coins} for a prize of ${prize}`);
  assert.deepEqual(problems, []);
});

test('a second tab of the game refuses to play on the same save', async () => {
  // The first tab holds the save (it does already when the tests before this one ran).
  if (await page.evaluate(() => window.slotsState) !== 'running') await openGame('?seed=1');
  const second = await browser.newPage();
  const dialogs = [];  // the page's message says it all: no browser alert on top
  second.on('dialog', async (d) => { dialogs.push(d.message()); await d.accept(); });
  try {
    await second.goto(address);
    await second.waitForFunction(() => window.slotsState !== 'loading', { timeout: 30000 });
    const [state, code, message] = await second.evaluate(() =>
      [window.slotsState, window.slotsExitCode, document.getElementById('message').textContent]);
    if (process.env.SLOTS_WEB_SHOTS) await second.screenshot({ path: path.join(process.env.SLOTS_WEB_SHOTS, 'second-tab.png') });
    assert.equal(state, 'stopped');
    assert.equal(code, 4);
    assert.match(message, /already running/);
    assert.deepEqual(dialogs, []);
  } finally {
    await second.close();
  }
  // The first tab plays on.
  await waitFrames(10);
  assert.deepEqual(problems, []);
});

test('a change reaches the browser\'s storage as the page is hidden or goes away, and a reload keeps it', async () => {
  // A file in the data folder that no save has written through yet, as the analytics log is
  // appended: when the page is hidden it is in the storage before anything else reads it; a
  // reload, which gives the page no time to wait for the storage, keeps it, idle or with a
  // copy of the folder on its way; and a page hidden as it starts leaves the save alone.
  await openGame('?seed=1');
  await waitFrames(30);
  await page.waitForFunction(() => !Module.slotsPersistRunning, { timeout: 10000 });
  const inFolder = (name) => page.evaluate((n) => Module.FS.analyzePath('/slots-data/' + n).exists, name);

  // Hidden: the change is in the page's store for what is written on hide before anything
  // else reads it (a transaction starts after those begun before it that write).
  const hiddenStored = await page.evaluate(() => new Promise((resolve, reject) => {
    Module.FS.writeFile('/slots-data/marker-hidden', 'kept');
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
    const open = indexedDB.open('slots-data-hidden');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      try {
        const request = open.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA')
          .getKey('/slots-data/marker-hidden');
        request.onsuccess = () => { open.result.close(); resolve(request.result !== undefined); };
        request.onerror = () => reject(request.error);
      } catch (e) {
        resolve(false);  // no such store
      }
    };
  }));
  await page.evaluate(() => {
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  assert.ok(hiddenStored, 'a change was not in the storage as the page was hidden');

  for (const [name, copying] of [['marker-reload', false], ['marker-reload-copying', true]]) {
    await page.waitForFunction(() => !Module.slotsPersistRunning, { timeout: 10000 });
    await page.evaluate((n, c) => {
      if (c) Module.slotsPersist();
      Module.FS.writeFile('/slots-data/' + n, 'kept');
    }, name, copying);
    await openGame('?seed=1');
    assert.ok(await inFolder(name), `a change was lost across a reload${copying ? ' with a copy on its way' : ''}`);
  }
  assert.ok(await inFolder('marker-hidden'));

  // Hidden while the saved game is still being read: nothing is written over it.
  const files = () => page.evaluate(() => Module.FS.readdir('/slots-data').sort());
  const before = await files();
  const hook = await page.evaluateOnNewDocument(() => {
    const request = navigator.locks.request.bind(navigator.locks);
    navigator.locks.request = (...args) => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
      delete document.visibilityState;
      return new Promise((resolve) => setTimeout(resolve, 300)).then(() => request(...args));
    };
  });
  try {
    await openGame('?seed=1');
  } finally {
    await page.removeScriptToEvaluateOnNewDocument(hook.identifier);
  }
  assert.deepEqual(await files(), before, 'the save was written over while it was read');

  await page.evaluate(() => {
    for (const n of ['marker-hidden', 'marker-reload', 'marker-reload-copying']) Module.FS.unlink('/slots-data/' + n);
    Module.slotsPersist();
  });
  assert.deepEqual(problems, []);
});

test('the remote configuration comes through the browser\'s fetch', async () => {
  const folder = fs.mkdtempSync(path.join(scratch, 'remote-'));
  fs.writeFileSync(path.join(folder, 'remote.json'), JSON.stringify({ rate_dialog_delay: '77' }));
  const remote = spawn('python3', [path.join(root, 'web/serve.py'), folder, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    const url = (await new Promise((resolve) => remote.stdout.once('data', (d) => resolve(String(d).trim()))))
      .replace('slots.html', 'remote.json');
    await openGame('?seed=1&remote-config=' + encodeURIComponent(url));
    await waitFrames(120);
    const saved = await savedGame();
    const files = fs.readdirSync(saved).map((f) => [f, fs.readFileSync(path.join(saved, f), 'latin1')]);
    // The fetched set is kept in the data folder for offline starts.
    assert.ok(files.some(([, text]) => text.includes('rate_dialog_delay') && text.includes('"77"')), JSON.stringify(files.map(([f, t]) => [f, t.slice(0, 300)])));
  } finally {
    remote.kill();
  }
  assert.deepEqual(problems, []);
});

test('the browser\'s fetch refuses what the desktop refuses, in the desktop\'s words', async () => {
  // One server for both games: redirects to plain HTTP off loopback and on it (a redirect may
  // lead to HTTPS only), an answer one byte over the remote configuration's cap, and one that
  // stops after its headers (the remote configuration gives up after 10 s).
  const seen = [];
  const remote = http.createServer((req, res) => {
    seen.push(req.headers.host + req.url);
    const here = remote.address().port;
    const headers = { 'Access-Control-Allow-Origin': '*', 'Cache-Control': 'no-store' };
    const to = { '/to-plain': `http://${offLoopback}:${here}/config.json`, '/to-loopback': `http://127.0.0.1:${here}/config.json` }[req.url];
    if (to) {
      res.writeHead(302, { ...headers, Location: to });
      return res.end();
    }
    if (req.url === '/stall') {
      res.writeHead(200, { ...headers, 'Content-Type': 'application/json' });
      return res.write('{"rate_dialog_delay":');
    }
    res.writeHead(200, { ...headers, 'Content-Type': 'application/json' });
    res.end(req.url === '/big' ? `{"a":"${'x'.repeat((1 << 20) - 7)}"}` : '{"rate_dialog_delay":"9"}');
  });
  await new Promise((resolve) => remote.listen(0, '127.0.0.1', resolve));
  const base = `http://127.0.0.1:${remote.address().port}`;
  const failure = (lines) => lines.filter((l) => l.includes('Fetch failed')).map((l) => l.slice(l.indexOf('Fetch failed')));
  const desktopFailure = (url) => new Promise((resolve, reject) => {
    // Asynchronous: the server answers from this process.
    const child = spawn(desktop, ['--automation', '--data-dir', fs.mkdtempSync(path.join(scratch, 'net-')), '--assets',
      path.join(root, 'assets'), '--sounds', sounds, '--remote-config', url]);
    let out = '';
    child.stdout.on('data', (d) => { out += d; });
    child.on('error', reject);
    child.on('exit', (code) => {
      if (code !== 0) return reject(new Error(`the desktop game ended with ${code}`));
      resolve(failure(JSON.parse(out.trim().split('\n')[1]).lines));
    });
    child.stdin.end([{ cmd: 'settle', timeout: 60 }, { cmd: 'log' }, { cmd: 'quit' }].map((c) => JSON.stringify(c)).join('\n') + '\n');
  });
  try {
    const known = problems.length;
    for (const route of ['/to-plain', '/to-loopback', '/big', '/stall']) {
      const desktopSays = desktopFailure(base + route);  // meanwhile, the browser
      consoleLines.length = 0;
      await openGame('?seed=1&remote-config=' + encodeURIComponent(base + route));
      await page.waitForFunction(() => window.slotsFrames > 0, { timeout: 5000 });
      const deadline = Date.now() + 20000;
      while (!failure(consoleLines).length && Date.now() < deadline) await waitFrames(10);
      const expected = await desktopSays;
      assert.equal(expected.length, 1, `the desktop did not refuse ${route}`);
      assert.deepEqual(failure(consoleLines), expected, `the web game's refusal of ${route}`);
    }
    // The hop off loopback never left: the browser stopped it, as the desktop does.
    assert.deepEqual(seen.filter((s) => s.startsWith(offLoopback)), []);
    // The stopped hop and the transfers the game cut short are the only failed requests.
    const refused = [`http://${offLoopback}:`, `${base}/config.json `, `${base}/big `, `${base}/stall `];
    assert.deepEqual(problems.splice(known).filter((p) => !refused.some((r) => p.startsWith(`request failed: ${r}`))), []);
  } finally {
    await openGame('?seed=1&remote-config=none');
    remote.close();
    remote.closeAllConnections();
  }
  assert.deepEqual(problems, []);
});
