// The build with threads (scripts/build-web.sh --threads), served cross-origin isolated: its
// workers start with the page and a level plays. Run when tests/web/run.sh is given
// PT_WEB_THREADS=1, which builds it.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  closeQuietly, holdAndSweep, launchBrowser, openPage, probe, startServer,
  tapPlayUntilALevelStarts, waitForPicture, waitForState,
} from './harness.js';

const wanted = process.env.PT_WEB_THREADS === '1';
let server;
let browser;

before(async () => {
  if (!wanted) return;
  server = await startServer('build/web-threads');
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await closeQuietly(browser);
  if (server) server.stop();
});

test('the build with threads starts isolated and plays a level by touch',
     { skip: !wanted && 'PT_WEB_THREADS=1 builds and plays it' }, async () => {
  const page = await openPage(browser, server.url);
  try {
    await waitForState(page, 'running');
    assert.equal(await page.evaluate(() => window.crossOriginIsolated), true);
    await waitForPicture(page);
    await page.setViewport({ width: 270, height: 585, deviceScaleFactor: 1, isMobile: true,
                             hasTouch: true });
    await tapPlayUntilALevelStarts(page);
    const start = await probe(page);
    await holdAndSweep(page, { y: 0.63, seconds: 4 });
    const now = await probe(page);
    assert.ok(start.coins - now.coins >= 5, `coins ${start.coins} -> ${now.coins}`);
    assert.equal(await page.evaluate(() => window.pushtopia.state), 'running');
  } catch (error) {
    error.message += '\n' + page.gameLog.filter((l) => !l.includes('WebGL')).slice(-30).join('\n');
    throw error;
  } finally {
    await closeQuietly(page);
  }
});
