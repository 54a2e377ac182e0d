// Starts the game on the page: checks for WebGL 2, shows the download's progress, caps the
// pixel ratio, keeps the saves in the browser's persistent storage, starts the sound at the
// player's first touch and tells the player plainly when something keeps the game from
// starting. `window.pushtopia` is what the browser tests read: `state` ("loading", "running",
// "problem"), `storage` ("persistent" or "memory"), `syncs` (copies to storage made) and
// `savesPending` (a write not yet copied to storage).
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const status = document.getElementById('status');
  const problem = document.getElementById('problem');
  const problemText = document.getElementById('problem-text');
  const notice = document.getElementById('notice');
  const noticeText = document.getElementById('notice-text');
  const page = (window.pushtopia = {
    state: 'loading', problem: '', storage: 'memory', syncs: 0, savesPending: false, notices: [],
  });

  function showProblem(text) {
    if (page.state === 'problem') return;
    page.state = 'problem';
    page.problem = text;
    problemText.textContent = text;
    loading.hidden = true;
    problem.hidden = false;
  }
  document.getElementById('retry').addEventListener('click', () => location.reload());

  // A note over the running game, each text at most once a visit; it goes by itself after a
  // while.
  let noticeTimer = 0;
  function tellOnce(text) {
    if (page.notices.includes(text)) return;
    page.notices.push(text);
    noticeText.textContent = text;
    notice.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => { notice.hidden = true; }, 15000);
  }
  document.getElementById('notice-ok').addEventListener('click', () => { notice.hidden = true; });

  if (!document.createElement('canvas').getContext('webgl2')) {
    showProblem('This browser cannot draw the game: it has no WebGL 2. Open the page in an ' +
                'up-to-date browser, or turn on hardware acceleration in its settings.');
    return;
  }

  // More than two device pixels per CSS pixel costs a phone's GPU far more than it shows.
  const maxPixelRatio = 2;
  const ratio = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio') ||
                Object.getOwnPropertyDescriptor(Window.prototype, 'devicePixelRatio');
  if (ratio && ratio.get && ratio.configurable) {
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true,
      get: () => Math.min(ratio.get.call(window) || 1, maxPixelRatio),
    });
  }

  canvas.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();
    showProblem('The browser took the game\'s drawing surface away. Reload the page to go on; ' +
                'your progress is kept.');
  });

  const downloadFailed = 'The game could not be downloaded. Check the connection and try again.';
  // The data package reports "Downloading data... (loaded/total)"; an empty text means done.
  function setStatus(text) {
    const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
    if (m) {
      const share = Number(m[2]) > 0 ? Number(m[1]) / Number(m[2]) : 0;
      progress.style.width = Math.round(share * 100) + '%';
      status.textContent = 'Loading… ' + Math.round(share * 100) + ' %';
    } else if (text) {
      status.textContent = text.replace('...', '…');
    }
  }

  // The data package's loader throws from its request callbacks when the download fails.
  window.addEventListener('error', (event) => {
    const message = String((event.error && event.error.message) || event.message || '');
    if (/NetworkError|\.data|Not Found|: http/.test(message)) showProblem(downloadFailed);
  });

  // Saves and preferences live in one folder of the page's file system, kept in IndexedDB:
  // read back before the game starts, copied out after every write the game makes.
  const dataDir = '/data';
  const noStorage = 'This browser keeps nothing for this page, so your progress lasts only ' +
                    'until the tab is closed.';
  const storageFull = 'The browser\'s storage for this page is full: your latest progress may ' +
                      'not be kept. Free some space in the browser\'s settings.';
  const saves = { timer: 0, running: false, again: false };

  function mountSaves() {
    const FS = window.Module.FS;
    FS.mkdir(dataDir);
    window.Module.ENV.PUSHTOPIA_DATA_DIR = dataDir;
    let db = null;
    try {
      db = window.indexedDB;
    } catch {
      // A browser that refuses storage may throw on the very name.
    }
    if (!db || !FS.filesystems.IDBFS) {
      tellOnce(noStorage);
      return;
    }
    FS.mount(FS.filesystems.IDBFS, {}, dataDir);
    window.Module.addRunDependency('saves');
    let settled = false;
    const settle = (error) => {
      if (settled) return;
      settled = true;
      if (error) {
        console.warn('Storage: cannot read the saves back (' + error + '); keeping them in memory');
        tellOnce(noStorage);
      } else {
        page.storage = 'persistent';
      }
      window.Module.removeRunDependency('saves');
    };
    // A storage that never answers must not keep the game from starting. Unmounted, a late
    // answer fills a folder the game no longer sees instead of overwriting its newer saves.
    setTimeout(() => {
      if (settled) return;
      try {
        FS.unmount(dataDir);
      } catch {
        // already gone
      }
      settle('no answer in 10 s');
    }, 10000);
    try {
      FS.syncfs(true, settle);
    } catch (error) {
      settle(error);
    }
  }

  // One copy at a time; writes that come while one runs share the next.
  function copySaves() {
    saves.timer = 0;
    if (page.storage !== 'persistent') {
      page.savesPending = false;
      return;
    }
    if (saves.running) {
      saves.again = true;
      return;
    }
    saves.running = true;
    window.Module.FS.syncfs(false, (error) => {
      saves.running = false;
      if (error) {
        console.warn('Storage: cannot keep the saves (' + error + ')');
        tellOnce(storageFull);
      } else {
        page.syncs++;
      }
      if (saves.again) {
        saves.again = false;
        copySaves();
      } else if (!saves.timer) {
        page.savesPending = false;
      }
    });
  }
  function savesChanged() {
    page.savesPending = true;
    if (!saves.timer) saves.timer = setTimeout(copySaves, 100);
  }
  // A tab put away may never run its timers again: what waits is copied at once.
  document.addEventListener('visibilitychange', () => {
    if (document.hidden && saves.timer) {
      clearTimeout(saves.timer);
      copySaves();
    }
  });

  // Browsers start a page's sound only from a player's gesture, and not every browser counts
  // touchstart as one: the context is resumed at each gesture until it runs. A tab put away
  // goes quiet.
  function soundContext() {
    const sdl = window.Module.SDL2;
    return sdl && sdl.audioContext;
  }
  function resumeSound() {
    const context = soundContext();
    if (context && context.state === 'suspended' && !document.hidden) context.resume();
  }
  for (const kind of ['touchstart', 'touchend', 'pointerup', 'mousedown', 'keydown']) {
    document.addEventListener(kind, resumeSound, { capture: true, passive: true });
  }
  document.addEventListener('visibilitychange', () => {
    const context = soundContext();
    if (!context) return;
    if (document.hidden) context.suspend();
    else if (navigator.userActivation && navigator.userActivation.hasBeenActive) context.resume();
  });

  // `?seed=N` starts the game's random generator at N: a run that repeats, for the tests.
  // `?physics-helpers=N` lets at most N threads help the physics step (0: none), where the
  // page has threads; anything else is left out, so the game starts as it would without it.
  const query = new URLSearchParams(location.search);
  const seed = query.get('seed');
  const helpers = query.get('physics-helpers');
  const args = [];
  if (seed && /^\d{1,9}$/.test(seed)) args.push('--seed', seed);
  if (helpers && /^[0-8]$/.test(helpers)) args.push('--physics-helpers', helpers);

  window.Module = {
    canvas,
    setStatus,
    arguments: args,
    preRun: [mountSaves],
    pushtopiaStorageChanged: savesChanged,
    // What the game holds, for the tests: the purse, coins in play, the level and its end.
    probe: () => JSON.parse(window.Module.UTF8ToString(window.Module._pt_test_probe())),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized() {
      progress.style.width = '100%';
      loading.hidden = true;
      page.state = 'running';
      canvas.focus();
    },
    onAbort(what) {
      const text = String(what || '');
      if (/fetch|wasm|download|NetworkError/i.test(text)) showProblem(downloadFailed);
      else showProblem('The game stopped unexpectedly (' + text + '). Reload the page to go on.');
    },
  };

  const script = document.createElement('script');
  script.src = 'pushtopia.js';
  script.async = true;
  script.addEventListener('error', () => showProblem(downloadFailed));
  document.body.appendChild(script);
})();
