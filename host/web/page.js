// The page around the game: fetches the pictures, sounds and particle descriptions listed in
// assets.txt into the game's file system, starts it, and answers what its host asks (events,
// notices, downloads, the address's options). A test may set window.plumwickTest = {args,
// files} before the page loads to run a script headless; what it ran is then in
// window.plumwick.done.
(function () {
  'use strict';
  var params = new URLSearchParams(window.location.search);
  var test = window.plumwickTest || null;
  var state = (window.plumwick = {
    scenes: [], // {scene, at}: when each screen started, in ms since the page began loading
    trace: [], // trace lines, when the address has ?trace
    errors: [], // what the game wrote to its error stream
    frames: {}, // screen -> the cost of its latest frames, in ms
    downloads: [],
    notices: [],
    firstFrameAt: null,
    storedAtStart: null, // the stored settings the page found when it opened
    host: null, // host(name, arg): a host report to the game, once the game has started
    done: null, // {status} once a headless run ended
  });
  var kFramesKept = 20000;
  var noticeTimer = null;

  function notice(text) {
    state.notices.push(text);
    var box = document.getElementById('notice');
    box.textContent = text;
    box.classList.add('shown');
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(function () {
      box.classList.remove('shown');
    }, 5000);
  }

  var page = {
    event: function (kind, detail) {
      if (kind === 'trace') {
        state.trace.push(detail);
        console.log(detail);
      } else if (kind === 'scene') {
        state.scenes.push({ scene: detail, at: performance.now() });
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
    download: function (name, bytes) {
      var url = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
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
    },
    flag: function (name) {
      return params.has(name) && params.get(name) !== '0';
    },
    number: function (name) {
      return Number(params.get(name)) || 0;
    },
  };

  // Every file of assets.txt, fetched side by side; one the server does not have is left
  // out, and the game logs it once when it first needs it.
  function fetchAssets(FS) {
    return fetch('assets.txt')
      .then(function (r) {
        if (!r.ok) throw new Error('assets.txt: ' + r.status);
        return r.text();
      })
      .then(function (text) {
        var names = text.split('\n').filter(function (n) {
          return n.length > 0;
        });
        FS.mkdirTree('/assets');
        return Promise.all(
          names.map(function (name) {
            return fetch('assets/' + encodeURIComponent(name))
              .then(function (r) {
                return r.ok ? r.arrayBuffer() : null;
              })
              .then(function (buffer) {
                if (buffer) FS.writeFile('/assets/' + name, new Uint8Array(buffer));
              })
              .catch(function () {});
          })
        );
      });
  }

  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: test ? test.args : [],
    plumwickPage: page,
    print: function (text) {
      console.log(text);
    },
    printErr: function (text) {
      state.errors.push(text);
      console.warn(text);
    },
    preRun: [
      function () {
        var M = window.Module;
        M.addRunDependency('assets');
        fetchAssets(M.FS)
          .then(function () {
            if (test && test.files) {
              Object.keys(test.files).forEach(function (path) {
                M.FS.mkdirTree(path.replace(/\/[^/]*$/, '') || '/');
                M.FS.writeFile(path, test.files[path]);
              });
            }
          })
          .catch(function (e) {
            state.errors.push('the page cannot load the game: ' + e);
            console.error('Plumwick: the page cannot load the game: ' + e);
          })
          .then(function () {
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
    onAbort: function (what) {
      state.errors.push('aborted: ' + what);
      state.done = state.done || { status: 134 };
    },
  };
})();
