// The browser build, played as a phone would: touch on a portrait viewport, in headless
// Chromium, served from 127.0.0.1. Run by ./test after the native tests (tests/web/run.sh).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  closeQuietly, launchBrowser, openPage, startServer, tap, waitForGameFile, waitForPicture,
  waitForState,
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

describe('the game on a phone', () => {
  test('loads, draws the menu and starts a level at a tap on Play', async () => {
    const page = await openPage(browser, server.url);
    try {
      await waitForState(page, 'running');
      await waitForPicture(page);
      // Play: the big button in the bottom of the menu.
      await tap(page, 0.5, 0.86);
      const events = await waitForGameFile(page, 'analytics.jsonl', /OnGameStarted/);
      assert.match(events, /"levelNumber":"00000"/);
      await waitForPicture(page);
      // WebGL drops a draw it refuses and only says so on the console.
      const refused = page.gameLog.filter((l) => /GL_INVALID|GL ERROR/.test(l));
      assert.equal(refused.length, 0, `${refused.length} GL errors, the first: ${refused[0]}`);
    } catch (error) {
      error.message += '\n' + page.gameLog.filter((l) => !l.includes('WebGL')).slice(-30).join('\n');
      throw error;
    } finally {
      await closeQuietly(page);
    }
  });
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

