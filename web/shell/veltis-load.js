// What the page fetches, and when: with the game, what its first frame needs (the core package
// and the launch pictures at the scale this screen's pixel ratio asks for); once the wasm is in
// the rest of that scale's pictures with the level packs and the fonts (the tap waits for them),
// then the sounds. A page that fails to start (a file that does not compile or
// is cut short) says so with a button that drops the offline copy and fetches the game afresh.
(function () {
  'use strict';

  var WORDS = {
    en: { failed: 'Veltis could not start.', retry: 'Try again' },
    fr: { failed: 'Veltis n\u2019a pas pu d\u00e9marrer.', retry: 'R\u00e9essayer' },
    de: { failed: 'Veltis konnte nicht starten.', retry: 'Erneut versuchen' },
    es: { failed: 'Veltis no ha podido iniciarse.', retry: 'Reintentar' },
    it: { failed: 'Veltis non \u00e8 riuscito ad avviarsi.', retry: 'Riprova' },
    pt: { failed: 'O Veltis n\u00e3o conseguiu iniciar.', retry: 'Tentar de novo' }
  };
  // Once the game runs, a start that has not drawn its first frame within this (while shown) is stuck.
  var START_TIMEOUT_MS = 20000;

  var load = window.veltisLoad = { failed: null, landed: {} };

  // The picture set of the content area's scale on this screen, as the game picks its variants:
  // the 320 x 480 content area letterboxed into the page's pixels.
  load.pictureSet = function () {
    var dpr = window.devicePixelRatio || 1;
    var scale = Math.min(window.innerWidth * dpr / 320, window.innerHeight * dpr / 480);
    return scale >= 3 ? '4x' : scale >= 1.5 ? '2x' : '1x';
  };

  function addScript(src) {
    var s = document.createElement('script');
    s.src = src;
    s.async = false;  // in the order added
    s.onerror = function () { load.fail('cannot fetch ' + src); };
    document.body.appendChild(s);
  }

  // A package has landed when its loader hands back its run dependency.
  var waiting = {};
  function watchPackages() {
    var release = Module.removeRunDependency;
    if (!release || release.veltisWatched) return;
    Module.removeRunDependency = function (id) {
      var m = /^datafile_.*veltis-([a-z0-9-]+)\.data$/.exec(String(id));
      if (m) {
        load.landed[m[1]] = true;
        (waiting[m[1]] || []).splice(0).forEach(function (fn) { fn(); });
      }
      return release.apply(this, arguments);
    };
    Module.removeRunDependency.veltisWatched = true;
    // A late package fills in the empty stand-ins of its files.
    var create = Module.FS_createDataFile;
    Module.FS_createDataFile = function (parent, name) {
      var path = name ? parent + '/' + name : parent;
      try {
        if (FS.stat(path).size === 0) FS.unlink(path);
      } catch (e) { /* not there */ }
      return create.apply(this, arguments);
    };
  }
  load.when = function (name, fn) {
    if (load.landed[name]) fn();
    else (waiting[name] = waiting[name] || []).push(fn);
  };

  // --- failures: the message, and a new start from the network
  load.fail = function (why) {
    // Once the game has what play needs, it runs and reports its own failures.
    if (load.failed || load.landed[load.play]) return;
    load.failed = String(why);
    console.warn('Veltis: the page did not start: ' + load.failed);
    var lang = window.veltisPage ? veltisPage.language() : 'en';
    var words = WORDS[lang] || WORDS.en;
    var layer = document.getElementById('failed');
    document.getElementById('loading').style.display = 'none';
    document.getElementById('tap').style.display = 'none';
    document.getElementById('failed-message').textContent = words.failed;
    var button = document.getElementById('retry');
    button.textContent = words.retry;
    button.onclick = function () {
      button.disabled = true;
      dropOfflineCopy().then(function () { location.reload(); });
    };
    layer.style.display = 'flex';
    document.body.dataset.scene = 'failed';
  };
  function dropOfflineCopy() {
    var jobs = [];
    if (window.caches) {
      jobs.push(caches.keys().then(function (keys) {
        return Promise.all(keys.filter(function (k) { return k.indexOf('veltis-') === 0; })
          .map(function (k) { return caches.delete(k); }));
      }));
    }
    // The worker goes too: the next start takes the network and registers the build's own.
    if (navigator.serviceWorker && navigator.serviceWorker.getRegistrations) {
      jobs.push(navigator.serviceWorker.getRegistrations().then(function (regs) {
        return Promise.all(regs.map(function (r) { return r.unregister(); }));
      }));
    }
    return Promise.all(jobs).catch(function () {});
  }
  window.addEventListener('error', function (e) {
    var file = String(e.filename || '');
    if (/veltis[^/]*\.js$/.test(file)) load.fail(e.message + ' in ' + file);
  });
  window.addEventListener('unhandledrejection', function (e) {
    if (/WebAssembly|wasm/i.test(String(e.reason))) load.fail(e.reason);
  });

  window.Module = window.Module || {};
  Module.onAbort = function (what) { load.fail('abort: ' + what); };
  var initialised = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    watchPackages();
    // The wasm is in and the link is free: what play needs comes while the game starts up.
    fetchPlay();
    // Counted while the page is shown: a hidden page draws nothing.
    var shownMs = 0, step = 500;
    var timer = setInterval(function () {
      if (!window.veltisPage || veltisPage.firstFrameMs !== undefined || veltisPage.isClosed || load.failed) {
        clearInterval(timer);
        return;
      }
      if (!document.hidden) shownMs += step;
      if (shownMs >= START_TIMEOUT_MS) {
        clearInterval(timer);
        load.fail('no first frame');
      }
    }, step);
    if (initialised) initialised();
  };

  // The service worker keeps what this page fetched before it took the page over.
  function keepOffline() {
    if (!navigator.serviceWorker || location.protocol.indexOf('http') !== 0) return;
    navigator.serviceWorker.ready.then(function (reg) {
      var files = [location.href].concat(performance.getEntriesByType('resource').map(function (e) { return e.name; }));
      if (reg.active) reg.active.postMessage({ veltis: 'keep', files: files });
    });
  }
  if (navigator.serviceWorker) {
    navigator.serviceWorker.addEventListener('message', function (e) {
      if (e.data && e.data.veltis === 'kept') load.kept = (load.kept || 0) + 1;
    });
  }

  // The launch picture as the game draws it: at its own aspect (on a phone the tall one, else
  // the shape nearest the content area's, 2:3 or 320:568), as large as the content area holds it, centred. The tall one comes
  // with the page itself, so that a phone shows it before anything else has arrived.
  function launchBox() {
    var vw = window.innerWidth, vh = window.innerHeight;
    var width = Math.min(vw, vh * 2 / 3), aspect = vh / width;
    // A page of at most 5 inches a side (SDL counts 96 CSS pixels an inch) is a phone, which has
    // the tall picture whatever its shape.
    var isTall = Math.max(vw, vh) <= 480 || Math.abs(Math.log(aspect / 1.5)) > Math.abs(Math.log(aspect / (568 / 320)));
    var height = Math.min(vh, width * (isTall ? 568 / 320 : 1.5));
    width = height / (isTall ? 568 / 320 : 1.5);
    return { isTall: isTall, left: (vw - width) / 2, top: (vh - height) / 2, width: width, height: height };
  }
  // "Loading…", then "Tap to play", between the picture's title and its board, clear of both.
  load.place = function () {
    var box = launchBox();
    var picture = document.getElementById('launch');
    if (picture && !load.isLate) {
      var want = box.isTall ? load.tallPicture : 'launch-splashi4.png';
      if (picture.getAttribute('src') !== want) picture.src = want;
      picture.style.visibility = 'visible';
    }
    ['#tap span', '#loading'].forEach(function (selector) {
      var text = document.querySelector(selector);
      if (!text) return;
      text.style.position = 'absolute';
      text.style.left = '50%';
      text.style.right = text.style.bottom = 'auto';
      text.style.margin = '0';
      text.style.top = (box.top + 0.425 * box.height) + 'px';
      text.style.transform = 'translate(-50%, -50%)';
      text.style.whiteSpace = 'nowrap';
      text.style.fontSize = Math.min(21, 0.045 * box.height) + 'px';
    });
  };
  window.addEventListener('resize', function () { load.place(); });
  load.tallPicture = document.getElementById('launch').getAttribute('src');
  load.place();
  // When the picture was first painted (the page's first frame), for the benchmark.
  if (window.PerformanceObserver) {
    try {
      new PerformanceObserver(function (list) {
        list.getEntries().forEach(function (e) {
          if (e.element && e.element.id === 'launch' && load.launchMs === undefined) load.launchMs = e.startTime;
        });
      }).observe({ type: 'largest-contentful-paint', buffered: true });
    } catch (e) { /* an older browser */ }
  }

  // Once the game's own files are in: what play needs (the tap waits for it), then the sounds.
  var isPlayAsked = false;
  function fetchPlay() {
    if (isPlayAsked) return;
    isPlayAsked = true;
    watchPackages();
    addScript('veltis-' + load.play + '.js');
    // The sounds once play can start: on a slow link they would share it with what the tap waits for.
    load.when(load.play, function () { addScript('veltis-sounds.js'); });
    load.when('sounds', keepOffline);
  }
  load.firstFrame = function () {
    if (load.isLate) return;
    load.place();
    load.isLate = true;
    var picture = document.getElementById('launch');
    if (picture) picture.style.display = 'none';
    fetchPlay();
  };

  // The scale is chosen once: a page turned later keeps these pictures (the game takes the
  // sharper or the softer set it has).
  load.play = 'play-' + load.pictureSet();
  addScript('veltis-core.js');
  addScript('veltis-launch-' + load.pictureSet() + '.js');
  addScript('veltis.js');
})();
