// The page's side of the game, run before main(): the command line from the address's query,
// the saved game in the browser's persistent storage, one tab per save, page hide.

// "?scene=Zombieland&seed=7&fps" -> --scene Zombieland --seed 7 --fps. The folders are the
// page's own.
Module['arguments'] = (function () {
  var args = ['--assets', '/slots/assets', '--sounds', '/slots/sounds', '--data-dir', '/slots-data'];
  var fixed = { 'assets': 1, 'sounds': 1, 'data-dir': 1 };
  new URLSearchParams(location.search).forEach(function (value, key) {
    if (!key || fixed[key]) return;
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  return args;
})();

// The game's WebGL context: opaque (the game paints every pixel, so the browser need not blend
// the canvas over the page), no antialiasing, depth or stencil (a 2D renderer uses none), and
// kept between frames, so that a frame is drawn into the last one only where it changed.
(function () {
  var canvas = Module['canvas'];
  if (!canvas) return;
  var getContext = canvas.getContext.bind(canvas);
  canvas.getContext = function (type, attrs) {
    if (type === 'webgl' || type === 'webgl2' || type === 'experimental-webgl') {
      attrs = Object.assign({}, attrs, { alpha: false, antialias: false, depth: false, stencil: false,
                                         preserveDrawingBuffer: true });
    }
    return getContext(type, attrs);
  };
})();

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // The canvas is the window SDL opens; it draws through WebGL, at the screen's pixel density
  // (the desktop's default, a software frame buffer, would draw at CSS pixels).
  ENV['SDL_VIDEODRIVER'] = 'emscripten';
  ENV['SDL_RENDER_DRIVER'] = 'opengles2';
  ENV['SDL_FRAMEBUFFER_ACCELERATION'] = '1';
  FS.mkdirTree('/slots-data');
  FS.mount(IDBFS, {}, '/slots-data');
  addRunDependency('slots-data');

  var load = function () {
    if (Module['slotsSaveHeldElsewhere']) {
      removeRunDependency('slots-data');  // main() says so and stops, as a second game process does
      return;
    }
    FS.syncfs(true, function (error) {
      if (error) {
        err('slots: cannot read the saved game from the browser storage: ' + error);
        removeRunDependency('slots-data');
        return;
      }
      Module['slotsStorageHolds'](Module['slotsLocalFiles']());
      Module['slotsReadHidden'](function () { removeRunDependency('slots-data'); });
    });
  };
  // One tab per save: the first holds the lock for as long as it lives; a later tab finds it
  // taken. Without the Web Locks API (an old browser) every tab plays.
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('slots-save', { ifAvailable: true }, function (lock) {
      Module['slotsSaveHeldElsewhere'] = !lock;
      load();
      return lock ? new Promise(function () {}) : undefined;
    });
  } else {
    load();
  }
});

