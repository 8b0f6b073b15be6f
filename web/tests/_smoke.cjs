const puppeteer = require('puppeteer-core');
const { mkdtempSync } = require('fs');
(async () => {
const dir = mkdtempSync('/tmp/slots-chrome-');
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', userDataDir: dir,
  args: ['--headless=new','--disable-gpu','--disable-quic','--no-first-run','--disable-background-networking','--disable-component-update','--disable-sync','--no-sandbox'] });
const page = await browser.newPage();
await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
page.on('console', m => console.log('console:', m.text()));
page.on('pageerror', e => console.log('pageerror:', e.message));
page.on('requestfailed', r => console.log('failed:', r.url(), r.failure()?.errorText));
const t0 = Date.now();
await page.goto(process.argv[2]);
await page.waitForFunction(() => window.slotsState !== 'loading', { timeout: 20000 }).catch(e => console.log('wait', e.message));
console.log('state', await page.evaluate(() => [window.slotsState, window.slotsFirstFrameAt, window.slotsFrames]), Date.now() - t0);
await new Promise(r => setTimeout(r, 3000));
console.log('frames', await page.evaluate(() => window.slotsFrames));
await page.screenshot({ path: '/tmp/web-shot.png' });
await browser.close();
})();
