// The browser build, played as a phone would: touch on a portrait viewport, in headless
// Chromium, served from 127.0.0.1. Run by ./test after the native tests (tests/web/run.sh).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  closeQuietly, holdAndSweep, launchBrowser, openPage, peek, probe, savedValue, startServer,
  tapPlayUntilALevelStarts, waitForGameFile, waitForPicture, waitForState,
} from './harness.js';

let server;
let browser;

before(async () => {
  server = await startServer();
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await closeQuietly(browser);
  if (server) server.stop();
});

// The page's own origin answers the game's time request with this date.
const servedDate = 'Wed, 05 Jun 2030 12:00:00 GMT';

// days_prev: bit 63 marks a local date, the rest is UTC in 100 ns ticks from 0001-01-01.
function packedDay(packed) {
  const ticks = packed < 0 ? packed + 2 ** 63 : packed;
  return new Date(ticks / 1e4 - 62135596800000).toISOString().slice(0, 10);
}

// Whether the game's audio output carries sound within `seconds`: its processing node is
// listened to by an analyser on the same context.
function heardSound(page, seconds = 5) {
  return page.evaluate(async (limit) => {
    const sdl = window.Module.SDL2;
    const analyser = sdl.audioContext.createAnalyser();
    sdl.audio.scriptProcessorNode.connect(analyser);
    const wave = new Float32Array(analyser.fftSize);
    const until = performance.now() + limit * 1000;
    let peak = 0;
    while (peak < 0.005 && performance.now() < until) {
      await new Promise((r) => setTimeout(r, 100));
      analyser.getFloatTimeDomainData(wave);
      for (const v of wave) peak = Math.max(peak, Math.abs(v));
    }
    sdl.audio.scriptProcessorNode.disconnect(analyser);
    return peak;
  }, seconds);
}

async function withLog(page, body) {
  try {
    await body();
  } catch (error) {
    error.message += '\n' + page.gameLog.filter((l) => !l.includes('WebGL')).slice(-30).join('\n');
    throw error;
  }
}

