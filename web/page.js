// The page around KYVO: the screen's canvas and its scaling, the notice and the page's own
// dialog, the keys given back to the screen after every control, the sheet export, and the
// start and end of the program (also when another tab takes it over). The program's machine
// reaches this through Module.kyvo.
'use strict';

const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const stage = $('stage');
const notice = $('notice');

const Page = (() => {
  let kind = '';  // what the notice is about
  function say(text, fail, about = '') {
    notice.textContent = text;
    notice.className = fail ? 'fail' : '';
    kind = about;
  }

  // The page's own question: resolves to { choice, all }; Esc gives the last choice. With
  // allText, a box to give the same answer to the questions that follow.
  function ask(text, choices, allText = '') {
    const d = $('ask');
    $('askText').textContent = text;
    $('askAll').checked = false;
    $('askAllLine').hidden = !allText;
    $('askAllText').textContent = allText;
    $('askButtons').replaceChildren(...choices.map(([value, label]) => {
      const b = document.createElement('button');
      b.value = value;
      b.textContent = label;
      return b;
    }));
    d.returnValue = '';
    d.showModal();
    return new Promise((resolve) => d.addEventListener('close', () => {
      canvas.focus();
      resolve({ choice: d.returnValue || choices[choices.length - 1][0], all: $('askAll').checked });
    }, { once: true }));
  }

  return { say, ask, about: () => kind };
})();

// ---------------------------------------------------------------- scaling (F12) and F11
// The window's rule until F12 is pressed: whole-factor scaling where the screen fits whole,
// fitted where it does not.
let fit = null, fitted = false;
function layout() {
  const w = stage.clientWidth, h = stage.clientHeight;
  let cw, ch;
  fitted = fit ?? (w < 640 || h < 480);
  if (fitted) {  // the largest 4:3 area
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
    if (!e.repeat) fit = !fitted, layout();
  }
});
canvas.addEventListener('contextmenu', (e) => e.preventDefault());
canvas.addEventListener('mousedown', () => canvas.focus());

// Every control of the page replaces the notice (but the notice's own links) and gives the
// keys back to KYVO; a question keeps them until it is answered.
document.addEventListener('click', (e) => {
  if (!e.target.closest('button, summary, a, label, input') || e.target.closest('dialog')) return;
  if (!e.target.closest('#notice')) Page.say('');
  canvas.focus();
}, true);

// ---------------------------------------------------------------- files
$('open').addEventListener('click', () => $('picker').click());
$('picker').addEventListener('change', async (e) => {
  const files = [...e.target.files];
  e.target.value = '';
  if (files.length) await add(files);
});
$('picker').addEventListener('cancel', () => canvas.focus());
document.addEventListener('dragover', (e) => e.preventDefault());
document.addEventListener('drop', async (e) => {
  e.preventDefault();
  const files = [...e.dataTransfer.files];
  Page.say('');
  if (files.length) await add(files);
});
async function add(files) {
  if (!opened || moved) return Page.say('KYVO is open in another tab: its folder is there.', true);
  await Files.add(files);
  canvas.focus();
}

// The program makes the export at its next input read, as it makes a save.
$('export').addEventListener('click', () => {
  if (!running) return Page.say('KYVO is not running.', true);
  Page.say('Exporting...');
  Module.kyvo.exportAsked = true;
  if (Module.kyvo.wake) Module.kyvo.wake();
});

function exported(answer) {
  if (answer.startsWith('!')) {
    const full = Page.about() == 'storage';  // the storage refused the sheet: say how much room
    return Page.say(answer.slice(1) + (full ? '. ' + Files.room() : ''), true, full ? 'storage' : '');
  }
  Files.list();
  const names = answer.trim().split('\n').map((p) => p.slice(p.lastIndexOf('/') + 1));
  Page.say('Exported:');
  for (const n of names) notice.append(Files.downloadLink(n));
}

// ---------------------------------------------------------------- the program's side
let modified = false;  // the objects differ from the file last saved or loaded
let running = false;   // KYVO's screen is open
let alive = false;     // KYVO runs (from the folder's opening to its end)
let opened = false;    // the folder is open here
let moved = false;     // another tab has taken KYVO over
// Leaving the page asks first while that would lose something.
window.addEventListener('beforeunload', (e) => {
  if (modified || Files.copying() || Folder.pending()) e.preventDefault(), (e.returnValue = '');
});

