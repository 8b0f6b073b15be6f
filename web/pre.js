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
      if (error) err('slots: cannot read the saved game from the browser storage: ' + error);
      removeRunDependency('slots-data');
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
// `slotsPersistRunning` tells whether one is on its way.
(function () {
  var again = false;
  Module['slotsPersisted'] = 0;
  Module['slotsPersistRunning'] = false;
  Module['slotsPersist'] = function () {
    if (Module['slotsSaveHeldElsewhere'] || typeof FS === 'undefined') return;
    if (Module['slotsPersistRunning']) {
      again = true;
      return;
    }
    Module['slotsPersistRunning'] = true;
    FS.syncfs(false, function (error) {
      Module['slotsPersistRunning'] = false;
      if (error) err('slots: cannot write the saved game to the browser storage: ' + error);
      else Module['slotsPersisted']++;
      if (again) {
        again = false;
        Module['slotsPersist']();
      }
    });
  };
  var onHide = function (hidden) {
    if (Module['_slots_page_visibility'] && runtimeInitialized) Module['_slots_page_visibility'](hidden ? 1 : 0);
    if (hidden) Module['slotsPersist']();
  };
  document.addEventListener('visibilitychange', function () { onHide(document.visibilityState === 'hidden'); });
  window.addEventListener('pagehide', function () { onHide(true); });
})();