describe('a level played by touch', () => {
  let page;
  // Where the finger aims: over the machine, in front of the pusher.
  const machineY = 0.63;

  before(async () => {
    page = await openPage(browser, server.url + '?seed=5', {
      before: async (p) => {
        // A phone's rule for sound, which headless Chromium does not keep for Web Audio: a
        // context stays suspended, and resume() does nothing, until the player's first
        // gesture. Every context the page makes is counted: a second would play sound twice.
        await p.evaluateOnNewDocument(() => {
          const Made = window.AudioContext;
          const touched = () => navigator.userActivation.hasBeenActive;
          window.audioContextsMade = 0;
          window.AudioContext = class extends Made {
            constructor(...args) {
              super(...args);
              window.audioContextsMade++;
              if (!touched()) super.suspend();
            }
            resume() {
              return touched() ? super.resume() : Promise.resolve();
            }
          };
        });
        await p.setRequestInterception(true);
        p.on('request', (request) => {
          if (request.method() === 'HEAD') {
            request.respond({ status: 200, headers: { Date: servedDate }, body: '' });
          } else {
            request.continue();
          }
        });
      },
    });
  });
  after(async () => {
    if (page) await closeQuietly(page);
  });

  test('the menu is drawn, and a tap on Play starts the level with sound', () => withLog(page, async () => {
    // Read without a gesture until the first touch.
    await waitForState(page, 'running');
    assert.equal(await peek(page, 'window.pushtopia.storage'), 'persistent');
    await waitForPicture(page);
    // No touch yet: the browser holds the sound back, the menu's ambient loop waiting in its
    // channel.
    assert.equal(await peek(page, 'window.Module.SDL2.audioContext.state'), 'suspended');
    // Play: the big button in the bottom of the menu.
    await tapPlayUntilALevelStarts(page);
    const events = await waitForGameFile(page, 'analytics.jsonl', /OnGameStarted/);
    assert.match(events, /"levelNumber":"00000"/);
    await page.waitForFunction(() => window.Module.SDL2.audioContext.state === 'running',
                               { timeout: 10000 });
    // Started by the touch, the sound is heard, from one context and one device.
    const peak = await heardSound(page);
    assert.ok(peak >= 0.005, `the running sound stays silent (peak ${peak})`);
    assert.equal(await page.evaluate(() => window.audioContextsMade), 1);
    const devices = page.gameLog.filter((l) => /^Audio: emscripten at 44100 Hz/.test(l));
    assert.equal(devices.length, 1, 'audio devices opened: ' + devices.length);
    await waitForPicture(page);
    // WebGL drops a draw it refuses and only says so on the console.
    const refused = page.gameLog.filter((l) => /GL_INVALID|GL ERROR/.test(l));
    assert.equal(refused.length, 0, `${refused.length} GL errors, the first: ${refused[0]}`);
  }));

  test('a held, moving finger drops coins that land on the machine', () => withLog(page, async () => {
    // The CPU rasteriser draws a full phone screen at a few frames a second; a small one
    // plays at a phone's pace.
    await page.setViewport({ width: 270, height: 585, deviceScaleFactor: 1, isMobile: true,
                             hasTouch: true });
    const start = await probe(page);
    await holdAndSweep(page, { y: machineY, seconds: 4 });
    const now = await probe(page);
    assert.ok(start.coins - now.coins >= 5, `coins ${start.coins} -> ${now.coins}`);
    assert.ok(now.coinsInPlay > start.coinsInPlay,
              `coins in play ${start.coinsInPlay} -> ${now.coinsInPlay}`);
    // Still on the machine: between its walls and above its deck.
    for (const [x, y] of now.things) {
      assert.ok(Math.abs(x) < 60 && y > -5, `a thing left the machine: ${now.things}`);
    }
  }));

  // A seed fixes the level, not the frames a browser gives: a push can still tip the thing over
  // a side. Lost, the level is played again from a reload, as a player would start it again.
  test('the level can be won, and its results are shown', () => withLog(page, async () => {
    const outcomes = [];
    for (let attempt = 1; attempt <= 3; attempt++) {
      if (attempt > 1) {
        // The lost try's results are in the browser's storage before the page goes.
        await page.waitForFunction(() => !window.pushtopia.savesPending, { timeout: 10000 });
        await page.reload({ waitUntil: 'domcontentloaded' });
        await waitForState(page, 'running');
        await waitForPicture(page);
        await tapPlayUntilALevelStarts(page);
      }
      const ended = await holdAndSweep(page, {
        y: machineY, seconds: 90, done: async () => (await probe(page)).levelFinished,
      });
      assert.ok(ended, 'the level did not end: ' + JSON.stringify(await probe(page)));
      await page.waitForFunction(() => window.Module.probe().resultsReady, { timeout: 30000 });
      outcomes.push((await probe(page)).outcome);
      if (outcomes.at(-1) === 'win') break;
    }
    assert.equal(outcomes.at(-1), 'win', 'outcomes: ' + outcomes.join(', '));
    assert.equal(await savedValue(page, 'dataProgress.es3', 'lvl_success'), 1);
    assert.equal(await savedValue(page, 'dataProgress.es3', 'lvl_finish'), outcomes.length);
  }));

  test('a reload keeps the progress and the day counted by the origin\'s clock', () => withLog(page, async () => {
    // The results' save has reached the browser's storage.
    await page.waitForFunction(() => window.pushtopia.syncs > 0, { timeout: 10000 });
    const synced = await page.evaluate(() => window.pushtopia.syncs);
    await new Promise((r) => setTimeout(r, 500));
    await page.waitForFunction((n) => window.pushtopia.syncs >= n, { timeout: 10000 }, synced);
    await page.reload({ waitUntil: 'domcontentloaded' });
    await waitForState(page, 'running');
    assert.equal(await savedValue(page, 'dataProgress.es3', 'lvl_success'), 1);
    assert.equal(await savedValue(page, 'dataUser.es3', 'days_active'), 1);
    assert.equal(packedDay(await savedValue(page, 'dataUser.es3', 'days_prev')), '2030-06-05');
    await waitForPicture(page);
  }));
});

