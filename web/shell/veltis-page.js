// The page around the game: storage on IndexedDB, the tap that lets sound start, the back
// gesture, visibility, notices, the closed page, the offline cache and the version check.
// The wasm side calls window.veltisPage; the page calls back through Module._veltis_web_*.
(function () {
  'use strict';

  var WORDS = {
    en: { tap: 'Tap to play', closed: 'Veltis is closed.', again: 'Start again', loading: 'Loading\u2026',
          update: 'A new version is ready: it starts next time.', allow: 'Notify me' },
    fr: { tap: 'Touchez pour jouer', closed: 'Veltis est ferm\u00e9.', again: 'Recommencer', loading: 'Chargement\u2026',
          update: 'Une nouvelle version est pr\u00eate : elle d\u00e9marre la prochaine fois.', allow: 'Me pr\u00e9venir' },
    de: { tap: 'Zum Spielen tippen', closed: 'Veltis ist geschlossen.', again: 'Neu starten', loading: 'L\u00e4dt\u2026',
          update: 'Eine neue Version ist bereit: sie startet beim n\u00e4chsten Mal.', allow: 'Benachrichtigen' },
    es: { tap: 'Toca para jugar', closed: 'Veltis est\u00e1 cerrado.', again: 'Empezar de nuevo', loading: 'Cargando\u2026',
          update: 'Hay una versi\u00f3n nueva: se abrir\u00e1 la pr\u00f3xima vez.', allow: 'Avisarme' },
    it: { tap: 'Tocca per giocare', closed: 'Veltis \u00e8 chiuso.', again: 'Ricomincia', loading: 'Caricamento\u2026',
          update: 'Una nuova versione \u00e8 pronta: partir\u00e0 la prossima volta.', allow: 'Avvisami' },
    pt: { tap: 'Toque para jogar', closed: 'O Veltis est\u00e1 fechado.', again: 'Come\u00e7ar de novo', loading: 'A carregar\u2026',
          update: 'Uma nova vers\u00e3o est\u00e1 pronta: abre na pr\u00f3xima vez.', allow: 'Avisar-me' }
  };

  function language() {
    var list = (navigator.languages && navigator.languages.length) ? navigator.languages : [navigator.language || 'en'];
    var first = String(list[0] || 'en').toLowerCase().split(/[-_]/)[0];
    return /^[a-z]{2,3}$/.test(first) ? first : 'en';
  }
  var words = WORDS[language()] || WORDS.en;
  document.documentElement.lang = language();

  var $ = function (id) { return document.getElementById(id); };
  var page = window.veltisPage = {
    run: 0,              // the wasm side's handle, once the saved files are loaded
    isTapped: false,
    isClosed: false,
    persisted: 0,        // completed writes to IndexedDB (tests wait on it)
    scenes: [],
    version: null,
    language: language
  };

  // --- saved files
  var syncing = false, again = false;
  function persist() {
    if (!page.mounted) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('Veltis: cannot save to IndexedDB', err);
      else page.persisted++;
      if (again) { again = false; persist(); }
    });
  }
  page.persist = persist;
  page.mountSaves = function (root, run) {
    try { FS.mkdir(root); } catch (e) { /* already there */ }
    FS.mount(FS.filesystems.IDBFS, {}, root);
    FS.syncfs(true, function (err) {
      if (err) console.error('Veltis: cannot read the saved game from IndexedDB', err);
      page.mounted = true;
      // An atomic write ends with its rename: that is when a save is complete.
      var rename = FS.rename;
      FS.rename = function (from, to) {
        var result = rename.apply(FS, arguments);
        if (String(to).indexOf(root + '/') === 0) persist();
        return result;
      };
      page.run = run;
      Module._veltis_web_saves_loaded(run);
    });
  };

  // --- canvas
  page.canvasPixels = function () {
    var r = $('canvas').getBoundingClientRect(), dpr = window.devicePixelRatio || 1;
    return [Math.round(r.width * dpr), Math.round(r.height * dpr)];
  };

  // The canvas keeps its pixels at its CSS size times the device pixel ratio.
  var resizeQueued = false;
  function resize() {
    if (resizeQueued) return;
    resizeQueued = true;
    requestAnimationFrame(function () {
      resizeQueued = false;
      if (!page.run || page.isClosed) return;
      var px = page.canvasPixels(), canvas = $('canvas');
      if (px[0] !== canvas.width || px[1] !== canvas.height) Module._veltis_web_resize(page.run, px[0], px[1]);
    });
  }
  window.addEventListener('resize', resize);
  window.addEventListener('orientationchange', resize);

  // --- launch: the first frame shows the launch picture, which waits for a tap
  page.firstFrame = function () {
    if (page.firstFrameMs !== undefined) return;
    page.firstFrameMs = performance.now();
    $('loading').style.display = 'none';
    var tap = $('tap');
    tap.querySelector('span').textContent = words.tap;
    tap.style.display = 'flex';
    var go = function (e) {
      e.preventDefault();
      if (page.isTapped || !page.run) return;
      page.isTapped = true;
      tap.style.display = 'none';
      $('canvas').focus();
      // The packs, fonts and pictures come after the first frame; the game starts once they are in.
      var run = page.run;
      if (window.veltisLoad) veltisLoad.when(veltisLoad.play, function () { Module._veltis_web_tapped(run); });
      else Module._veltis_web_tapped(run);
    };
    tap.addEventListener('pointerup', go);
    tap.addEventListener('touchend', go);
    tap.addEventListener('keydown', go);
    history.pushState({ veltis: true }, '');
    if (window.veltisLoad) veltisLoad.firstFrame();
  };

  page.scene = function (scene, overlay) {
    document.body.dataset.scene = scene;
    document.body.dataset.overlay = overlay;
    page.scenes.push(overlay ? scene + '+' + overlay : scene);
    if (scene && performance.getEntriesByName('veltis-scene-' + scene).length === 0) {
      performance.mark('veltis-scene-' + scene);
    }
  };

  // --- the back gesture is the game's back key; the game decides whether to leave
  window.addEventListener('popstate', function () {
    if (page.isClosed || !page.run) return;
    history.pushState({ veltis: true }, '');
    if (page.isTapped) Module._veltis_web_back(page.run);
  });

  // --- visibility: suspend and resume; save when hidden, the tab may be closed next
  document.addEventListener('visibilitychange', function () {
    if (page.run && !page.isClosed) Module._veltis_web_visible(page.run, document.hidden ? 0 : 1);
    if (document.hidden) persist();
    else checkVersion();
  });
  window.addEventListener('pagehide', persist);

  // --- notices: reminders that came due while the game was closed
  page.notice = function (text) {
    if (window.Notification && Notification.permission === 'granted' && document.hidden) {
      try { new Notification('Veltis', { body: text, icon: 'icons/icon-192.png' }); return; } catch (e) { /* in page */ }
    }
    var box = document.createElement('div');
    box.className = 'notice';
    box.textContent = text;
    if (window.Notification && Notification.permission === 'default') {
      var allow = document.createElement('button');
      allow.textContent = words.allow;
      allow.style.marginLeft = '0.8em';
      allow.addEventListener('click', function () { Notification.requestPermission(); box.remove(); });
      box.appendChild(allow);
    }
    $('notices').appendChild(box);
    box.addEventListener('click', function () { box.remove(); });
    // Read for a few seconds on a page that is shown.
    var shownMs = 0, step = 500;
    var timer = setInterval(function () {
      if (!document.hidden) shownMs += step;
      if (shownMs >= 8000 || !box.isConnected) { clearInterval(timer); box.remove(); }
    }, step);
  };

  // --- links (SDL opens them with window.open): a new tab, http and https only, without a
  // handle back to the game's page
  var openWindow = window.open;
  window.open = function (url) {
    var href;
    try { href = new URL(String(url), location.href); } catch (e) { return null; }
    if (href.protocol !== 'https:' && href.protocol !== 'http:') return null;
    openWindow.call(window, href.href, '_blank', 'noopener,noreferrer');
    return null;
  };

  // --- the game has ended (the home screen's quit, or a fatal message)
  page.closed = function (code, message) {
    page.isClosed = true;
    page.run = 0;  // the wasm side has let go of it
    persist();
    $('canvas').style.display = 'none';
    $('tap').style.display = 'none';
    $('closed-title').textContent = words.closed;
    $('closed-message').textContent = message || '';
    $('again').textContent = words.again;
    $('again').onclick = function () { location.reload(); };
    $('closed').style.display = 'flex';
    document.body.dataset.scene = 'closed';
    document.body.dataset.exitCode = String(code);
  };

  // --- offline start and new builds
  var reloadWhenShown = false;
  function checkVersion() {
    if (reloadWhenShown && !document.hidden) { location.reload(); return; }
    if (!window.fetch || location.protocol.indexOf('http') !== 0) return;
    fetch('version.json', { cache: 'no-store' }).then(function (r) { return r.json(); }).then(function (v) {
      if (page.version === null) { page.version = v.version; return; }
      if (v.version === page.version) return;
      // A new build: the service worker fetches it; it starts at once while the launch
      // picture still waits, else the next time the page is shown.
      var ready = navigator.serviceWorker && navigator.serviceWorker.getRegistration
        ? navigator.serviceWorker.getRegistration().then(function (reg) {
          var before = navigator.serviceWorker.controller;
          return reg ? reg.update().then(function () { return newWorkerActive(reg, before); }) : true;
        })
        : Promise.resolve(true);
      ready.then(function (isReady) {
        if (!isReady) return;
        if (!page.isTapped || page.isClosed) location.reload();
        else { reloadWhenShown = true; page.notice(words.update); }
      });
    }).catch(function () { /* offline */ });
  }
  // A reload before the new worker has its files and runs would be answered by the old one,
  // from the old build's cache; a worker that failed to install leaves the next check to try again.
  function newWorkerActive(reg, before) {
    var worker = reg.installing || reg.waiting;
    // A worker that installs at once may be active by now.
    if (!worker) return Promise.resolve(!!reg.active && reg.active !== before);
    return new Promise(function (done) {
      function look() {
        if (worker.state === 'activated') done(true);
        else if (worker.state === 'redundant') done(false);
      }
      worker.addEventListener('statechange', look);
      look();
    });
  }
  page.checkVersion = checkVersion;
  if ('serviceWorker' in navigator && location.protocol.indexOf('http') === 0) {
    navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('Veltis: no offline start', e); });
  }
  checkVersion();
  setInterval(checkVersion, 10 * 60 * 1000);

  $('loading').textContent = words.loading;
  window.Module = {
    canvas: $('canvas'),
    print: function (t) { console.log(t); },
    printErr: function (t) { console.warn(t); }
  };
})();
