// The page around KYVO: the screen's canvas and its scaling, the folder kept in the browser's
// storage (picking, dropping, downloading and removing files), the sheet export, and the start
// and end of the program. The program's machine reaches this through Module.kyvo.
'use strict';

const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const stage = $('stage');
const notice = $('notice');

// What the file selector shows whole: printable ASCII, no leading dot (hidden), 22 characters.
const ShownChars = 22;

function say(text, fail) {
  notice.textContent = text;
  notice.className = fail ? 'fail' : '';
}

// ---------------------------------------------------------------- scaling (F12) and F11
let fit = false;
function layout() {
  const w = stage.clientWidth, h = stage.clientHeight;
  let cw, ch;
  if (fit) {  // the largest 4:3 area
    const m = Math.max(1, Math.floor(Math.min(w / 4, h / 3)));
    cw = 4 * m, ch = 3 * m;
  } else {  // the largest whole factor
    const k = Math.max(1, Math.min(Math.floor(w / 640), Math.floor(h / 480)));
    cw = 640 * k, ch = 480 * k;
  }
  canvas.style.width = cw + 'px';
  canvas.style.height = ch + 'px';
  // On whole page pixels: sharp, and a pointer's whole coordinates name the pixel under it.
  canvas.style.transform = '';
  const r = canvas.getBoundingClientRect();
  canvas.style.transform = `translate(${Math.round(r.left) - r.left}px, ${Math.round(r.top) - r.top}px)`;
  // A fitted screen at a whole factor stays sharp; between them it is filtered.
  canvas.classList.toggle('fit', cw % 640 != 0);
}
new ResizeObserver(layout).observe(stage);

canvas.addEventListener('keydown', (e) => {
  if (e.key == 'F11') {
    e.preventDefault();
    if (!e.repeat) {
      if (document.fullscreenElement) document.exitFullscreen();
      else stage.requestFullscreen().catch(() => {});
    }
  } else if (e.key == 'F12') {
    e.preventDefault();
    if (!e.repeat) fit = !fit, layout();
  }
});
canvas.addEventListener('contextmenu', (e) => e.preventDefault());
canvas.addEventListener('mousedown', () => canvas.focus());

// ---------------------------------------------------------------- the folder
let folder = '';
let changed = false;  // files written in the folder since its last save to storage

function inFolder(path) {
  return typeof path == 'string' && folder && (path == folder || path.startsWith(folder + '/'));
}

// Every write, rename and removal in the folder is noted, so the machine saves the folder to
// storage before it serves the next input.
function watchWrites() {
  const byPath = (path) => { if (inFolder(path)) changed = true; };
  const wrap = (name, pathOf) => {
    const f = FS[name];
    FS[name] = function (...args) {
      try { byPath(pathOf(...args)); } catch (e) { /* a bad fd fails in f itself */ }
      return f.apply(this, args);
    };
  };
  // The system calls hand the file system absolute paths.
  wrap('write', (stream) => stream && stream.path);
  for (const n of ['rename', 'unlink', 'rmdir', 'mkdir', 'truncate', 'chmod', 'utime'])
    wrap(n, (path) => path);
  for (const n of ['fchmod', 'ftruncate']) wrap(n, (fd) => FS.getStream(fd).path);
}

function syncFolder(populate) {
  return new Promise((resolve) => FS.syncfs(populate, (err) => {
    if (err) say('The browser did not keep the folder: ' + err, true);
    resolve();
  }));
}

async function saveFolder() {
  changed = false;
  await syncFolder(false);
  listFiles();
}

function filesInFolder() {
  const names = [];
  for (const n of FS.readdir(folder)) {
    if (n.startsWith('.')) continue;
    const st = FS.stat(folder + '/' + n);
    if (FS.isFile(st.mode)) names.push({ name: n, size: st.size });
  }
  return names.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
}

// Offers a file of the folder for download: the bytes as they are now, at the moment of the click.
function downloadLink(name) {
  const a = document.createElement('a');
  a.textContent = name;
  a.download = name;
  a.href = '#';
  a.addEventListener('click', () => {
    const url = URL.createObjectURL(new Blob([FS.readFile(folder + '/' + name)]));
    a.href = url;
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  });
  return a;
}

function listFiles() {
  const ul = $('files');
  ul.replaceChildren();
  for (const f of filesInFolder()) {
    const li = document.createElement('li');
    const a = downloadLink(f.name);
    a.title = f.size + ' bytes';
    const rm = document.createElement('button');
    rm.type = 'button';
    rm.textContent = '\u00d7';
    rm.title = 'Remove ' + f.name + ' from the folder';
    rm.addEventListener('click', async () => {
      if (!confirm('Remove ' + f.name + ' from KYVO\'s folder?')) return;
      FS.unlink(folder + '/' + f.name);
      await saveFolder();
    });
    li.append(a, rm);
    ul.append(li);
  }
}

