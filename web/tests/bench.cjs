// Measures the web game in headless Chromium (a benchmark, never part of the tests):
//   bytes a first visit transfers, gzipped (target: at most 3.5 MB);
//   the lobby's first frame after the page starts loading (target: at most 2 s);
//   the frame rate of a machine under auto-spin (target: 60 frames a second).
// Run by scripts/web-bench.sh. Prints one line per figure and exits 1 when one misses.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '../..');
const runs = Number(process.env.SLOTS_WEB_BENCH_RUNS || 5);

(async () => {
  const server = spawn('python3', [path.join(root, 'web/serve.py'), process.env.SLOTS_WEB_PAGE, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((resolve) => server.stdout.once('data', (d) => resolve(String(d).trim())));
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'slots-web-bench-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const firstFrames = [];
  let bytes = 0, fps = 0;
  try {
    for (let i = 0; i < runs; ++i) {
      // A fresh profile each time: a first visit, nothing cached.
      const browser = await puppeteer.launch({ executablePath: process.env.SLOTS_CHROMIUM || '/usr/bin/chromium',
        userDataDir: fs.mkdtempSync(path.join(scratch, 'p-')), args, headless: true });
      const page = await browser.newPage();
      await page.setViewport({ width: 540, height: 960, deviceScaleFactor: Number(process.env.SLOTS_WEB_BENCH_DPR || 2) });
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      let transferred = 0;
      cdp.on('Network.loadingFinished', (e) => { transferred += e.encodedDataLength; });
      const scene = i === runs - 1 ? '?scene=Zombieland&seed=3' : '?seed=1';
      await page.goto(address + scene);
      await page.waitForFunction(() => window.slotsState !== 'loading', { timeout: 60000 });
      firstFrames.push(await page.evaluate(() => window.slotsFirstFrameAt));
      if (i === 0) bytes = transferred;
      if (i === runs - 1) {
        // Auto-spin: hold SPIN (the bottom panel's button) for a second and a half by mouse.
        const box = await (await page.$('#canvas')).boundingBox();
        await new Promise((r) => setTimeout(r, 3000));
        // A first start asks for privacy consent over the machine: "Save my choices" (nothing allowed).
        await page.mouse.click(box.x + box.width * 0.5, box.y + box.height * (1234.0 / 1920));
        await new Promise((r) => setTimeout(r, 1000));
        const x = box.x + box.width * (831.0 / 1080), y = box.y + box.height * (1733.7 / 1920);  // SPIN
        await page.mouse.move(x, y);
        await page.mouse.down();
        await new Promise((r) => setTimeout(r, 1500));
        await page.mouse.up();
        const f0 = await page.evaluate(() => [window.slotsFrames, performance.now()]);
        await new Promise((r) => setTimeout(r, 5000));
        const f1 = await page.evaluate(() => [window.slotsFrames, performance.now()]);
        fps = (f1[0] - f0[0]) / ((f1[1] - f0[1]) / 1000);
      }
      await browser.close();
    }
  } finally {
    server.kill();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  firstFrames.sort((a, b) => a - b);
  const median = firstFrames[Math.floor(firstFrames.length / 2)];
  const lines = [
    [`first visit transfers ${(bytes / 1e6).toFixed(2)} MB gzipped (at most 3.5)`, bytes <= 3.5e6],
    [`first lobby frame ${(median / 1000).toFixed(2)} s after the page starts loading, median of ${runs} (min ${(firstFrames[0] / 1000).toFixed(2)}, max ${(firstFrames[firstFrames.length - 1] / 1000).toFixed(2)}; at most 2)`, median <= 2000],
    [`auto-spin runs at ${fps.toFixed(1)} frames a second (60 wanted)`, fps >= 57],
  ];
  for (const [text, ok] of lines) console.log(`${ok ? 'ok  ' : 'MISS'} ${text}`);
  process.exit(lines.every(([, ok]) => ok) ? 0 : 1);
})();
