// KYVO's folder: kept in the browser's storage (IndexedDB), held in the program's file system
// while the page runs. Every change made there, by the program or by the page, is noted; a
// flush stores the changes noted so far in one transaction. What the storage refuses is put
// back as the storage holds it, so that the folder always shows what is kept, and the flush
// says what was refused.
'use strict';

const Folder = (() => {
  // The runtime's IDBFS kept the folder before, in this database, store and form of entry: a
  // folder kept by an earlier page loads as it is.
  const Version = 21, Files = 'FILE_DATA';
  let dir = '', db = null;
  let noted = new Set();          // paths changed since the last flush
  let quiet = 0;                  // the page puts back what is kept: nothing is noted
  let closed = false;             // another tab has the folder: nothing more is stored
  let last = Promise.resolve();   // the flushes, one after another
  let flushing = 0;
  let refusal = null, refusals = 0;  // the storage's last refusal, and how many there were

  const inside = (p) => typeof p == 'string' && dir != '' && p.startsWith(dir + '/');
  const isDir = (p) => FS.isDir(FS.lstat(p).mode);

  function note(p) {
    if (quiet || !inside(p)) return;
    noted.add(p);
    try {  // a folder renamed: everything in it has a new name
      if (isDir(p)) for (const n of FS.readdir(p)) if (n != '.' && n != '..') note(p + '/' + n);
    } catch (e) { /* gone */ }
  }

  // A path of a call, absolute: the system calls hand over a path as the program gave it
  // (relative to the current directory, with . and ..), or the node of an open file.
  function absolute(x) {
    if (typeof x != 'string') return FS.getPath(x);
    const parts = [];
    for (const n of ((x.startsWith('/') ? '' : FS.cwd() + '/') + x).split('/')) {
      if (n == '..') parts.pop();
      else if (n && n != '.') parts.push(n);
    }
    return '/' + parts.join('/');
  }

  // Every call of the file system that changes the folder notes the paths it changed.
  function watch() {
    const wrap = (name, ...pathsOf) => {
      const f = FS[name];
      FS[name] = function (...args) {
        const r = f.apply(this, args);
        for (const pathOf of pathsOf) try { note(absolute(pathOf(...args))); } catch (e) { /* no path */ }
        return r;
      };
    };
    wrap('write', (stream) => stream.path);
    for (const n of ['mknod', 'truncate', 'unlink', 'rmdir', 'chmod', 'utime'])
      wrap(n, (p) => p);
    wrap('rename', (from) => from, (from, to) => to);
    wrap('symlink', (target, p) => p);
  }

  // What the storage keeps for a path: a folder's or a file's entry, or null when it is gone.
  function entry(p) {
    let st;
    try { st = FS.lstat(p); } catch (e) { return null; }
    if (FS.isDir(st.mode)) return { timestamp: st.mtime, mode: st.mode };
    if (!FS.isFile(st.mode)) return null;
    // A copy of the bytes alone: the file's buffer has room to grow, which would be stored too.
    const data = FS.filesystems.MEMFS.getFileDataAsTypedArray(FS.lookupPath(p).node).slice();
    return { timestamp: st.mtime, mode: st.mode, contents: data };
  }

  function transaction(mode, body) {
    return new Promise((resolve, reject) => {
      const t = db.transaction(Files, mode);
      t.oncomplete = () => resolve();
      t.onabort = () => reject(t.error || new Error('the storage gave up'));
      try {
        body(t.objectStore(Files));
      } catch (e) {
        reject(e);
        t.abort();
      }
    });
  }

  // Without storage (the page said so) the folder lives as long as the page.
  function write(changes) {
    if (!changes.length || !db) return Promise.resolve();
    if (closed) return Promise.reject(new Error('KYVO is open in another tab'));
    return transaction('readwrite', (files) => {
      for (const [p, e] of changes) {
        if (e) {
          files.put(e, p);
        } else {  // with whatever it held
          files.delete(p);
          files.delete(IDBKeyRange.bound(p + '/', p + '0', false, true));
        }
      }
    });
  }

  function place(p, e) {
    try {
      if (!!FS.isDir(e.mode) != isDir(p)) remove(p);
    } catch (err) { /* not there */ }
    if (FS.isDir(e.mode)) {
      FS.mkdirTree(p, e.mode);
    } else {
      FS.mkdirTree(p.slice(0, p.lastIndexOf('/')));
      FS.writeFile(p, e.contents, { canOwn: true });
    }
    FS.chmod(p, e.mode);
    FS.utime(p, e.timestamp, e.timestamp);
  }

  function remove(p) {
    if (!isDir(p)) return FS.unlink(p);
    for (const n of FS.readdir(p)) if (n != '.' && n != '..') remove(p + '/' + n);
    FS.rmdir(p);
  }

  // The paths as the storage holds them.
  async function putBack(paths) {
    const kept = new Map();
    await transaction('readonly', (files) => {
      for (const p of paths) files.get(p).onsuccess = (ev) => kept.set(p, ev.target.result);
    });
    quiet++;
    try {
      for (const p of [...paths].sort().reverse()) if (!kept.get(p)) try { remove(p); } catch (e) { /* gone */ }
      for (const p of [...paths].sort()) if (kept.get(p)) place(p, kept.get(p));
    } finally {
      quiet--;
    }
  }

  async function store() {
    if (!noted.size) return null;
    flushing++;
    const changes = [...noted].sort().map((p) => [p, entry(p)]);
    noted = new Set();
    try {
      await write(changes);
      return null;
    } catch (error) {
      // The removals alone always fit; what was written goes back to what is kept.
      const written = changes.filter(([, e]) => e), removed = changes.filter(([, e]) => !e);
      await write(removed).catch(() => written.push(...removed));
      const paths = written.map(([p]) => p);
      await putBack(paths).catch(() => {});
      refusals++;
      return (refusal = { full: error.name == 'QuotaExceededError', error, paths });
    } finally {
      flushing--;
    }
  }

  async function load() {
    if (!db) return;
    let keys = [], values = [];
    await transaction('readonly', (files) => {
      files.getAllKeys().onsuccess = (ev) => (keys = ev.target.result);
      files.getAll().onsuccess = (ev) => (values = ev.target.result);
    });
    quiet++;
    try {  // in the order of the keys: a folder before what it holds
      keys.forEach((k, i) => { if (inside(k)) try { place(k, values[i]); } catch (e) { /* skipped */ } });
    } finally {
      quiet--;
    }
  }

  return {
    holds: (p) => p == dir || inside(p),
    async open(path) {
      dir = path;
      FS.mkdir(dir);
      FS.mount(FS.filesystems.MEMFS, {}, dir);
      db = await new Promise((resolve, reject) => {
        const q = indexedDB.open(dir, Version);
        q.onupgradeneeded = () => {
          const d = q.result;
          const files = d.objectStoreNames.contains(Files) ? q.transaction.objectStore(Files)
                                                          : d.createObjectStore(Files);
          if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp');
        };
        q.onsuccess = () => resolve(q.result);
        q.onerror = () => reject(q.error);
      });
      await load();
      watch();
    },
    // Stores what was noted; null, or what was refused: { full, error, paths put back }. A
    // change noted before the call may have gone with an earlier flush: what that one had
    // refused counts too.
    flush() {
      const before = refusals;
      const run = last.then(store).then((r) => r || (refusals != before ? refusal : null));
      last = run.catch(() => {});
      return run;
    },
    changed: () => noted.size > 0,
    pending: () => noted.size > 0 || flushing > 0,  // not yet stored
    // Another tab takes the folder: nothing more is stored once the flush under way has ended.
    close() {
      closed = true;
      return last;
    },
    // The folder again, as it is kept now.
    async reopen() {
      closed = false;
      noted = new Set();
      FS.unmount(dir);
      FS.mount(FS.filesystems.MEMFS, {}, dir);
      await load();
    },
    // The files at the top of the folder, by name, with their sizes.
    files() {
      const list = [];
      for (const n of FS.readdir(dir)) {
        if (n.startsWith('.')) continue;
        const st = FS.lstat(dir + '/' + n);
        if (FS.isFile(st.mode)) list.push({ name: n, size: st.size });
      }
      return list.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    },
    path: (name) => dir + '/' + name,
  };
})();