// Writes the data folder through to the browser's storage: one copy at a time, one more
// after it when saves came meanwhile. `slotsPersisted` counts the finished copies and
// `slotsPersistRunning` tells whether one is on its way. Nothing is written before the saved
// game has been read: a copy of the folder still empty would delete the save.
//
// As the page is hidden or goes away (a reload, a closed tab) there is no time for such a
// copy: it reads the storage before it writes, and a page that is unloading gets no answer.
// So the files changed since the last copy are written there and then to a second store of
// their own ("slots-data-hidden"), in one transaction that nothing else can hold up, which
// the browser carries out after the page is gone. The next start lays them over the save
// where they are newer, copies the folder, and empties that store.
(function () {
  var again = false;
  var stored = null;  // what the browser's storage holds, as far as this page knows: path -> mtime
  var hidden = null;  // the connection to the second store, once the save has been read
  var hides = 0;      // writes to the second store, so that a copy made after them empties it
  var HIDDEN_DB = 'slots-data-hidden', STORE = 'FILE_DATA';
  Module['slotsPersisted'] = 0;
  Module['slotsPersistRunning'] = false;
  Module['slotsLocalFiles'] = function () {
    var files = null;
    try {
      IDBFS.getLocalSet(FS.lookupPath('/slots-data').node.mount, function (error, local) {
        if (!error) files = local.entries;
      });
    } catch (e) {}  // not mounted yet
    return files;
  };
  Module['slotsStorageHolds'] = function (files) {
    if (!files) return;
    stored = {};
    Object.keys(files).forEach(function (path) { stored[path] = files[path]['timestamp'].getTime(); });
  };
  var mtime = function (path) {
    try { return FS.stat(path).mtime.getTime(); } catch (e) { return null; }
  };
  // Opens the second store and lays what it holds over the folder just read, where newer.
  Module['slotsReadHidden'] = function (done) {
    var request;
    try {
      request = IDBFS.indexedDB().open(HIDDEN_DB, 1);
    } catch (e) {
      return done();
    }
    request.onupgradeneeded = function () { request.result.createObjectStore(STORE); };
    request.onerror = function (e) { e.preventDefault(); done(); };
    request.onsuccess = function () {
      var db = request.result;
      var read = db.transaction([STORE], 'readonly').objectStore(STORE);
      var keys = read.getAllKeys(), values = read.getAll();
      values.onsuccess = function () {
        var laid = 0;
        keys.result.forEach(function (path, i) {
          var entry = values.result[i], ts = entry['timestamp'].getTime(), now = mtime(path);
          try {
            if (entry['gone']) {
              if (now !== null && now <= ts) { FS.unlink(path); laid++; }
            } else if (now === null || now < ts) {
              IDBFS.storeLocalEntry(path, entry, function () {});
              laid++;
            }
          } catch (e) {
            err('slots: cannot lay a file written on hide over the save: ' + path + ': ' + e);
          }
        });
        hidden = db;
        if (keys.result.length) {
          hides++;  // emptied by the next copy
          if (laid) setTimeout(Module['slotsPersist'], 0);
          else Module['slotsPersist']();
        }
        done();
      };
      values.onerror = function (e) { e.preventDefault(); hidden = db; done(); };
    };
  };
  Module['slotsPersist'] = function () {
    if (Module['slotsSaveHeldElsewhere'] || !stored) return;
    if (Module['slotsPersistRunning']) {
      again = true;
      return;
    }
    Module['slotsPersistRunning'] = true;
    var copied = Module['slotsLocalFiles']();  // what this copy takes, or newer
    var hidesBefore = hides;
    FS.syncfs(false, function (error) {
      Module['slotsPersistRunning'] = false;
      if (error) err('slots: cannot write the saved game to the browser storage: ' + error);
      else {
        Module['slotsPersisted']++;
        Module['slotsStorageHolds'](copied);
        // What the second store held is in the save now, unless a hide came meanwhile.
        if (hides && hides === hidesBefore && hidden) {
          try { hidden.transaction([STORE], 'readwrite').objectStore(STORE).clear(); hides = 0; } catch (e) {}
        }
      }
      if (again) {
        again = false;
        Module['slotsPersist']();
      }
    });
  };
  var writeNow = function () {
    if (Module['slotsSaveHeldElsewhere'] || !hidden || !stored) return;
    var local = Module['slotsLocalFiles']();
    if (!local) return;
    var changed = Object.keys(local).filter(function (path) {
      return stored[path] !== local[path]['timestamp'].getTime();
    });
    var gone = Object.keys(stored).filter(function (path) { return !local[path]; });
    if (!changed.length && !gone.length) return;
    try {
      var transaction = hidden.transaction([STORE], 'readwrite');
      var store = transaction.objectStore(STORE);
      transaction.onerror = function (e) {
        err('slots: cannot write the saved game to the browser storage: ' + transaction.error);
        e.preventDefault();
      };
      changed.forEach(function (path) {
        IDBFS.loadLocalEntry(path, function (error, entry) { if (!error) store.put(entry, path); });
      });
      var now = new Date();
      gone.forEach(function (path) { store.put({ 'timestamp': now, 'gone': true }, path); });
      if (transaction.commit) transaction.commit();  // at once: the page may not see another task
      hides++;
    } catch (e) {
      err('slots: cannot write the saved game to the browser storage: ' + e);
    }
  };
  var onHide = function (isHidden) {
    if (Module['_slots_page_visibility'] && runtimeInitialized) Module['_slots_page_visibility'](isHidden ? 1 : 0);
    if (!isHidden) return;
    writeNow();
    Module['slotsPersist']();  // and a whole copy, should the page live on
  };
  document.addEventListener('visibilitychange', function () { onHide(document.visibilityState === 'hidden'); });
  window.addEventListener('pagehide', function () { onHide(true); });
})();
