// Serves build/web/ on 127.0.0.1 and opens it in Debian's chromium, headless, as a phone:
// a portrait viewport with touch. Nothing leaves this machine: the server listens on
// loopback and the browser resolves no host name but 127.0.0.1.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

// The tests run from a copy beside their packages in build/web-tests/ (see run.sh).
const root = process.env.PT_ROOT || path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const phone = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

export async function startServer(dir = 'build/web') {
  const server = spawn('python3', [path.join(root, 'scripts/serve-web.py'), '--port', '0',
                                   '--quiet', '--dir', path.join(root, dir)],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  // The pipe stays read for the server's life: a closed one would break its next line.
  const url = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(text);
      if (m) resolve(m[0]);
    });
    server.on('exit', (code) => reject(new Error(`the page server ended (${code}): ${text}`)));
  });
  return { url, stop: () => server.kill() };
}

// `options` go to puppeteer (the benchmark's cases hold the page longer than its default
// protocolTimeout of 3 minutes).
export async function launchBrowser(options = {}) {
  return puppeteer.launch({
    ...options,
    executablePath: process.env.PT_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      // Media elements wait for a gesture, as on a phone (Web Audio does not: game.test.js
      // gives the page a phone's rule for it).
      '--autoplay-policy=user-gesture-required',
      '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-domain-reliability', '--no-pings', '--no-first-run',
    ],
  });
}

// A fresh page on the phone's viewport with the game's log kept for failure messages.
export async function openPage(browser, url, { before } = {}) {
  const page = await browser.newPage();
  await page.setViewport(phone);
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  if (before) await before(page);
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  page.gameLog = log;
  return page;
}

// The value of `expression` in the page, read without counting as a player's gesture:
// puppeteer's own evaluate counts as one, and a page that has had one may start its sound
// before any touch.
export async function peek(page, expression) {
  if (!page.quietSession) page.quietSession = await page.createCDPSession();
  const { result, exceptionDetails } = await page.quietSession.send('Runtime.evaluate', {
    expression, returnByValue: true, awaitPromise: true,
  });
  if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
  return result.value;
}

export async function waitForState(page, state, timeout = 60000) {
  const until = Date.now() + timeout;
  const now = () => peek(page, 'window.pushtopia && window.pushtopia.state');
  while ((await now()) !== state) {
    if (Date.now() > until) throw new Error(`the page never got to "${state}": ${await now()}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// What the canvas shows: the share of pixels that differ from the top-left one and the number
// of distinct colours (rounded), from a screenshot decoded in the page itself.
export async function canvasLook(page) {
  const canvas = await page.$('#canvas');
  const png = await canvas.screenshot({ encoding: 'base64' });
  const look = async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const c = document.createElement('canvas');
    c.width = image.width;
    c.height = image.height;
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    let differing = 0;
    for (let i = 0; i < px.length; i += 4 * 7) {
      const key = (px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | (px[i + 2] >> 4);
      colours.add(key);
      if (Math.abs(px[i] - px[0]) + Math.abs(px[i + 1] - px[1]) + Math.abs(px[i + 2] - px[2]) > 24)
        differing++;
    }
    return { colours: colours.size, differing: differing / (px.length / 28) };
  };
  return peek(page, `(${look})(${JSON.stringify(png)})`);
}

// Waits until the canvas shows a drawn picture, not one flat colour.
export async function waitForPicture(page, timeout = 60000) {
  const until = Date.now() + timeout;
  let look;
  while (Date.now() < until) {
    look = await canvasLook(page);
    if (look.colours >= 20 && look.differing > 0.2) return look;
    await new Promise((r) => setTimeout(r, 250));
  }
  throw new Error('the canvas stayed blank: ' + JSON.stringify(look));
}

// Reads a file of the game's data directory from the page's file system ('' if absent).
export async function readGameFile(page, name) {
  const read = (n) => {
    try {
      const dir = window.Module.ENV.PUSHTOPIA_DATA_DIR;
      return window.Module.FS.readFile(dir + '/' + n, { encoding: 'utf8' });
    } catch {
      return '';
    }
  };
  return peek(page, `(${read})(${JSON.stringify(name)})`);
}

// Waits until a file of the game's data directory matches `pattern`; returns its text.
export async function waitForGameFile(page, name, pattern, timeout = 20000) {
  const until = Date.now() + timeout;
  let text = '';
  while (Date.now() < until) {
    text = await readGameFile(page, name);
    if (pattern.test(text)) return text;
    await new Promise((r) => setTimeout(r, 200));
  }
  throw new Error(`${name} never matched ${pattern}: ${text.slice(-300)}`);
}

// A tap at a share of the canvas's width and height, as a finger.
export async function tap(page, x, y) {
  const box = await (await page.$('#canvas')).boundingBox();
  await page.touchscreen.tap(box.x + box.width * x, box.y + box.height * y);
}

// Taps Play at the bottom of the menu until a level more has started than before: the menu
// may still be coming in, as a player would tap again.
export async function tapPlayUntilALevelStarts(page) {
  const starts = async () => (await readGameFile(page, 'analytics.jsonl')).split('OnGameStarted').length;
  const before = await starts();
  for (let tries = 0; tries < 10 && (await starts()) === before; tries++) {
    await tap(page, 0.5, 0.86);
    const until = Date.now() + 2000;
    while (Date.now() < until && (await starts()) === before) {
      await new Promise((r) => setTimeout(r, 200));
    }
  }
  if ((await starts()) === before) throw new Error('Play did not start a level');
}

// A finger held on the canvas and swept side to side (`width` either side of the middle), as a
// player aims, until `done()` answers true or `seconds` pass. Shares of the canvas, as `tap`.
export async function holdAndSweep(page, { y, seconds, width = 0.35, done = async () => false }) {
  const box = await (await page.$('#canvas')).boundingBox();
  const at = (t) => [box.x + box.width * (0.5 + width * Math.sin(t * 1.3)), box.y + box.height * y];
  await page.touchscreen.touchStart(...at(0));
  const started = Date.now();
  try {
    while (Date.now() - started < seconds * 1000) {
      await page.touchscreen.touchMove(...at((Date.now() - started) / 1000));
      if (await done()) return true;
      await new Promise((r) => setTimeout(r, 50));
    }
    return false;
  } finally {
    await page.touchscreen.touchEnd();
  }
}

// What the game holds (see Module.probe in web/loader.js).
export function probe(page) {
  return page.evaluate(() => window.Module.probe());
}

// A saved value of one of the game's stores, from the page's file system.
export async function savedValue(page, store, key) {
  const text = await readGameFile(page, store);
  const entry = text ? JSON.parse(text)[key] : undefined;
  return entry && entry.value;
}

export async function closeQuietly(thing) {
  try {
    await thing.close();
  } catch {
    // already gone
  }
}