describe('what the player is told when the game cannot start', () => {
  const cases = [
    {
      name: 'no WebGL 2',
      before: (page) => page.evaluateOnNewDocument(() => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
        };
      }),
      message: /no WebGL 2/,
    },
    {
      name: 'the data file fails to download',
      before: async (page) => {
        await page.setRequestInterception(true);
        page.on('request', (request) => {
          if (request.url().endsWith('.data')) request.respond({ status: 404, body: 'gone' });
          else request.continue();
        });
      },
      message: /could not be downloaded/,
    },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const page = await openPage(browser, server.url, { before: c.before });
      try {
        await waitForState(page, 'problem', 30000);
        const shown = await page.$eval('#problem', (e) => !e.hidden && e.innerText);
        assert.match(shown, c.message);
        assert.match(shown, /Try again/);
      } finally {
        await closeQuietly(page);
      }
    });
  }
});

describe('the game plays on when the browser keeps nothing or the origin keeps its time', () => {
  const cases = [
    {
      name: 'storage refused: saves kept for the visit, the player told once',
      before: (page) => page.evaluateOnNewDocument(() => {
        delete window.indexedDB;
        Object.defineProperty(window, 'indexedDB', { value: undefined });
      }),
      storage: 'memory',
      notice: /keeps nothing for this page/,
    },
    {
      name: 'storage that never answers: the game starts all the same, saves kept for the visit',
      before: (page) => page.evaluateOnNewDocument(() => {
        IDBFactory.prototype.open = () => ({});
      }),
      storage: 'memory',
      notice: /keeps nothing for this page/,
    },
    {
      name: 'storage full: the player told the latest progress may be lost',
      before: (page) => page.evaluateOnNewDocument(() => {
        IDBObjectStore.prototype.put = () => {
          throw new DOMException('the disk is full', 'QuotaExceededError');
        };
      }),
      storage: 'persistent',
      notice: /storage for this page is full/,
    },
    {
      name: 'no answer from the origin: the device\'s time, as with no time server',
      before: async (page) => {
        await page.setRequestInterception(true);
        page.on('request', (request) => {
          if (request.method() === 'HEAD') request.abort();
          else request.continue();
        });
      },
      storage: 'persistent',
      log: /NTP is using device time/,
    },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const page = await openPage(browser, server.url, { before: c.before });
      await withLog(page, async () => {
        await waitForState(page, 'running');
        assert.equal(await page.evaluate(() => window.pushtopia.storage), c.storage);
        await waitForPicture(page);
        // A level start saves: a full storage shows on the copy that follows.
        await tapPlayUntilALevelStarts(page);
        if (c.notice) {
          // The note goes by itself after a while: its text stays.
          await page.waitForFunction(() => window.pushtopia.notices.length > 0, { timeout: 10000 });
          assert.match(await page.$eval('#notice-text', (e) => e.textContent), c.notice);
          assert.equal(await page.evaluate(() => window.pushtopia.notices.length), 1);
        }
        if (c.log) {
          const until = Date.now() + 10000;
          while (!page.gameLog.some((l) => c.log.test(l)) && Date.now() < until) {
            await new Promise((r) => setTimeout(r, 100));
          }
          assert.ok(page.gameLog.some((l) => c.log.test(l)), 'no line matched ' + c.log);
        }
        assert.equal(await page.evaluate(() => window.pushtopia.state), 'running');
      }).finally(() => closeQuietly(page));
    });
  }
});
