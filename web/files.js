// The folder's side of the page: its list (each file a download, with its removal), its size
// and the room the browser gives it, files copied in from the user's computer, and what the
// page says when the storage refuses a file.
'use strict';

const Files = (() => {
  const $ = (id) => document.getElementById(id);

  // What the file selector shows whole: printable ASCII, no leading dot (hidden), 22 characters.
  const ShownChars = 22;

  function size(n) {
    const units = ['bytes', 'KB', 'MB', 'GB', 'TB'];
    let i = 0;
    for (; n >= 1024 && i < units.length - 1; i++) n /= 1024;
    return i ? n.toFixed(1) + ' ' + units[i] : n == 1 ? '1 byte' : n + ' bytes';
  }

  // What the browser says is left for the page; '' where it does not say.
  let room = '';
  async function measureRoom() {
    try {
      const { usage, quota } = await navigator.storage.estimate();
      room = `The browser gives this page room for about ${size(Math.max(0, quota - usage))} more.`;
    } catch (e) {
      room = '';
    }
    $('room').textContent = room + ' ' + kept;
  }

  let kept = '';
  async function askToKeep() {
    let sure = false;
    try {
      sure = (await navigator.storage.persisted()) || (await navigator.storage.persist());
    } catch (e) { /* a browser without it */ }
    kept = sure ? 'It keeps the folder until you remove it.'
                : 'It may clear the folder when it runs short of room: download what you want to keep.';
    await measureRoom();
  }

  // What the storage refused (the folder holds what is kept again).
  function refusal(r) {
    const names = r.paths.map((p) => p.slice(p.lastIndexOf('/') + 1)).filter((n) => !n.startsWith('.'));
    const what = names.length ? names.join(', ') + (names.length == 1 ? ' was' : ' were')
                              : 'What KYVO saved was';
    const why = r.full ? "the browser's storage has no room for it"
                       : "the browser's storage refused it (" + r.error.message + ')';
    return `${what} not kept: ${why}`;
  }
  const sayRefused = (texts) => Page.say(texts.join('; ') + '.' + (room && ' ' + room), true, 'storage');

  // Offers a file of the folder for download: the bytes as they are at the moment of the click.
  function downloadLink(name) {
    const a = document.createElement('a');
    a.textContent = name;
    a.download = name;
    a.href = '#';
    a.addEventListener('click', (e) => {
      let bytes;
      try {
        bytes = FS.readFile(Folder.path(name));
      } catch (err) {
        e.preventDefault();
        return Page.say(name + ' is no longer in the folder.', true);
      }
      const url = URL.createObjectURL(new Blob([bytes]));
      a.href = url;
      setTimeout(() => URL.revokeObjectURL(url), 60000);
    });
    return a;
  }

  // Stores what changed; what was refused, or null.
  async function flush(quietly) {
    const r = await Folder.flush();
    list();
    if (r && !quietly) sayRefused([refusal(r)]);
    return r;
  }

  function list() {
    const ul = $('files'), files = Folder.files();
    ul.replaceChildren();
    for (const f of files) {
      const li = document.createElement('li');
      const a = downloadLink(f.name);
      a.title = f.size + ' bytes';
      const rm = document.createElement('button');
      rm.type = 'button';
      rm.textContent = '\u00d7';
      rm.title = 'Remove ' + f.name + ' from the folder';
      rm.addEventListener('click', async () => {
        const { choice } = await Page.ask(`Remove ${f.name} from KYVO's folder?`,
                                          [['remove', 'Remove'], ['keep', 'Keep it']]);
        if (choice != 'remove') return;
        FS.unlink(Folder.path(f.name));
        if (!(await flush())) Page.say(f.name + ' removed.');
      });
      li.append(a, rm);
      ul.append(li);
    }
    const total = files.reduce((s, f) => s + f.size, 0);
    $('total').textContent = `${files.length} ${files.length == 1 ? 'file' : 'files'}, ${size(total)}`;
    measureRoom();
  }

  // A picked name as the file selector can show it: characters it cannot show become '_', a
  // leading dot goes, a long name is cut before its extension.
  const split = (n) => {
    const dot = n.lastIndexOf('.');
    return dot > 0 && n.length - dot <= 5 ? [n.slice(0, dot), n.slice(dot)] : [n, ''];
  };
  const fits = (stem, ext) => (stem + ext).length <= ShownChars
    ? stem + ext : stem.slice(0, ShownChars - ext.length) + ext;
  function shownName(name) {
    const n = name.replace(/[^\x20-\x7e]|\//g, '_').replace(/^\.+/, '') || 'FILE';
    return fits(...split(n));
  }
  // The name, or, when it is taken, the name with the first free number: WALKER~2.KYV.
  function freeName(name, taken) {
    const [stem, ext] = split(name);
    let n = name;
    for (let i = 2; taken.has(n); i++) n = fits(stem, '~' + i + ext);
    return n;
  }

  // Copies the files in, one at a time, a pick or a drop after the one before; a name that is
  // taken asks first.
  let copies = 0, adding = Promise.resolve();
  function add(picked) {
    copies++;
    const run = adding.then(() => copy(picked));
    adding = run.catch(() => {});
    return run;
  }
  async function copy(picked) {
    const told = [], notKept = [];
    let added = 0, same = null;
    try {
      for (const [i, file] of picked.entries()) {
        let name = shownName(file.name);
        const taken = new Set(Folder.files().map((f) => f.name));
        if (taken.has(name)) {
          const other = freeName(name, taken);
          const answer = same || await Page.ask(
            `${name} is in KYVO's folder already.`,
            [['both', `Keep both (this one as ${other})`], ['replace', 'Replace it'], ['skip', 'Skip']],
            picked.length - i > 1 ? 'The same for the other taken names' : '');
          if (answer.all) same = answer;
          if (answer.choice == 'skip') continue;
          if (answer.choice == 'both') name = other;
        }
        Page.say(`Copying ${file.name} into the folder...`);
        try {
          FS.writeFile(Folder.path(name), new Uint8Array(await file.arrayBuffer()));
        } catch (e) {
          told.push(`${file.name} could not be copied (${e.message})`);
          continue;
        }
        const r = await flush(true);
        if (r) notKept.push(refusal(r));
        else if (name != file.name) told.push(`"${file.name}" is stored as ${name}`);
        else added++;
      }
    } finally {
      copies--;
    }
    if (added) told.unshift(added + (added == 1 ? ' file' : ' files') + ' added');
    if (notKept.length) sayRefused([...notKept, ...told]);
    else Page.say(told.length ? told.join('; ') + '.' : 'Nothing added.');
  }

  return {
    opened() {
      list();
      askToKeep();
    },
    // The folder is another tab's now: what this one last knew of it would mislead.
    away() {
      $('files').replaceChildren();
      $('total').textContent = '';
      $('room').textContent = 'The folder is open in the other tab.';
    },
    add,
    flush,
    list,
    downloadLink,
    copying: () => copies > 0,
    room: () => room,
  };
})();