// The box over the screen while KYVO does not run; as a bar, it leaves the screen in view.
function showEnded(text, fail, button = '', bar = false) {
  $('endedText').textContent = text;
  $('endedText').className = fail ? 'fail' : '';
  $('ended').classList.toggle('bar', bar);
  $('ended').hidden = false;
  $('again').hidden = !button;
  $('again').textContent = button;
}
const clicked = () => new Promise((resolve) => {
  $('again').onclick = () => {
    $('again').onclick = null;
    resolve();
  };
});
function showMoved(unsaved) {
  showEnded('KYVO is open in another tab now; it stopped here' +
            (unsaved ? ', and what it had not saved is on the screen here only.' : '.'),
            false, 'Take KYVO back', true);
}

const tabHooks = {
  title: () => document.title,
  // Another tab takes KYVO: the flush under way ends, nothing more is stored, KYVO stops.
  async stop() {
    if (moved) return;
    moved = true;
    await Folder.close();
    Files.away();
    if (alive) {  // its end says so
      Module.kyvo.stop = true;
      if (Module.kyvo.wake) Module.kyvo.wake();
    } else {
      showMoved(false);
    }
  },
  lost() { tabHooks.stop(); },
};

function offer(o) {
  if (!o) return ($('ended').hidden = true);
  const which = o.title && o.title != 'KYVO' ? ` (${o.title})` : '';
  showEnded(`KYVO is open in another tab of this browser${which}. One tab at a time keeps its ` +
            'folder, so that neither loses what the other saves. Using it here stops it there: ' +
            'its saved files stay, what it has not saved stays on its screen.', false,
            'Use KYVO here');
  clicked().then(() => {
    showEnded('Waiting for the other tab to stop KYVO...', false);
    o.take();
  });
}

var Module = {
  canvas,
  print: (t) => console.log(t),
  printErr: (t) => console.warn(t),
  onAbort: (what) => showEnded('KYVO stopped: ' + what, true),
  kyvo: {
    ctx: canvas.getContext('2d', { alpha: false }),
    wake: null,   // ends the program's wait for input
    idle: false,  // the program waits for input, its screen shown whole
    frames: 0,    // frames drawn
    waits: 0,     // the program's waits
    stop: false,  // the program is to end at its next wait
    async openFolder(dir) {
      if (!(await Tabs.hold(tabHooks, offer)))
        Page.say("This browser cannot keep a second tab from using KYVO's folder: use KYVO in one " +
                 'tab at a time.', true);
      try {
        await Folder.open(dir);
      } catch (e) {
        Page.say('The browser gives KYVO no storage: what you save is lost when you leave the page (' +
                 e.message + ').', true);
      }
      opened = alive = true;
      Files.opened();
    },
    filesChanged: () => Folder.changed(),
    async saveFiles() { await Files.flush(); },
    // The program's fsync: 0 kept, 1 refused for want of room, 2 refused, 3 no such file.
    async flush(fd) {
      const stream = FS.getStream(fd);
      if (!stream) return 3;
      if (!Folder.holds(stream.path)) return 0;
      const r = await Files.flush();
      if (!r && Page.about() == 'storage') Page.say('');  // kept again: the refusal is old news
      return r ? (r.full ? 1 : 2) : 0;
    },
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
      modified = mod;
      document.title = title;
    },
    // Resolves when the user asks for KYVO again, which takes it back from another tab.
    async ended(code) {
      const unsaved = modified;
      modified = running = alive = false;
      document.title = 'KYVO';
      if (moved) showMoved(unsaved);
      else showEnded('KYVO has ended' + (code ? ` (exit code ${code}).` : '.'), code != 0, 'Start KYVO again');
      $('again').focus();
      await clicked();
      if (moved) {  // the folder as the other tab left it
        showEnded('Waiting for the other tab to stop KYVO...', false);
        await Tabs.take();
        await Folder.reopen();
        moved = false;
        Files.list();
      }
      $('ended').hidden = true;
      alive = true;
    },
    failed(what) { Module.kyvo.consoleLine('KYVO stopped: ' + what); },
  },
};
layout();
