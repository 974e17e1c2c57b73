// The page around the game: storage on IndexedDB, the tap that lets sound start, the back
// gesture, visibility, notices, the closed page, the offline cache and the version check.
// The wasm side calls window.veltisPage; the page calls back through Module._veltis_web_*.
(function () {
  'use strict';

  var WORDS = {
    en: { tap: 'Tap to play', closed: 'Veltis is closed.', again: 'Start again', loading: 'Loading\u2026',
          update: 'A new version is ready: it starts next time.', allow: 'Notify me',
          noSave: 'Your progress cannot be kept in this browser: it will be lost when the page closes.' },
    fr: { tap: 'Touchez pour jouer', closed: 'Veltis est ferm\u00e9.', again: 'Recommencer', loading: 'Chargement\u2026',
          update: 'Une nouvelle version est pr\u00eate : elle d\u00e9marre la prochaine fois.', allow: 'Me pr\u00e9venir',
          noSave: 'Votre progression ne peut pas \u00eatre gard\u00e9e dans ce navigateur : elle sera perdue \u00e0 la fermeture de la page.' },
    de: { tap: 'Zum Spielen tippen', closed: 'Veltis ist geschlossen.', again: 'Neu starten', loading: 'L\u00e4dt\u2026',
          update: 'Eine neue Version ist bereit: sie startet beim n\u00e4chsten Mal.', allow: 'Benachrichtigen',
          noSave: 'Dein Fortschritt kann in diesem Browser nicht gespeichert werden: er geht verloren, wenn die Seite geschlossen wird.' },
    es: { tap: 'Toca para jugar', closed: 'Veltis est\u00e1 cerrado.', again: 'Empezar de nuevo', loading: 'Cargando\u2026',
          update: 'Hay una versi\u00f3n nueva: se abrir\u00e1 la pr\u00f3xima vez.', allow: 'Avisarme',
          noSave: 'Tu progreso no se puede guardar en este navegador: se perder\u00e1 al cerrar la p\u00e1gina.' },
    it: { tap: 'Tocca per giocare', closed: 'Veltis \u00e8 chiuso.', again: 'Ricomincia', loading: 'Caricamento\u2026',
          update: 'Una nuova versione \u00e8 pronta: partir\u00e0 la prossima volta.', allow: 'Avvisami',
          noSave: 'I tuoi progressi non possono essere salvati in questo browser: andranno persi alla chiusura della pagina.' },
    pt: { tap: 'Toque para jogar', closed: 'O Veltis est\u00e1 fechado.', again: 'Come\u00e7ar de novo', loading: 'A carregar\u2026',
          update: 'Uma nova vers\u00e3o est\u00e1 pronta: abre na pr\u00f3xima vez.', allow: 'Avisar-me',
          noSave: 'O seu progresso n\u00e3o pode ser guardado neste navegador: perde-se quando a p\u00e1gina fechar.' }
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

  // --- saved files: the folder under root lives in the page's memory file system and is kept
  // in IndexedDB, one record a file or folder ({timestamp, mode, contents}, IDBFS's layout, so
  // the saves of earlier builds load). What cannot be saved is said once; the game goes on.
  var STORE = 'FILE_DATA';
  // stored: path -> mtime of what IndexedDB has; dirty: paths written since (two writes within one
  // millisecond share their mtime, so the time alone would miss the second)
  var saves = { db: null, root: '', stored: {}, dirty: {} };
  function cannotSave(why) {
    console.error('Veltis: progress cannot be kept in this browser:', why);
    if (page.savesFailed) return;
    page.savesFailed = String(why && why.name ? why.name + ': ' + why.message : why);
    page.notice(words.noSave, true);
  }
  function openStore(name, done) {
    var factory = null, request;
    try { factory = window.indexedDB || null; } catch (e) { /* denied: no storage */ }
    if (!factory) { done(null, 'no IndexedDB in this browser'); return; }
    try { request = factory.open(name, 21); } catch (e) { done(null, e); return; }
    request.onupgradeneeded = function () {
      var db = request.result;
      var store = db.objectStoreNames.contains(STORE) ? request.transaction.objectStore(STORE)
        : db.createObjectStore(STORE);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onsuccess = function () { done(request.result); };
    request.onerror = function (e) { e.preventDefault(); done(null, request.error); };
  }
  function readRecords(db, done) {
    var records = [], transaction;
    try {
      transaction = db.transaction([STORE], 'readonly');
      transaction.objectStore(STORE).openCursor().onsuccess = function (e) {
        var cursor = e.target.result;
        if (!cursor) return;
        records.push({ key: cursor.key, value: cursor.value });
        cursor.continue();
      };
    } catch (e) { done(null, e); return; }
    transaction.oncomplete = function () { done(records); };
    transaction.onabort = function () { done(null, transaction.error || 'reading was stopped'); };
  }
  function bytesOf(contents) {
    if (contents instanceof Uint8Array) return contents;
    if (contents instanceof ArrayBuffer) return new Uint8Array(contents);
    if (Array.isArray(contents) && contents.every(function (b) { return (b & 255) === b; })) return Uint8Array.from(contents);
    return null;
  }
  function isFree(path) { try { FS.lookupPath(path); return false; } catch (e) { return true; } }
  // A record that cannot be a file or folder of ours keeps its bytes beside the others as
  // "<name>-unreadable-<n>", as a damaged saved file does; the record itself goes.
  function setAside(path, value) {
    var bytes = value && typeof value === 'object' ? bytesOf(value.contents) : null;
    if (typeof value === 'string') bytes = new TextEncoder().encode(value);
    console.warn('Veltis: the saved record ' + path + ' is damaged and is kept aside');
    if (!bytes) return;
    for (var n = 1; n < 1000; n++) {
      var aside = path + '-unreadable-' + n;
      if (!isFree(aside)) continue;
      try { FS.mkdirTree(aside.slice(0, aside.lastIndexOf('/'))); FS.writeFile(aside, bytes); } catch (e) { /* lost with its record */ }
      return;
    }
  }
  function loadRecord(path, value) {
    var ms = value && value.timestamp instanceof Date ? value.timestamp.getTime() : NaN;
    var mode = value ? value.mode : undefined;
    if (!isFinite(ms) || typeof mode !== 'number' || !(FS.isDir(mode) || FS.isFile(mode))) return false;
    var bytes = FS.isFile(mode) ? bytesOf(value.contents) : null;
    if (FS.isFile(mode) && !bytes) return false;
    try {
      if (FS.isDir(mode)) FS.mkdirTree(path);
      else { FS.mkdirTree(path.slice(0, path.lastIndexOf('/'))); FS.writeFile(path, bytes); }
      FS.utime(path, ms, ms);
    } catch (e) { return false; }
    saves.stored[path] = ms;
    return true;
  }
  function loadRecords(records) {
    var own = records.filter(function (r) {
      return typeof r.key === 'string' && r.key.indexOf(saves.root + '/') === 0 && r.key.indexOf('/../') < 0;
    });
    if (own.length < records.length) console.warn('Veltis: ' + (records.length - own.length) + ' saved record(s) outside ' + saves.root + ' left alone');
    // Folders before the files in them.
    own.sort(function (a, b) { return a.key < b.key ? -1 : 1; });
    var damaged = own.filter(function (r) { return !loadRecord(r.key, r.value); });
    damaged.forEach(function (r) { saves.stored[r.key] = -1; setAside(r.key, r.value); });
    return damaged.length;
  }
  function localEntries() {
    var out = {}, check = [saves.root];
    while (check.length) {
      var dir = check.pop();
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name, stat = FS.stat(path);
        if (FS.isDir(stat.mode)) check.push(path);
        out[path] = { ms: stat.mtime.getTime(), mode: stat.mode };
      });
    }
    return out;
  }
  var syncing = false, again = false;
  function persist() {
    if (!page.mounted || !saves.db) return;
    if (syncing) { again = true; return; }
    var local = localEntries(), put = [], gone = [];
    Object.keys(local).forEach(function (path) {
      if (saves.dirty[path] || saves.stored[path] !== local[path].ms) put.push(path);
    });
    Object.keys(saves.stored).forEach(function (path) { if (!local[path]) gone.push(path); });
    var finished = function (err) {
      syncing = false;
      if (err) {
        put.forEach(function (path) { saves.dirty[path] = true; });
        cannotSave(err);
      } else {
        page.persisted++;
      }
      if (again) { again = false; persist(); }
    };
    syncing = true;
    if (!put.length && !gone.length) { finished(); return; }
    var transaction;
    try {
      transaction = saves.db.transaction([STORE], 'readwrite');
      var store = transaction.objectStore(STORE);
      put.forEach(function (path) {
        var e = local[path];
        store.put({ timestamp: new Date(e.ms), mode: e.mode,
                    contents: FS.isFile(e.mode) ? FS.readFile(path) : undefined }, path);
      });
      gone.forEach(function (path) { store.delete(path); });
      // Read into the transaction: a write from now on marks its file again.
      put.forEach(function (path) { delete saves.dirty[path]; });
    } catch (e) {
      if (transaction) try { transaction.abort(); } catch (e2) { /* already over */ }
      finished(e);
      return;
    }
    transaction.oncomplete = function () {
      put.forEach(function (path) { saves.stored[path] = local[path].ms; });
      gone.forEach(function (path) { delete saves.stored[path]; });
      finished();
    };
    transaction.onabort = function () { finished(transaction.error || 'the write was stopped'); };
  }
  page.persist = persist;
  // The browser may clear a site's storage when space runs short, unless it was asked to keep
  // it: asked once the player has a solved level worth keeping.
  function askToKeep() {
    if (page.keepAsked || !navigator.storage || !navigator.storage.persist) return;
    page.keepAsked = true;
    navigator.storage.persist().then(function (granted) { page.keepGranted = granted; }, function () {});
  }
  page.mountSaves = function (root, run) {
    saves.root = root;
    FS.mkdirTree(root);
    var start = function () {
      if (page.mounted) return;
      page.mounted = true;
      // An atomic write ends with its rename: that is when a save is complete.
      var rename = FS.rename;
      FS.rename = function (from, to) {
        var result = rename.apply(FS, arguments);
        if (String(to).indexOf(root + '/') === 0) {
          saves.dirty[String(to)] = true;
          persist();
          if (String(to) === root + '/documents/scoring' && !page.keepAsked) {
            // A start writes an empty list; the first record is the first solved level.
            try { if (FS.readFile(to, { encoding: 'utf8' }).indexOf('{') >= 0) askToKeep(); } catch (e) { /* gone */ }
          }
        }
        return result;
      };
      page.run = run;
      Module._veltis_web_saves_loaded(run);
    };
    openStore(root, function (db, err) {
      if (!db) { cannotSave(err); start(); return; }
      readRecords(db, function (records, err) {
        if (!records) { cannotSave(err); start(); return; }
        saves.db = db;
        var damaged = loadRecords(records);
        start();
        if (damaged) persist();
      });
    });
  };

  // --- the loop: a turn only when one is due (the engine names when), or after input
  var loop = { run: 0, timer: 0, frame: 0, dueAt: Infinity, turns: 0 };
  page.loopTurns = function () { return loop.turns; };
  function turn() {
    loop.timer = loop.frame = 0;
    loop.dueAt = Infinity;
    if (!loop.run || page.isClosed) return;
    loop.turns++;
    var next = Module._veltis_web_tick(loop.run);
    if (next >= 0 && !page.isClosed) wakeIn(next);
  }
  function wakeIn(ms) {
    if (!loop.run) return;
    var at = performance.now() + ms;
    // A frame callback never comes while the page is hidden: a timer takes its place.
    if ((loop.timer || (loop.frame && !document.hidden)) && loop.dueAt <= at) return;
    if (loop.timer) clearTimeout(loop.timer);
    if (loop.frame) cancelAnimationFrame(loop.frame);
    loop.timer = loop.frame = 0;
    loop.dueAt = at;
    // The browser's frame callback for a frame due now; a timer for a later one, or while the
    // page is hidden (no frame callbacks then).
    if (ms <= 20 && !document.hidden) loop.frame = requestAnimationFrame(turn);
    else loop.timer = setTimeout(turn, ms);
  }
  page.wake = function () { wakeIn(0); };
  page.loopReady = function (run) {
    loop.run = run;
    if (pads.isConnected) Module._veltis_web_gamepad(run);
    wakeIn(0);
  };
  // Game pads: the browser polls for pads as long as the page listens for one to connect, so
  // the page listens only while it is in use (until 15 s after the last input), and the game
  // reads pads only once one has connected.
  var pads = { isListening: false, isConnected: false, timer: 0 };
  function padConnected() {
    pads.isConnected = true;
    clearTimeout(pads.timer);
    if (loop.run) { Module._veltis_web_gamepad(loop.run); page.wake(); }
  }
  function listenForPads() {
    if (pads.isConnected) return;
    if (!pads.isListening) { window.addEventListener('gamepadconnected', padConnected); pads.isListening = true; }
    clearTimeout(pads.timer);
    pads.timer = setTimeout(function () {
      window.removeEventListener('gamepadconnected', padConnected);
      pads.isListening = false;
    }, window.veltisPadListenMs || 15000);  // tests shorten it
  }
  page.isListeningForPads = function () { return pads.isListening; };
  function onInput() { page.wake(); listenForPads(); }
  ['pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'mousedown', 'mousemove', 'mouseup', 'touchstart',
   'touchmove', 'touchend', 'touchcancel', 'keydown', 'keyup', 'wheel', 'focus', 'blur'].forEach(function (type) {
    window.addEventListener(type, onInput, { capture: true, passive: true });
  });
  listenForPads();

  // --- canvas
  page.canvasPixels = function () {
    var r = $('canvas').getBoundingClientRect(), dpr = window.devicePixelRatio || 1;
    return [Math.round(r.width * dpr), Math.round(r.height * dpr)];
  };

  // The game's redrawn parts reach the canvas as a WebGL texture: each part goes up by itself
  // straight from the game's surface (its ARGB words read as bytes, put right by the shader), and
  // one quad shows the texture. A part costs the page a few microseconds there against some tens
  // with putImageData, which stays for a browser without WebGL 2 (the game then hands RGBA bytes).
  var pixels = { gl: null, isLost: false, is2d: undefined, heap: null, view: null, texture: null, width: 0,
                 height: 0, last: null };
  function startPixels(canvas) {
    var gl = canvas.getContext('webgl2', { alpha: false, antialias: false, depth: false, stencil: false,
                                           premultipliedAlpha: false, preserveDrawingBuffer: false });
    if (!gl) return null;
    var shader = function (type, text) {
      var sh = gl.createShader(type);
      gl.shaderSource(sh, '#version 300 es\n' + text);
      gl.compileShader(sh);
      return sh;
    };
    var program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER,
      'in vec2 p; out vec2 uv; void main() { uv = vec2(p.x + 1.0, 1.0 - p.y) * 0.5; gl_Position = vec4(p, 0.0, 1.0); }'));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
      'precision mediump float; in vec2 uv; uniform sampler2D t; out vec4 o;' +
      'void main() { o = vec4(texture(t, uv).bgr, 1.0); }'));
    gl.bindAttribLocation(program, 0, 'p');
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return null;
    gl.useProgram(program);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    pixels.texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, pixels.texture);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    pixels.width = pixels.height = pixels.pitch = 0;
    return gl;
  }
  // Whether the game hands ARGB words (WebGL 2) or RGBA bytes (putImageData); heap gives the
  // game's memory as bytes (a new array once the memory grows).
  page.isCanvasTexture = function (heap) {
    if (heap) pixels.heap = heap;
    if (pixels.is2d === undefined) {
      var canvas = $('canvas');
      canvas.addEventListener('webglcontextlost', function (e) { e.preventDefault(); pixels.isLost = true; });
      canvas.addEventListener('webglcontextrestored', function () {
        pixels.isLost = false;
        pixels.gl = startPixels(canvas);
        // The surface holds the whole picture: it goes up again at once, and shows from the next
        // frame on (a quad drawn while the restored event runs is not presented).
        var l = pixels.last;
        if (pixels.gl && l) {
          page.putPixels(l.data, l.pitch, l.width, l.height, 0, 0, l.width, l.height);
          requestAnimationFrame(page.showPixels);
        }
      });
      pixels.gl = startPixels(canvas);
      pixels.is2d = !pixels.gl;
    }
    return !pixels.is2d;
  };
  function surfaceBytes(data, length) {
    var buffer = pixels.heap().buffer, v = pixels.view;
    if (!v || v.buffer !== buffer || v.byteOffset !== data || v.length !== length) {
      v = pixels.view = new Uint8Array(buffer, data, length);
    }
    return v;
  }
  // The box (x, y, w, h) of the game's surface: width x height pixels, pitch words a row, at data.
  page.putPixels = function (data, pitch, width, height, x, y, w, h) {
    var gl = pixels.gl;
    if (!gl || pixels.isLost) return;
    pixels.last = { data: data, pitch: pitch, width: width, height: height };
    var bytes = surfaceBytes(data, pitch * height * 4);
    if (pixels.pitch !== pitch) {
      pixels.pitch = pitch;
      gl.pixelStorei(gl.UNPACK_ROW_LENGTH, pitch);
    }
    if (pixels.width !== width || pixels.height !== height) {
      pixels.width = width;
      pixels.height = height;
      gl.pixelStorei(gl.UNPACK_SKIP_PIXELS, 0);
      gl.pixelStorei(gl.UNPACK_SKIP_ROWS, 0);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, bytes);
      return;
    }
    gl.pixelStorei(gl.UNPACK_SKIP_PIXELS, x);
    gl.pixelStorei(gl.UNPACK_SKIP_ROWS, y);
    gl.texSubImage2D(gl.TEXTURE_2D, 0, x, y, w, h, gl.RGBA, gl.UNSIGNED_BYTE, bytes);
  };
  page.showPixels = function () {
    var gl = pixels.gl;
    if (!gl || pixels.isLost) return;
    gl.viewport(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight);
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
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
      if (px[0] !== canvas.width || px[1] !== canvas.height) {
        Module._veltis_web_resize(page.run, px[0], px[1]);
        page.wake();
      }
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
      var started = function () { Module._veltis_web_tapped(run); page.wake(); };
      if (window.veltisLoad) veltisLoad.when(veltisLoad.play, started);
      else started();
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
    if (page.isTapped) {
      Module._veltis_web_back(page.run);
      page.wake();
    }
  });

  // --- visibility: suspend and resume; save when hidden, the tab may be closed next
  document.addEventListener('visibilitychange', function () {
    if (page.run && !page.isClosed) {
      Module._veltis_web_visible(page.run, document.hidden ? 0 : 1);
      page.wake();
    }
    if (document.hidden) persist();
    else checkVersion();
  });
  window.addEventListener('pagehide', persist);

  // --- notices: reminders that came due while the game was closed
  // isPageOnly: a word about the page itself, never a reminder: no notification, no button.
  page.notice = function (text, isPageOnly) {
    if (!isPageOnly && window.Notification && Notification.permission === 'granted' && document.hidden) {
      try { new Notification('Veltis', { body: text, icon: 'icons/icon-192.png' }); return; } catch (e) { /* in page */ }
    }
    var box = document.createElement('div');
    box.className = 'notice';
    box.textContent = text;
    if (!isPageOnly && window.Notification && Notification.permission === 'default') {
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
    if (page.isClosed && !message) return;  // a fatal message was shown first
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
