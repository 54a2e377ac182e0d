// Drives the browser half of bench/web (run.sh): the level-frame scenario's page without and
// with threads in headless Chromium, then the game's own page for its download and the time
// from navigation to the first drawn menu; prints them beside the native figures of the same
// run (bench_game_scenario's JSON). Served on 127.0.0.1 only, as the browser tests are.
//   node bench.mjs --native FILE [--frames N] [--loads N] [--json FILE]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { launchBrowser, phone, startServer } from './harness.js';

const root = process.env.PT_ROOT;
const options = { native: '', frames: 600, loads: 5, json: '' };
for (let i = 2; i < process.argv.length; i += 2) {
  const name = process.argv[i].replace(/^--/, '');
  if (!(name in options)) throw new Error(`unknown option ${process.argv[i]}`);
  options[name] = typeof options[name] === 'number' ? Number(process.argv[i + 1]) : process.argv[i + 1];
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// The scenario's page runs to its end by itself; its lines are passed on as they come.
async function runScenario(browser, dir) {
  const server = await startServer(dir);
  try {
    const page = await browser.newPage();
    page.on('console', (m) => console.log(`  ${path.basename(dir)}: ${m.text()}`));
    await page.goto(`${server.url}index.html?frames=${options.frames}`, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => window.benchResult, { timeout: 30 * 60000, polling: 1000 });
    const result = await page.evaluate(() => ({ ...window.benchResult, isolated: crossOriginIsolated }));
    await page.close();
    if (result.error) throw new Error(`${dir}: the scenario stopped: ${result.error}`);
    return result;
  } finally {
    server.stop();
  }
}

// Each load in a fresh profile is a first launch; the reload after it, a later one.
async function timeTheMenu(browser) {
  const server = await startServer('build/web');
  const first = [], later = [], stages = [];
  try {
    for (let i = 0; i < options.loads; i++) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport(phone);
      const menu = async () => {
        await page.waitForFunction(() => window.pushtopia.times.menu !== undefined,
                                   { timeout: 60000, polling: 50 });
        return page.evaluate(() => window.pushtopia.times);
      };
      await page.goto(server.url, { waitUntil: 'domcontentloaded' });
      const times = await menu();
      first.push(times.menu);
      stages.push(times);
      // The first launch's saves reach the browser's storage before the page goes.
      await page.waitForFunction(() => !window.pushtopia.savesPending, { timeout: 10000 });
      await page.reload({ waitUntil: 'domcontentloaded' });
      later.push((await menu()).menu);
      await context.close();
    }
  } finally {
    server.stop();
  }
  return { first, later, stages };
}

// Every file the page downloads, as a server sends it compressed (gzip -9).
function downloadSize(dir) {
  const files = fs.readdirSync(path.join(root, dir)).sort().map((name) => {
    const bytes = fs.readFileSync(path.join(root, dir, name));
    return { name, raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
  });
  const sum = (key) => files.reduce((s, f) => s + f[key], 0);
  return { files, raw: sum('raw'), gzip: sum('gzip') };
}

const fmt = (v, digits = 2) => (v === undefined ? '-' : v.toFixed(digits));
const row = (cells, widths) => cells.map((c, i) => String(c).padStart(widths[i])).join(' ');

function levelTable(native, pages) {
  console.log('\nlevel frame without drawing, mean / p99 in ms (browser/native: ratio of the means)');
  const widths = [6, 14, 14, 7, 16, 14, 7, 8];
  console.log(row(['coins', 'native 1 thr', 'page 1 thr', 'ratio', 'native helpers', 'page threads',
                   'ratio', 'allocs/f'], widths));
  const byCoins = (list, coins) => (list || []).find((c) => c.coins === coins);
  for (const n of native.headless_one_thread) {
    const single = byCoins(pages.single['one thread'], n.coins);
    const helped = byCoins(native.headless_helpers, n.coins);
    const threaded = pages.threads ? byCoins(pages.threads.helpers, n.coins) : undefined;
    const pair = (c) => (c ? `${fmt(c.frame_mean_ms)} / ${fmt(c.frame_p99_ms)}` : '-');
    const ratio = (a, b) => (a && b ? fmt(a.frame_mean_ms / b.frame_mean_ms) : '-');
    const allocs = [single, threaded].filter(Boolean).map((c) => fmt(c.allocations_per_frame)).join(' ');
    console.log(row([n.coins, pair(n), pair(single), ratio(single, n), pair(helped), pair(threaded),
                     ratio(threaded, helped), allocs], widths));
  }
  if (pages.threads) {
    console.log('the page with threads, its helpers left out:');
    for (const c of pages.threads['one thread'] || []) {
      const n = byCoins(native.headless_one_thread, c.coins);
      console.log(`  ${c.coins} coins: ${fmt(c.frame_mean_ms)} / ${fmt(c.frame_p99_ms)} ms, ` +
                  `ratio to native one thread ${n ? fmt(c.frame_mean_ms / n.frame_mean_ms) : '-'}`);
    }
  }
}

const native = JSON.parse(fs.readFileSync(options.native, 'utf8'));
// A case holds the page until it ends: no limit on a call into it.
const browser = await launchBrowser({ protocolTimeout: 0 });
const result = { native };
try {
  result.single = await runScenario(browser, 'build/web-bench');
  if (fs.existsSync(path.join(root, 'build/web-bench-threads'))) {
    result.threads = await runScenario(browser, 'build/web-bench-threads');
  }
  result.menu = await timeTheMenu(browser);
} finally {
  await browser.close();
}
result.download = downloadSize('build/web');
if (fs.existsSync(path.join(root, 'build/web-threads'))) result.downloadThreads = downloadSize('build/web-threads');

levelTable(native, result);
const { menu } = result;
console.log(`\nnavigation to the first drawn menu (${phone.width}x${phone.height} at pixel ratio ` +
            `${phone.deviceScaleFactor}, ${options.loads} loads): first launch median ` +
            `${fmt(median(menu.first) / 1000)} s (${fmt(Math.min(...menu.first) / 1000)}-` +
            `${fmt(Math.max(...menu.first) / 1000)}), later launch median ${fmt(median(menu.later) / 1000)} s`);
console.log(`  of which: runtime started ${fmt(median(menu.stages.map((t) => t.runtime)) / 1000)} s, ` +
            `first frame ${fmt(median(menu.stages.map((t) => t.firstFrame)) / 1000)} s (medians)`);
console.log('\ndownload, bytes raw and compressed (gzip -9):');
for (const f of result.download.files) console.log(`  ${f.name.padEnd(22)} ${String(f.raw).padStart(9)} ${String(f.gzip).padStart(9)}`);
console.log(`  ${'total'.padEnd(22)} ${String(result.download.raw).padStart(9)} ${String(result.download.gzip).padStart(9)}`);
if (result.downloadThreads) console.log(`  the build with threads: ${result.downloadThreads.gzip} compressed`);
console.log(`timer: ${result.single.isolated ? 'cross-origin isolated (fine-grained performance.now)' : 'not isolated: 0.1 ms clock'}`);
if (options.json) fs.writeFileSync(options.json, JSON.stringify(result, null, 2) + '\n');
