// The browser's side of the engine's web backend: Web Audio, the XML parser for property
// lists, and the IndexedDB-backed folder. Linked into the build with --js-library.
mergeInto(LibraryManager.library, {
  // --- sound ---------------------------------------------------------------------------
  $PWAudio: {
    ctx: null,
    failed: false,
    gains: null, // [effects, music]
    volumes: [1, 1],
    buffers: {}, // name -> AudioBuffer, or null while it decodes
    waiting: {}, // name -> voices to start once it is decoded
    voices: {}, // effect id -> voice
    music: null,
    context: function () {
      if (PWAudio.ctx || PWAudio.failed) return PWAudio.ctx;
      var Ctx = typeof window !== 'undefined' && (window.AudioContext || window.webkitAudioContext);
      try {
        // The page may have made it already, inside the tap that lets sound start.
        PWAudio.ctx = Module['pwAudioContext'] || (Ctx ? new Ctx() : null);
      } catch (e) {
        PWAudio.ctx = null;
      }
      if (!PWAudio.ctx) {
        PWAudio.failed = true;
        console.warn('Plumwick: this page may not make sound; the game plays on without it');
        return null;
      }
      PWAudio.gains = [PWAudio.ctx.createGain(), PWAudio.ctx.createGain()];
      for (var i = 0; i < 2; ++i) {
        PWAudio.gains[i].gain.value = PWAudio.volumes[i];
        PWAudio.gains[i].connect(PWAudio.ctx.destination);
      }
      // Browsers hold sound back until the player touches the page: the first touch, click
      // or key lets it go.
      var resume = function () {
        if (PWAudio.ctx.state === 'suspended') PWAudio.ctx.resume().catch(function () {});
      };
      ['pointerdown', 'touchend', 'mousedown', 'keydown'].forEach(function (kind) {
        document.addEventListener(kind, resume, { capture: true });
      });
      return PWAudio.ctx;
    },
    start: function (voice) {
      var buffer = PWAudio.buffers[voice.name];
      if (!buffer || voice.stopped) return;
      var source = PWAudio.ctx.createBufferSource();
      source.buffer = buffer;
      source.loop = voice.loop;
      source.connect(PWAudio.gains[voice.music ? 1 : 0]);
      source.onended = function () {
        if (!voice.music && PWAudio.voices[voice.id] === voice) delete PWAudio.voices[voice.id];
      };
      source.start();
      voice.node = source;
    },
    // A sound the page fetched after the game asked for it: voices waiting for it start now.
    arrived: function (name, bytes) {
      if (!PWAudio.ctx || !PWAudio.waiting[name] || name in PWAudio.buffers) return;
      PWAudio.decode(name, bytes.slice().buffer);
    },
    decode: function (name, copy) {
      PWAudio.buffers[name] = null;
      PWAudio.ctx.decodeAudioData(copy).then(
        function (buffer) {
          PWAudio.buffers[name] = buffer;
          var waiting = PWAudio.waiting[name] || [];
          delete PWAudio.waiting[name];
          waiting.forEach(PWAudio.start);
        },
        function () {
          console.warn('Plumwick: the browser cannot decode the sound ' + name);
          delete PWAudio.waiting[name];
        }
      );
    },
    halt: function (voice) {
      voice.stopped = true;
      if (voice.node) {
        try {
          voice.node.stop();
        } catch (e) {}
      }
    },
  },

  $PWAudio__postset: "Module['pwAudioArrived'] = function (name, bytes) { PWAudio.arrived(name, bytes); };",

  pw_audio_decode__deps: ['$PWAudio'],
  pw_audio_decode: function (namePtr, bytes, size) {
    var name = UTF8ToString(namePtr);
    if (!PWAudio.context()) return;
    PWAudio.decode(name, HEAPU8.slice(bytes, bytes + size).buffer);
  },

  // Whether the page is still fetching a file (it then arrives while the game plays).
  pw_audio_pending: function (namePtr) {
    var page = Module['plumwickPage'];
    return page && page.pending && page.pending(UTF8ToString(namePtr)) ? 1 : 0;
  },

  pw_audio_play__deps: ['$PWAudio'],
  pw_audio_play: function (id, namePtr, loop, music) {
    var ctx = PWAudio.context();
    if (!ctx) return;
    var voice = { id: id, name: UTF8ToString(namePtr), loop: !!loop, music: !!music };
    if (music) {
      if (PWAudio.music) PWAudio.halt(PWAudio.music);
      PWAudio.music = voice;
    } else {
      PWAudio.voices[id] = voice;
    }
    if (PWAudio.buffers[voice.name]) {
      PWAudio.start(voice);
    } else {
      (PWAudio.waiting[voice.name] = PWAudio.waiting[voice.name] || []).push(voice);
    }
  },

  pw_audio_stop__deps: ['$PWAudio'],
  pw_audio_stop: function (id) {
    var voice = PWAudio.voices[id];
    if (voice) {
      PWAudio.halt(voice);
      delete PWAudio.voices[id];
    }
  },

  pw_audio_stop_all__deps: ['$PWAudio'],
  pw_audio_stop_all: function () {
    Object.keys(PWAudio.voices).forEach(function (id) {
      PWAudio.halt(PWAudio.voices[id]);
    });
    PWAudio.voices = {};
  },

  pw_audio_volume__deps: ['$PWAudio'],
  pw_audio_volume: function (music, volume) {
    PWAudio.volumes[music ? 1 : 0] = volume;
    if (PWAudio.gains) PWAudio.gains[music ? 1 : 0].gain.value = volume;
  },

  // --- property lists --------------------------------------------------------------------
  pw_plist_read__deps: ['malloc'],
  pw_plist_read: function (xmlPtr, size) {
    var text = new TextDecoder('utf-8').decode(HEAPU8.subarray(xmlPtr, xmlPtr + size));
    var answer = '';
    var doc = new DOMParser().parseFromString(text, 'application/xml');
    var error = doc.getElementsByTagName('parsererror');
    var root = doc.documentElement;
    var dict = null;
    if (error.length > 0) {
      answer = '\x01' + (error[0].textContent || 'malformed XML').split('\n')[0];
    } else {
      if (root && root.tagName === 'plist') {
        for (var c = root.firstElementChild; c; c = c.nextElementSibling) {
          if (c.tagName === 'dict') {
            dict = c;
            break;
          }
        }
      } else if (root && root.tagName === 'dict') {
        dict = root;
      }
      if (!dict) answer = '\x01no <plist><dict>';
    }
    if (dict) {
      for (var key = dict.firstElementChild; key; key = key.nextElementSibling) {
        if (key.tagName !== 'key') continue;
        var value = key.nextElementSibling;
        answer += key.textContent + '\x1f' + (value ? value.tagName : '') + '\x1f' +
          (value ? value.textContent : '') + '\x1e';
      }
    }
    var length = lengthBytesUTF8(answer) + 1;
    var out = _malloc(length);
    stringToUTF8(answer, out, length);
    return out;
  },

  // --- the stored folder ---------------------------------------------------------------
  $PWStore: { folder: null, busy: false, again: false, working: false },

  pw_storage_mount__deps: ['$PWStore', '$FS', '$IDBFS'],
  pw_storage_mount: function (folderPtr) {
    var folder = UTF8ToString(folderPtr);
    var done = function (stored) {
      if (!stored) {
        console.warn('Plumwick: this browser cannot store the settings; the game plays, ' +
          'and forgets them when the page closes');
      }
      PWStore.working = stored;
      Module['_pw_storage_mounted'](stored ? 1 : 0);
    };
    try {
      FS.mkdirTree(folder);
    } catch (e) {}
    var usable = false;
    try {
      usable = typeof indexedDB !== 'undefined' && indexedDB !== null;
    } catch (e) {}
    if (!usable) {
      done(false);
      return;
    }
    try {
      FS.mount(IDBFS, {}, folder);
    } catch (e) {
      done(false);
      return;
    }
    PWStore.folder = folder;
    FS.syncfs(true, function (err) {
      if (err) {
        // What is mounted stays usable as memory.
        done(false);
        return;
      }
      done(true);
    });
  },

  pw_storage_sync__deps: ['$PWStore', '$FS'],
  pw_storage_sync: function () {
    if (!PWStore.working) return;
    if (PWStore.busy) {
      PWStore.again = true;
      return;
    }
    PWStore.busy = true;
    FS.syncfs(false, function (err) {
      PWStore.busy = false;
      if (err) {
        console.warn('Plumwick: the settings could not be stored: ' + err);
        PWStore.working = false;
        return;
      }
      if (PWStore.again) {
        PWStore.again = false;
        _pw_storage_sync();
      }
    });
  },
});
