// Starts the game on the page: the save folder from IndexedDB, the fonts,
// then the game's own loop; copies the save back after changes and when the
// page is hidden, and turns the browser's back gesture into the back key.
(function () {
  "use strict";
  var status = document.getElementById("status");
  var canvas = document.getElementById("canvas");
  // Where the game keeps its save by default in emscripten's file system
  // ($HOME/.local/share/coinpusher).
  var SAVE = "/home/web_user/.local/share/coinpusher";
  var FONT_DIR = "/usr/share/fonts/truetype/noto";
  // The game's sound folder beside its bin/ folder, which is / on the page.
  var SOUND_DIR = "/sounds";
  var params = new URLSearchParams(location.search);
  var args = params.getAll("arg");

  function fail(text) {
    status.textContent = text;
    status.className = "failed";
    status.style.display = "block";
  }

  // The game's font files; faces for Chinese, Japanese and Korean only when
  // the player's languages ask for them.
  function wantsCjk() {
    var langs = (navigator.languages || [navigator.language || ""]).concat(args);
    return langs.some(function (l) {
      return /^(zh|ja|ko)\b/i.test(l) || /^(Chinese|Japanese|Korean)/.test(l);
    });
  }
  var site = fetch("site.json").then(function (r) {
    if (!r.ok) throw new Error("site.json: HTTP " + r.status);
    return r.json();
  });
  var fonts = site.then(function (s) {
    var base = function (n) { return n.substring(n.lastIndexOf("/") + 1); };
    var names = s.fonts.slice();
    // The whole CJK faces in place of the few characters every page has.
    if (wantsCjk()) {
      var full = s.cjkFonts.map(base);
      names = names.filter(function (n) { return full.indexOf(n) < 0; }).concat(s.cjkFonts);
    }
    return Promise.all(names.map(function (name) {
      return fetch("fonts/" + name).then(function (r) {
        if (!r.ok) throw new Error("fonts/" + name + ": HTTP " + r.status);
        return r.arrayBuffer();
      }).then(function (bytes) { return [base(name), new Uint8Array(bytes)]; });
    }));
  });

  // The game's clips, as Ogg Vorbis; a clip that fails to come is left out
  // (the game plays a silent stand-in for it and says so).
  var sounds = site.then(function (s) {
    return Promise.all((s.sounds || []).map(function (name) {
      return fetch("sounds/" + name).then(function (r) {
        if (!r.ok) throw new Error("sounds/" + name + ": HTTP " + r.status);
        return r.arrayBuffer();
      }).then(function (bytes) { return [name, new Uint8Array(bytes)]; }, function (err) {
        console.warn("coinpusher: " + err.message);
        return null;
      });
    }));
  });

  var syncing = false, again = false, timer = 0;
  function copySave() {
    if (!Module.FS) return;
    if (syncing) { again = true; return; }
    syncing = true;
    Module.FS.syncfs(false, function (e) {
      syncing = false;
      if (e) console.warn("coinpusher: the save could not be copied to IndexedDB: " + e);
      if (again) { again = false; copySave(); }
    });
  }
  function hidden() {
    if (Module._coin_flush_save && Module.calledRun) Module._coin_flush_save();
    clearTimeout(timer);
    timer = 0;
    copySave();
  }

  function pressBack() {
    ["keydown", "keyup"].forEach(function (type) {
      var e = new KeyboardEvent(type, { key: "Escape", code: "Escape", bubbles: true });
      Object.defineProperty(e, "keyCode", { get: function () { return 27; } });
      Object.defineProperty(e, "which", { get: function () { return 27; } });
      window.dispatchEvent(e);
    });
  }

  var Module = window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (t) { console.log(t); },
    // The game's warnings go to stderr; they are not page errors.
    printErr: function (t) { console.warn(t); },
    onAbort: function (what) { fail("The game stopped: " + what); },
    // Called by the store after each commit (engine/store/web).
    coinSaveFolderChanged: function () {
      if (!timer) timer = setTimeout(function () { timer = 0; copySave(); }, 300);
    },
    preRun: [function () {
      var FS = Module.FS;
      FS.mkdirTree(SAVE);
      FS.mount(FS.filesystems.IDBFS, {}, SAVE);
      Module.addRunDependency("save");
      FS.syncfs(true, function (e) {
        if (e) console.warn("coinpusher: the save could not be read from IndexedDB: " + e);
        Module.addRunDependency("fonts");
        Module.removeRunDependency("save");
        Promise.all([fonts, sounds]).then(function (got) {
          FS.mkdirTree(FONT_DIR);
          got[0].forEach(function (f) { FS.writeFile(FONT_DIR + "/" + f[0], f[1]); });
          FS.mkdirTree(SOUND_DIR);
          got[1].forEach(function (f) { if (f) FS.writeFile(SOUND_DIR + "/" + f[0], f[1]); });
          Module.removeRunDependency("fonts");
        }, function (err) { fail("The game's files could not be loaded: " + err.message); });
      });
    }],
    postRun: [function () {
      status.style.display = "none";
      // The first frame the game draws.
      (function wait() {
        var s = JSON.parse(Module.UTF8ToString(Module._coin_stats_json()));
        if (s.frames > 0) window.coinFirstFrameMs = performance.now();
        else requestAnimationFrame(wait);
      })();
    }],
  };

  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") hidden();
  });
  window.addEventListener("pagehide", hidden);
  // The back gesture closes the game's page on top, as the back key does,
  // instead of leaving the game.
  history.replaceState({ coin: "start" }, "");
  history.pushState({ coin: "game" }, "");
  window.addEventListener("popstate", function () {
    history.pushState({ coin: "game" }, "");
    pressBack();
  });

  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("sw.js").catch(function (e) {
      console.warn("coinpusher: no offline copy: " + e);
    });
  }

  site.then(function () {
    var s = document.createElement("script");
    s.src = "coinpusher.js";
    s.onerror = function () { fail("The game could not be loaded."); };
    document.body.appendChild(s);
  }, function (e) { fail("The game could not be loaded: " + e.message); });
})();
