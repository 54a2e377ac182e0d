// Starts the game on the page: checks for WebGL 2, shows the download's progress, caps the
// pixel ratio and tells the player plainly when something keeps the game from starting.
// `window.pushtopia.state` ("loading", "running", "problem") is what the browser tests read.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const status = document.getElementById('status');
  const problem = document.getElementById('problem');
  const problemText = document.getElementById('problem-text');
  const page = (window.pushtopia = { state: 'loading', problem: '' });

  function showProblem(text) {
    if (page.state === 'problem') return;
    page.state = 'problem';
    page.problem = text;
    problemText.textContent = text;
    loading.hidden = true;
    problem.hidden = false;
  }
  document.getElementById('retry').addEventListener('click', () => location.reload());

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

  window.Module = {
    canvas,
    setStatus,
    // Saves and preferences live in one folder of the page's file system.
    preRun: [() => { window.Module.ENV.PUSHTOPIA_DATA_DIR = '/data'; }],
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