// A picked name as the file selector can show it: characters it cannot show become '_', a
// leading dot goes, a long name is cut before its extension; a changed name that is taken
// gets a number.
function storedName(name, taken) {
  let n = name.replace(/[^\x20-\x7e]|\//g, '_').replace(/^\.+/, '');
  if (!n) n = 'FILE';
  const dot = n.lastIndexOf('.');
  let stem = dot > 0 ? n.slice(0, dot) : n, ext = dot > 0 ? n.slice(dot) : '';
  if (ext.length > 5) stem = n, ext = '';
  const fits = (s, e) => (s + e).length <= ShownChars ? s + e : s.slice(0, ShownChars - e.length) + e;
  n = fits(stem, ext);
  if (n == name) return n;
  for (let i = 2; taken.has(n); i++) n = fits(stem, '~' + i + ext);
  return n;
}

async function addFiles(list) {
  const taken = new Set(filesInFolder().map((f) => f.name));
  const renamed = [];
  for (const file of list) {
    const name = storedName(file.name, taken);
    taken.add(name);
    FS.writeFile(folder + '/' + name, new Uint8Array(await file.arrayBuffer()));
    if (name != file.name) renamed.push('"' + file.name + '" is stored as ' + name);
  }
  await saveFolder();
  say(renamed.length ? renamed.join('; ') + ', a name KYVO can show.'
                     : list.length + (list.length == 1 ? ' file' : ' files') + ' added.');
  canvas.focus();  // the keys go to KYVO again
}

$('open').addEventListener('click', () => $('picker').click());
$('picker').addEventListener('change', async (e) => {
  const files = [...e.target.files];
  e.target.value = '';
  if (files.length && folder) await addFiles(files);
});
document.addEventListener('dragover', (e) => e.preventDefault());
document.addEventListener('drop', async (e) => {
  e.preventDefault();
  const files = [...e.dataTransfer.files];
  if (files.length && folder) await addFiles(files);
});

// The program makes the export at its next input read, as it makes a save.
$('export').addEventListener('click', () => {
  if (!running) return say('KYVO is not running.', true);
  Module.kyvo.exportAsked = true;
  if (Module.kyvo.wake) Module.kyvo.wake();
});

async function exported(answer) {
  if (answer.startsWith('!')) return say(answer.slice(1), true);
  await saveFolder();
  const names = answer.trim().split('\n').map((p) => p.slice(p.lastIndexOf('/') + 1));
  say('Exported:');
  for (const n of names) notice.append(downloadLink(n));
  canvas.focus();
}

// ---------------------------------------------------------------- the program's side
let modified = false;
let running = false;
window.addEventListener('beforeunload', (e) => {
  if (modified) e.preventDefault(), (e.returnValue = '');
});

function showFailure(text) {
  $('endedText').textContent = text;
  $('endedText').className = 'fail';
  $('ended').hidden = false;
  $('again').hidden = true;
}

var Module = {
  canvas,
  print: (t) => console.log(t),
  printErr: (t) => console.warn(t),
  onAbort: (what) => showFailure('KYVO stopped: ' + what),
  kyvo: {
    ctx: canvas.getContext('2d', { alpha: false }),
    wake: null,   // ends the program's wait for input
    idle: false,  // the program waits for input, its screen shown whole
    frames: 0,    // frames drawn
    waits: 0,     // the program's waits
    async openFolder(dir) {
      folder = dir;
      try { FS.mkdir(dir); } catch (e) { /* there already */ }
      FS.mount(FS.filesystems.IDBFS, {}, dir);
      await syncFolder(true);
      watchWrites();
      listFiles();
    },
    filesChanged: () => changed,
    saveFiles: saveFolder,
    exportAsked: false,
    exported,
    video(open) {
      running = open;
      if (open) {
        $('console').textContent = '';
        $('ended').hidden = true;
        canvas.focus();
      }
    },
    consoleLine(line) {
      $('console').textContent += line + '\n';
      console.log(line);
    },
    clearConsole() { $('console').textContent = ''; },
    documentChanged(title, mod) {
      modified = mod;  // leaving the page then asks first
      document.title = title;
    },
    ended(code) {
      modified = running = false;
      document.title = 'KYVO';
      const p = $('endedText');
      p.textContent = 'KYVO has ended' + (code ? ' (exit code ' + code + ').' : '.');
      p.className = code ? 'fail' : '';
      $('ended').hidden = false;
      $('again').hidden = false;
      $('again').focus();
      return new Promise((resolve) => {
        $('again').onclick = () => { $('again').onclick = null; resolve(); };
      });
    },
    failed(what) { Module.kyvo.consoleLine('KYVO stopped: ' + what); },
  },
};
layout();
