// The game's items of local storage (the preferences, the records and the saved game) kept
// durable. Browsers write local storage to disk late, seconds after a change, so a browser that
// is killed loses what the game just stored; IndexedDB commits a transaction of "strict"
// durability to disk before it completes. Each change the game makes to local storage is
// therefore also put into IndexedDB ("tilestack", store "items": item name to its text, null
// for an item removed), and before the program starts every item there is put back into local
// storage where the two differ. Local storage stays what the game reads and writes at once (its
// calls return at once, and another tab's changes show in it); items stored before this journal
// existed are read from it as always.
//
// Changes that come while a transaction is on its way wait for it and go together in the next,
// the latest text of each item only. Without IndexedDB (turned off, some private windows) the
// game keeps local storage alone, and says so once.
//
// Linked with --pre-js: Module.tilestackStore.put(item, text or null) is what the program's
// storage calls use (engine/prefs/web_prefs.cpp, saved_store.cpp).
(function () {
  "use strict";
  var NAME = "tilestack", ITEMS = "items";
  var store = { db: null, pending: new Map(), busy: false, off: false, writes: 0 };

  function say(text) {
    if (store.said) return;
    store.said = true;
    (Module["print"] || console.log)("prefs: " + text);
  }
  function off(why, e) {
    store.off = true;
    store.pending.clear();
    say(why + " (" + String((e && e.name) || e) + "); local storage alone keeps the game");
  }

  function openDb() {
    return new Promise(function (resolve, reject) {
      var request = indexedDB.open(NAME, 1);
      request.onupgradeneeded = function () { request.result.createObjectStore(ITEMS); };
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { reject(request.error); };
      request.onblocked = function () { reject(new Error("blocked by another tab")); };
    });
  }

  // Every item of the journal into local storage where it differs.
  function restore(db) {
    return new Promise(function (resolve, reject) {
      var tx = db.transaction(ITEMS, "readonly");
      var cursor = tx.objectStore(ITEMS).openCursor();
      cursor.onsuccess = function () {
        var c = cursor.result;
        if (!c) return resolve();
        try {
          var item = String(c.key), text = c.value;
          if (text === null) {
            if (localStorage.getItem(item) !== null) localStorage.removeItem(item);
          } else if (localStorage.getItem(item) !== text) {
            localStorage.setItem(item, text);
          }
        } catch (e) {
          return reject(e); // local storage unusable: the game says so itself
        }
        c.continue();
      };
      cursor.onerror = function () { reject(cursor.error); };
    });
  }

  function flush() {
    if (!store.db || store.off || store.pending.size === 0) { store.busy = false; return; }
    store.busy = true;
    var batch = store.pending;
    store.pending = new Map();
    try {
      var tx = store.db.transaction(ITEMS, "readwrite", { durability: "strict" });
      var items = tx.objectStore(ITEMS);
      batch.forEach(function (text, item) { items.put(text, item); });
      tx.oncomplete = function () { store.writes++; flush(); };
      tx.onabort = function () { off("IndexedDB refuses the write", tx.error); };
    } catch (e) {
      off("IndexedDB refuses the write", e);
    }
  }

  store.put = function (item, text) {
    if (store.off) return;
    store.pending.set(item, text === null ? null : String(text));
    if (!store.busy) flush();
  };

  var opened = null;
  try {
    opened = window.indexedDB ? openDb() : null;
  } catch (e) {
    opened = Promise.reject(e);
  }
  if (!opened) {
    off("no IndexedDB in this browser", "");
    return;
  }
  Module["tilestackStore"] = store;
  store.busy = true; // changes wait until the journal is open and read back
  // A journal that does not answer in time (another tab holding it open in an old version)
  // is left alone for this run: read back late, it could undo what the game has written since.
  var late = new Promise(function (resolve, reject) {
    setTimeout(function () { reject(new Error("no answer in 3 s")); }, 3000);
  });
  var ready = Promise.race([opened, late]).then(function (db) {
    store.db = db;
    // Another version of the game asks for the journal: this page lets it go.
    db.onversionchange = function () { db.close(); store.db = null; store.off = true; };
    return restore(db);
  }).catch(function (e) {
    off("IndexedDB cannot be used", e);
  }).then(function () {
    flush();
  });
  Module["preRun"] = [].concat(Module["preRun"] || []);
  Module["preRun"].push(function () {
    addRunDependency("tilestack-storage");
    ready.then(function () { removeRunDependency("tilestack-storage"); });
  });
})();
