// The page around the game: fetches the pictures, sounds and particle descriptions listed in
// assets.txt into the game's file system (first what the first screens need, in one pack, the
// rest behind the game), shows how much has arrived, waits for the play button's tap (which lets sound
// start), starts the game, and answers what its host asks (events, notices, the grown-ups'
// gate before a picture is shared, the address's options). Once everything has arrived, the
// service worker keeps the whole game for playing offline.
//
// A test may set window.plumwickTest = {args, files} before the page loads to run a script
// headless: every file is fetched first and no button waits; what it ran is then in
// window.plumwick.done.
(function () {
  'use strict';
  var params = new URLSearchParams(window.location.search);
  var test = window.plumwickTest || null;
  var root = document.documentElement;
  var state = (window.plumwick = {
    scenes: [], // {scene, at}: when each screen started, in ms since the page began loading
    trace: [], // trace lines, when the address has ?trace
    errors: [], // what the game wrote to its error stream
    frames: {}, // screen -> the cost of its latest frames, in ms
    downloads: [],
    shared: [], // pictures handed to the browser's share sheet
    notices: [],
    firstFrameAt: null,
    readyAt: null, // when the first files were in and the play button showed
    allFilesAt: null, // when every file had arrived
    storedAtStart: null, // the stored settings the page found when it opened
    host: null, // host(name, arg): a host report to the game, once the game has started
    done: null, // {status} once a headless run ended
    worker: null, // 'ready' once the service worker keeps this build, or what went wrong
  });
  var kFramesKept = 20000;
  var kGateSeconds = 3;
  var noticeTimer = null;
  var byId = function (id) {
    return document.getElementById(id);
  };

  function notice(text) {
    state.notices.push(text);
    var box = byId('notice');
    box.textContent = text;
    box.classList.add('shown');
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(function () {
      box.classList.remove('shown');
    }, 5000);
  }

  function download(name, blob) {
    var url = URL.createObjectURL(blob);
    var link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () {
      URL.revokeObjectURL(url);
    }, 10000);
    state.downloads.push(name);
    notice('Picture downloaded');
  }

  // The picture goes to the browser's share sheet where it takes files, else it is
  // downloaded. Called from the release that opened the gate, so the browser lets it share.
  function shareNow(name, bytes) {
    var blob = new Blob([bytes], { type: 'image/png' });
    var file = null;
    try {
      file = new File([blob], name, { type: 'image/png' });
    } catch (e) {}
    if (file && navigator.canShare && navigator.share && navigator.canShare({ files: [file] })) {
      navigator.share({ files: [file] }).then(
        function () {
          state.shared.push(name);
        },
        function (e) {
          // Closed by the grown-up: nothing to say. Anything else: the download instead.
          if (!e || e.name !== 'AbortError') download(name, blob);
        }
      );
    } else {
      download(name, blob);
    }
  }

  // The grown-ups' gate: the circle must be held for three seconds, then let go. A short
  // press, a slide off the circle or the close button shares nothing.
  function gate(name, bytes) {
    var box = byId('gate');
    box.innerHTML = '';
    var text = document.createElement('p');
    text.textContent = 'Grown-ups: hold the circle to share the picture';
    var hold = document.createElement('button');
    hold.type = 'button';
    hold.id = 'gate-hold';
    hold.setAttribute('aria-label', 'Hold for three seconds to share');
    var close = document.createElement('button');
    close.type = 'button';
    close.id = 'gate-close';
    close.textContent = 'Not now';
    box.appendChild(text);
    box.appendChild(hold);
    box.appendChild(close);
    var since = null;
    var timer = null;
    var done = function () {
      clearInterval(timer);
      box.hidden = true;
      box.innerHTML = '';
    };
    var show = function (f) {
      hold.style.setProperty('--held', Math.round(f * 100) + '%');
      hold.textContent = f >= 1 ? '\u2713' : '';
    };
    var reset = function () {
      since = null;
      clearInterval(timer);
      show(0);
    };
    hold.addEventListener('pointerdown', function (e) {
      e.preventDefault();
      since = performance.now();
      try {
        hold.setPointerCapture(e.pointerId);
      } catch (err) {}
      timer = setInterval(function () {
        if (since !== null) show(Math.min(1, (performance.now() - since) / (kGateSeconds * 1000)));
      }, 50);
    });
    hold.addEventListener('pointerup', function () {
      if (since !== null && performance.now() - since >= kGateSeconds * 1000) {
        done();
        shareNow(name, bytes);
      } else {
        reset();
      }
    });
    hold.addEventListener('pointercancel', reset);
    hold.addEventListener('contextmenu', function (e) {
      e.preventDefault();
    });
    close.addEventListener('click', done);
    box.hidden = false;
    state.gateShown = (state.gateShown || 0) + 1;
  }

  var page = {
    event: function (kind, detail) {
      if (kind === 'trace') {
        state.trace.push(detail);
        console.debug(detail);
      } else if (kind === 'scene') {
        state.scenes.push({ scene: detail, at: performance.now() });
        holdWhileLoading(detail);
      } else if (kind === 'first-frame') {
        state.firstFrameAt = performance.now();
      } else if (kind === 'stored') {
        state.storedAtStart = detail;
      } else if (kind === 'done') {
        state.done = { status: Number(detail) };
      }
    },
    frame: function (ms) {
      var screen = state.scenes.length ? state.scenes[state.scenes.length - 1].scene : '';
      var kept = state.frames[screen] || (state.frames[screen] = []);
      if (kept.length >= kFramesKept) kept.shift();
      kept.push(ms);
    },
    notice: notice,
    share: function (name, bytes) {
      gate(name, bytes);
    },
    flag: function (name) {
      return params.has(name) && params.get(name) !== '0';
    },
    number: function (name) {
      return Number(params.get(name)) || 0;
    },
    // Whether a file is still on its way (the game then waits for it rather than call it
    // missing).
    pending: function (name) {
      return pendingFiles.hasOwnProperty(name);
    },
  };

  // --- the files ---------------------------------------------------------------------------

  var pendingFiles = {}; // name -> true while it is on its way
  var firstBytes = 0;
  var firstArrived = 0;
  var allBytes = 0;
  var allArrived = 0;
  var runtimeReady = false;
  var assetsIn = false;

  function showProgress() {
    // The game's code counts for a quarter, the first screens' files for the rest; over the
    // level selection, every file counts.
    var f = 0.75 * (firstBytes ? firstArrived / firstBytes : 1) + (runtimeReady ? 0.25 : 0);
    if (byId('start').classList.contains('veil')) f = allBytes ? allArrived / allBytes : 1;
    var pct = Math.round(Math.min(1, f) * 100);
    byId('progress-fill').style.width = pct + '%';
    byId('progress').setAttribute('aria-valuenow', String(pct));
  }

  // A file that has arrived goes into the game's folder (and to the sound player, which
  // decodes it ahead of its first use).
  function arrived(FS, entry, bytes) {
    allArrived += entry.size;
    if (bytes) {
      FS.writeFile('/assets/' + entry.name, bytes);
      if (window.Module.pwAudioArrived) window.Module.pwAudioArrived(entry.name, bytes);
    }
    delete pendingFiles[entry.name];
  }

  // One file into the game's folder; a file the server does not have is left out, and the
  // game logs it once when it first needs it.
  function fetchFile(FS, entry, priority) {
    var url = 'assets/' + encodeURIComponent(entry.name) + (entry.hash ? '?v=' + entry.hash : '');
    var options = priority ? { priority: priority } : {};
    return fetch(url, options)
      .then(function (r) {
        return r.ok ? r.arrayBuffer() : null;
      })
      .catch(function () {
        return null;
      })
      .then(function (buffer) {
        arrived(FS, entry, buffer ? new Uint8Array(buffer) : null);
        return buffer ? buffer.byteLength : 0;
      });
  }

  // The first files in one request: first.pack holds them one after another in the order of
  // assets.txt, so that a slow network waits for one round trip instead of one for every
  // few files. The bar follows the bytes as they come. Resolves false when the pack cannot be
  // had or does not match the list (nothing is then taken from it).
  function fetchPack(FS, entries) {
    var total = 0;
    entries.forEach(function (e) {
      total += e.size;
    });
    return fetch('first.pack?v=' + root.dataset.pack, { priority: 'high' })
      .then(function (r) {
        if (!r.ok) return null;
        if (!r.body || !r.body.getReader) return r.arrayBuffer().then(function (b) {
          return new Uint8Array(b);
        });
        var reader = r.body.getReader();
        var bytes = new Uint8Array(total);
        var at = 0;
        var pump = function () {
          return reader.read().then(function (step) {
            if (step.done) return at === total ? bytes : null;
            if (at + step.value.length > total) return null;
            bytes.set(step.value, at);
            at += step.value.length;
            firstArrived = at;
            showProgress();
            return pump();
          });
        };
        return pump();
      })
      .catch(function () {
        return null;
      })
      .then(function (bytes) {
        if (!bytes || bytes.length !== total) return false;
        var at = 0;
        entries.forEach(function (e) {
          arrived(FS, e, bytes.slice(at, at + e.size));
          at += e.size;
        });
        firstArrived = total;
        showProgress();
        return true;
      });
  }

  // The first files one by one (a headless run, or when the pack cannot be had).
  function fetchEach(FS, entries) {
    return Promise.all(entries.map(function (e) {
      return fetchFile(FS, e, 'high').then(function (n) {
        firstArrived += Math.min(n, e.size);
        showProgress();
      });
    }));
  }

  // "NAME<tab>SIZE<tab>HASH<tab>first|later" a line; a plain name a line is read as a first
  // file of unknown size.
  function readList(text) {
    return text.split('\n').filter(function (l) {
      return l.length > 0;
    }).map(function (line) {
      var f = line.split('\t');
      return { name: f[0], size: Number(f[1]) || 0, hash: f[2] || '', first: f[3] !== 'later' };
    });
  }

  // The later files a few at a time, in their order, so the music and Level 1 come first.
  function fetchInOrder(FS, entries, atOnce) {
    var next = 0;
    var worker = function () {
      if (next >= entries.length) return Promise.resolve();
      var entry = entries[next++];
      return fetchFile(FS, entry, 'low').then(function () {
        if (byId('start').classList.contains('veil')) showProgress();
        return worker();
      });
    };
    var workers = [];
    for (var i = 0; i < atOnce; ++i) workers.push(worker());
    return Promise.all(workers);
  }

  // Resolves when the first files are in; `later` when every file is.
  function fetchAssets(FS) {
    var list = 'assets.txt' + (root.dataset.assets ? '?v=' + root.dataset.assets : '');
    return fetch(list)
      .then(function (r) {
        if (!r.ok) throw new Error('assets.txt: ' + r.status);
        return r.text();
      })
      .then(function (text) {
        var entries = readList(text);
        FS.mkdirTree('/assets');
        entries.forEach(function (e) {
          pendingFiles[e.name] = true;
        });
        // A headless run fetches everything before it starts, as the desktop has every file.
        var first = entries.filter(function (e) {
          return test || e.first;
        });
        var later = entries.filter(function (e) {
          return !test && !e.first;
        });
        first.forEach(function (e) {
          firstBytes += e.size;
        });
        entries.forEach(function (e) {
          allBytes += e.size;
        });
        var firstIn = (!test && root.dataset.pack ? fetchPack(FS, first) : Promise.resolve(false))
          .then(function (packed) {
            if (packed) return null;
            firstArrived = 0;
            return fetchEach(FS, first.filter(function (e) {
              return pendingFiles.hasOwnProperty(e.name);
            }));
          });
        return firstIn.then(function () {
          return {
            later: fetchInOrder(FS, later, 4).then(function () {
              state.allFilesAt = performance.now();
              holdWhileLoading(null);
            }),
          };
        });
      });
  }

  // The level selection waits behind the bar while files are still on their way, so no level
  // opens with pictures missing. Only a slow network ever shows it: the main menu's entrance
  // lasts long enough for the rest to arrive on most.
  function holdWhileLoading(scene) {
    var box = byId('start');
    var waiting = Object.keys(pendingFiles).length > 0 && scene === 'LevelScreen';
    if (waiting) {
      box.classList.remove('gone');
      box.classList.add('veil');
      byId('play').hidden = true;
      byId('progress').hidden = false;
      showProgress();
    } else if (box.classList.contains('veil') && scene === null) {
      box.classList.add('gone');
      box.classList.remove('veil');
    }
  }

  // --- the start ---------------------------------------------------------------------------

  var audioContext = null;

  // The tap on Play: sound may start now (the context is made inside the tap), a phone goes
  // full screen, and the game starts. The tap itself reaches only the button.
  function play() {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (Ctx && !audioContext) {
      try {
        audioContext = new Ctx();
        window.Module.pwAudioContext = audioContext;
      } catch (e) {
        audioContext = null;
      }
    }
    if (audioContext && audioContext.state === 'suspended') audioContext.resume().catch(function () {});
    var phone = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    var standalone = window.matchMedia && window.matchMedia('(display-mode: fullscreen)').matches;
    if (phone && !standalone && root.requestFullscreen && !document.fullscreenElement) {
      root.requestFullscreen({ navigationUI: 'hide' }).catch(function () {});
    }
    byId('start').classList.add('gone');
    byId('canvas').focus();
    window.Module.removeRunDependency('play');
  }

  function showPlay() {
    state.readyAt = performance.now();
    byId('progress').hidden = true;
    var button = byId('play');
    button.hidden = false;
    button.addEventListener('click', play, { once: true });
  }

  // The page hidden is the game's background: its sound stops at once (the game silences and
  // pauses itself too); shown again, it goes on.
  document.addEventListener('visibilitychange', function () {
    if (!audioContext) return;
    if (document.hidden) audioContext.suspend().catch(function () {});
    else audioContext.resume().catch(function () {});
  });

  // No long-press menu over the game.
  document.addEventListener('contextmenu', function (e) {
    if (!e.target.closest || !e.target.closest('#gate')) e.preventDefault();
  });

  // Once the whole game is here, the worker keeps it for playing offline.
  function keepOffline() {
    if (!('serviceWorker' in navigator)) {
      state.worker = 'this browser has no service workers';
      return;
    }
    navigator.serviceWorker.register('sw.js').then(
      function () {
        return navigator.serviceWorker.ready.then(function () {
          state.worker = 'ready';
        });
      },
      function (e) {
        state.worker = 'not kept offline: ' + e;
        console.debug('Plumwick: the game is not kept for offline play: ' + e);
      }
    );
  }

  window.Module = {
    canvas: byId('canvas'),
    arguments: test ? test.args : [],
    plumwickPage: page,
    locateFile: function (name, prefix) {
      var v = name === 'plumwick.wasm' ? root.dataset.wasm : '';
      return prefix + name + (v ? '?v=' + v : '');
    },
    // The game's own log lines are for whoever debugs it, not warnings.
    print: function (text) {
      console.debug(text);
    },
    printErr: function (text) {
      state.errors.push(text);
      console.debug(text);
    },
    preRun: [
      function () {
        var M = window.Module;
        M.addRunDependency('assets');
        if (!test) M.addRunDependency('play');
        fetchAssets(M.FS)
          .then(function (loading) {
            if (test && test.files) {
              Object.keys(test.files).forEach(function (path) {
                M.FS.mkdirTree(path.replace(/\/[^/]*$/, '') || '/');
                M.FS.writeFile(path, test.files[path]);
              });
            }
            if (!test) loading.later.then(keepOffline);
          })
          .catch(function (e) {
            state.errors.push('the page cannot load the game: ' + e);
            console.error('Plumwick: the page cannot load the game: ' + e);
          })
          .then(function () {
            assetsIn = true;
            M.removeRunDependency('assets');
          });
      },
    ],
    onRuntimeInitialized: function () {
      // What a phone's host would report to the game, the page reports here.
      state.host = function (name, arg) {
        return window.Module.ccall('pw_host_callback', 'number', ['string', 'string'],
          [name, arg === undefined ? null : arg]) === 1;
      };
    },
    // The play button shows once only its tap is left to wait for: the code compiled and the
    // first files in.
    monitorRunDependencies: function (left) {
      if (!test && assetsIn && left === 1 && state.readyAt === null) {
        runtimeReady = true;
        showProgress();
        showPlay();
      } else if (!assetsIn && left === 2) {
        runtimeReady = true; // the code is compiled; the files are still coming
        showProgress();
      }
    },
    onAbort: function (what) {
      state.errors.push('aborted: ' + what);
      state.done = state.done || { status: 134 };
    },
  };
})();
