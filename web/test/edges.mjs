// The page where the browser is not kind: full storage, two tabs, a taken name, the keys after
// the page's controls, a small window, a reload during a copy, and what the page says. Each
// case runs in a browser context of its own, with storage of its own.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { canvasPixels, loadFont, play, readText } from './lib.mjs';
import { act, playScript, settle } from './steps.mjs';

export default async function edges({ test, expect, browser, server, work, kyvoPlay, native, run, shows,
                                      started, listed, driver, firstStart }) {
  const origin = server.url.replace(/\/$/, '');
  const font = loadFont(native);
  const pause = (ms) => new Promise((r) => setTimeout(r, ms));
  const noticeOf = (page) => page.$eval('#notice', (n) => n.textContent);
  const dir = (name) => {
    const d = path.join(work, name);
    fs.mkdirSync(d, { recursive: true });
    return d;
  };
  // A page of its own browser context; quota, when given, is the storage's room for the site
  // (the browser takes it only before the site first uses its storage).
  async function open({ viewport = { width: 1000, height: 760 }, quota, init } = {}) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(viewport);
    if (init) await page.evaluateOnNewDocument(init);
    if (quota) {
      const cdp = await page.createCDPSession();
      await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: quota });
    }
    await page.goto(server.url);
    await started(page);
    return { context, page };
  }
  const pick = async (page, file) => (await page.$('#picker')).uploadFile(file);
  const untilNotice = (page, re, timeout = 10000) =>
    page.waitForFunction((s) => new RegExp(s).test(document.getElementById('notice').textContent),
                         { timeout }, re.source);

  await test('full storage: a refused file is not kept and the page says how much room there is; ' +
             'a refused save is a failed save, KYVO goes on', async () => {
    // The browser's answer to the page's question whether it keeps the folder is its own.
    const { context, page } = await open({ quota: 1024 * 1024, init: () => {
      window.asked = false;
      navigator.storage.persisted = async () => false;
      navigator.storage.persist = async () => (window.asked = true);
    } });
    const big = path.join(dir('full'), 'BIG.BIN');
    fs.writeFileSync(big, crypto.randomBytes(5 * 1024 * 1024));
    await pick(page, big);
    await untilNotice(page, /not kept/);
    // What the browser gives is its own figure.
    const full = (what) => new RegExp(`^${what}\\. The browser gives this page room for about ` +
                                      '[\\d.]+ (bytes|KB|MB|GB|TB) more\\.$');
    const says = async (re) => {
      const notice = await noticeOf(page);
      expect(re.test(notice), `the page says "${notice}"`);
    };
    await says(full("BIG\\.BIN was not kept: the browser's storage has no room for it"));
    expect(!(await listed(page)).includes('BIG.BIN'), 'BIG.BIN is listed');

    // The storage filled up to its last few bytes, and emptied again.
    const fill = () => page.evaluate(async () => {
      for (let size = 65536, i = 0; size >= 256; size /= 16) {
        for (;;) {
          FS.writeFile(Folder.path('FILL' + i++), crypto.getRandomValues(new Uint8Array(size)));
          if (await Folder.flush()) break;
        }
      }
    });
    const empty = () => page.evaluate(async () => {
      for (const f of Folder.files()) if (f.name.startsWith('FILL')) FS.unlink(Folder.path(f.name));
      await Folder.flush();
    });
    await fill();
    const nat = dir('full/native');
    fs.mkdirSync(path.join(nat, 'FULLDISK.KYV'));  // the save fails there too, with another reason
    const steps = ['move 200 150', 'click 320 150', 'click 52 373', 'click 250 150',
                   'key s', 'type FULLDISK', 'key Enter'];
    play(kyvoPlay, nat, playScript([driver, ...steps, 'check refused', 'key Enter', 'check after']));
    const reason = [214, 237, 425, 244];  // the message's last line
    await run(page, nat, [...steps, `check refused ${reason}`], []);
    const said = readText(font, await canvasPixels(page), 228, 237, 23, [0, 0, 0]);
    expect(said == 'No space left on device', `the message box says "${said}"`);
    await run(page, nat, ['key Enter', 'check after'], []);
    expect(await page.title() == 'KYVO *', `the title is "${await page.title()}"`);
    await says(full("What KYVO saved was not kept: the browser's storage has no room for it"));

    // Room again: the save is kept, and still there after a reload.
    await empty();
    for (const s of ['key s', 'type FULLDISK', 'key Enter']) await act(page, s);
    expect(await page.title() == 'KYVO - FULLDISK.KYV', `the title is "${await page.title()}"`);
    expect(!(await noticeOf(page)).includes('not kept'), 'the refusal is still said');
    // A sheet with no room: neither of its files is kept.
    await fill();
    await page.click('#export');
    await untilNotice(page, /No space/);
    await says(full('Cannot write FULLDISK\\.png: No space left on device'));
    expect(!(await listed(page)).some((f) => /^FULLDISK\.(png|json)$/.test(f)),
           `the folder has ${await listed(page)}`);
    await empty();
    expect(await page.evaluate(() => asked), 'the page did not ask the browser to keep its folder');
    expect(await page.$eval('#room', (p) => p.textContent.includes('keeps the folder until you remove it')),
           'the page does not say that the browser keeps the folder');
    await page.reload();
    await started(page);
    const files = await listed(page);
    expect(files.includes('FULLDISK.KYV') && !files.includes('BIG.BIN'),
           `after a reload the folder has ${files}`);
    const total = await page.$eval('#total', (t) => t.textContent);
    expect(total == '2 files, 263 bytes', `beside the list: "${total}"`);  // KYVO.CNF and the save
    await context.close();
  });

  await test('one KYVO per browser profile: a second tab waits and offers to take over; the first ' +
             'then stops with its unsaved objects on its screen, and no save of either is lost', async () => {
    const context = await browser.createBrowserContext();
    const tab = async () => {
      const p = await context.newPage();
      await p.setViewport({ width: 1000, height: 760 });
      await p.goto(server.url);
      return p;
    };
    // A tab in the background draws no frames: each is brought to the front to be used.
    const use = async (p, steps) => {
      await p.bringToFront();
      for (const s of steps) await act(p, s);
    };
    const box = (p, re) => p.waitForFunction((s) => !document.getElementById('ended').hidden &&
      new RegExp(s).test(document.getElementById('endedText').textContent), { timeout: 10000 }, re.source);
    const a = await tab();
    await started(a);
    await use(a, ['move 200 150', 'click 320 150', 'click 52 373', 'click 250 150', 'key s',
                  'type AONLY', 'key Enter', 'click 270 150']);
    expect(await a.title() == 'KYVO - AONLY.KYV *', `the first tab's title is "${await a.title()}"`);

    const b = await tab();
    await box(b, /^KYVO is open in another tab of this browser \(KYVO - AONLY\.KYV \*\)/);
    expect(await b.evaluate(() => Module.kyvo.frames) == 0, 'the second tab started KYVO');
    const screen = await canvasPixels(a);
    await b.click('#again');
    await started(b);
    await a.bringToFront();
    await box(a, /^KYVO is open in another tab now; it stopped here, and what it had not saved is on the screen/);
    expect((await canvasPixels(a)).equals(screen), "the first tab's screen changed");
    expect(await a.$eval('#ended', (e) => e.classList.contains('bar')), "the first tab's screen is covered");
    expect(await a.title() == 'KYVO', `the first tab's title is "${await a.title()}"`);
    expect((await listed(b)).includes('AONLY.KYV'), `the second tab's folder has ${await listed(b)}`);
    await use(b, ['move 200 150', 'click 320 150', 'key s', 'type BONLY', 'key Enter']);

    await a.bringToFront();
    await a.click('#again');  // taken back
    await started(a);
    await box(b, /^KYVO is open in another tab now; it stopped here\.$/);
    await use(a, ['move 200 150', 'click 320 150', 'key s', 'type ATOO', 'key Enter']);
    // A third tab waits, and starts by itself once the tab that has KYVO is closed.
    const c = await tab();
    await box(c, /^KYVO is open in another tab/);
    await a.close();
    await started(c);
    const files = await listed(c);
    expect(['AONLY.KYV', 'BONLY.KYV', 'ATOO.KYV'].every((f) => files.includes(f)), `the folder has ${files}`);
    await context.close();
  });

  await test('a name in the folder already: the page asks, then keeps both, replaces or skips', async () => {
    const { context, page } = await open();
    const d = dir('taken');
    const file = (name, text) => {
      fs.writeFileSync(path.join(d, name), text);
      return path.join(d, name);
    };
    const contents = () => page.evaluate(() => Object.fromEntries(Folder.files()
      .filter((f) => f.name.startsWith('W'))
      .map((f) => [f.name, new TextDecoder().decode(FS.readFile(Folder.path(f.name)))])));
    const asked = () => page.waitForFunction(() => document.getElementById('ask').open, { timeout: 5000 });
    await pick(page, file('WALKER.KYV', 'first'));
    await untilNotice(page, /^1 file added\.$/);
    const cases = [  // the answer, the new contents, the name keeping both offers, the folder then
      ['both', 'second', 'WALKER~2.KYV', { 'WALKER.KYV': 'first', 'WALKER~2.KYV': 'second' }],
      ['replace', 'third', 'WALKER~3.KYV', { 'WALKER.KYV': 'third', 'WALKER~2.KYV': 'second' }],
      ['skip', 'fourth', 'WALKER~3.KYV', { 'WALKER.KYV': 'third', 'WALKER~2.KYV': 'second' }],
      ['Escape', 'fifth', 'WALKER~3.KYV', { 'WALKER.KYV': 'third', 'WALKER~2.KYV': 'second' }],
    ];
    const said = { both: /^"WALKER\.KYV" is stored as WALKER~2\.KYV\.$/, replace: /^1 file added\.$/,
                   skip: /^Nothing added\.$/, Escape: /^Nothing added\.$/ };
    const holds = async (want, when) => {
      const got = JSON.stringify(await contents());
      expect(got == JSON.stringify(want), `${when} the folder holds ${got}`);
    };
    for (const [answer, text, other, folder] of cases) {
      await page.$eval('#notice', (n) => (n.textContent = ''));
      await pick(page, file('WALKER.KYV', text));
      await asked();
      const question = await page.$eval('#ask', (q) => [q.querySelector('#askText').textContent,
                                                        q.querySelector('button[value=both]').textContent]);
      expect(question[0] == "WALKER.KYV is in KYVO's folder already." &&
             question[1] == `Keep both (this one as ${other})`, `the page asks "${question}"`);
      if (answer == 'Escape') await page.keyboard.press('Escape');
      else await page.click(`#askButtons button[value=${answer}]`);
      await untilNotice(page, said[answer]);
      await holds(folder, `after ${answer}`);
      expect(await page.evaluate(() => document.activeElement.id) == 'screen',
             `after ${answer} the keys go elsewhere`);
    }
    // Two taken names, one answer for both.
    await (await page.$('#picker')).uploadFile(file('WALKER.KYV', 'sixth'), file('WALKER~2.KYV', 'seventh'));
    await asked();
    await page.click('#askAll');
    await page.click('#askButtons button[value=replace]');
    await untilNotice(page, /^2 files added\.$/);
    await holds({ 'WALKER.KYV': 'sixth', 'WALKER~2.KYV': 'seventh' }, 'after one answer for two names');
    await context.close();
  });

  await test("after every control of the page the keys go to KYVO, each action replaces the notice, " +
             "and beside the screen the page says which keys show KYVO's", async () => {
    const { context, page } = await open();
    const nat = dir('keys');
    // The pointer back where it was: over the page's question it is over the screen too.
    const help = ['move 320 150', 'key ?', 'check help', 'key Esc', 'check main'];
    play(kyvoPlay, nat, playScript([driver, 'move 200 150', 'click 320 150', 'check main', ...help]));
    await run(page, nat, ['move 200 150', 'click 320 150', 'check main'], []);
    const answer = (value) => async () => {
      await page.waitForFunction(() => document.getElementById('ask').open, { timeout: 5000 });
      await page.click(`#askButtons button[value=${value}]`);
    };
    const controls = [
      ['Help, opened', () => page.click('#help summary')],
      ['Help, closed', () => page.click('#help summary')],
      ['Export sheet, which fails', async () => {
        await page.click('#export');
        await untilNotice(page, /^Save or load an object file in KYVO first\.$/);
      }],
      ['Open files..., cancelled', async () => {
        const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
        await chooser.cancel();
      }],
      ['a download', () => page.click('#files a')],
      ['a removal, not confirmed', async () => {
        await page.click('#files button');
        await answer('keep')();
      }],
    ];
    for (const [name, use] of controls) {
      await page.$eval('#notice', (n) => (n.textContent = 'an earlier notice', n.className = 'fail'));
      await use();
      const notice = await noticeOf(page);
      expect(!notice.includes('an earlier notice'), `after ${name} the notice is "${notice}"`);
      await run(page, nat, help, []).catch((e) => { throw new Error(`after ${name}, ${e.message}`); });
    }
    const keys = await page.$eval('#keys', (k) => [k.textContent, k.getBoundingClientRect().left]);
    expect(keys[0] == "F1 or ? shows KYVO's keys." && keys[1] >= 640, `beside the screen: "${keys[0]}"`);
    await context.close();
  });

  await test('in a 760 x 520 window the screen is fitted whole, nothing scrolls; F12 as before', async () => {
    const { context, page } = await open({ viewport: { width: 760, height: 520 } });
    const nat = dir('small');
    const steps = ['move 200 150', 'check size', 'click 320 150', 'check main'];
    play(kyvoPlay, nat, playScript([driver, ...steps]));
    await run(page, nat, steps, []);  // the pointer's pixels those of a fitted screen
    const shown = () => page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect(), s = document.getElementById('stage');
      const scrolls = s.scrollHeight > s.clientHeight || s.scrollWidth > s.clientWidth ||
                      document.documentElement.scrollHeight > innerHeight;
      return { w: r.width, h: r.height, bottom: r.bottom, right: r.right, scrolls };
    });
    const fitted = (b) => b.w < 640 && b.w * 3 == b.h * 4 && b.bottom <= 520 && b.right <= 760 && !b.scrolls;
    let b = await shown();
    expect(fitted(b), `the screen is ${JSON.stringify(b)}`);
    await act(page, 'key F12');
    b = await shown();
    expect(b.w == 640 && b.h == 480, `after F12 the screen is ${JSON.stringify(b)}`);
    await act(page, 'key F12');
    b = await shown();
    expect(fitted(b), `after F12 again the screen is ${JSON.stringify(b)}`);
    await context.close();
  });

  await test('leaving the page while a file is copied in asks first; staying keeps the file', async () => {
    const { context, page } = await open();
    const file = path.join(dir('copy'), 'LARGE.BIN'), bytes = crypto.randomBytes(50 * 1024 * 1024);
    fs.writeFileSync(file, bytes);
    await page.click('header strong');  // used: the browser lets the page ask before it is left
    const asked = [];
    page.on('dialog', (d) => asked.push(d.type()) && d.dismiss());
    await pick(page, file);
    await page.waitForFunction(() => Files.copying(), { polling: 5, timeout: 5000 });
    await page.reload({ timeout: 2000 }).catch(() => {});  // stays
    expect(asked.includes('beforeunload'), `the page asked ${asked.length ? asked : 'nothing'}`);
    await untilNotice(page, /^1 file added\.$/, 30000);
    page.removeAllListeners('dialog');
    await page.reload();
    await started(page);
    const [size, hash] = await page.evaluate(async () => {
      const d = FS.readFile(Folder.path('LARGE.BIN'));
      const h = new Uint8Array(await crypto.subtle.digest('SHA-256', d));
      return [d.length, [...h].map((x) => x.toString(16).padStart(2, '0')).join('')];
    });
    const want = crypto.createHash('sha256').update(bytes).digest('hex');
    expect(size == bytes.length && hash == want, `after a reload LARGE.BIN has ${size} bytes, hash ${hash}`);
    await context.close();
  });

  // The runtime's IDBFS kept the folder before: its database and entries.
  await test('a folder that an earlier page kept loads as it was', async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(server.url + 'page.css');  // the site's storage, before the page first runs
    await page.evaluate(() => new Promise((resolve, reject) => {
      const q = indexedDB.open('/kyvo', 21);
      q.onupgradeneeded = () => q.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
      q.onsuccess = () => {
        const t = q.result.transaction('FILE_DATA', 'readwrite'), files = t.objectStore('FILE_DATA');
        const when = new Date(2026, 0, 1);
        files.put({ timestamp: when, mode: 0o40755 }, '/kyvo/SUB');
        files.put({ timestamp: when, mode: 0o100644, contents: new Uint8Array([1]) }, '/kyvo/KYVO.CNF');
        files.put({ timestamp: when, mode: 0o100644, contents: new TextEncoder().encode('old') }, '/kyvo/OLD.KYV');
        files.put({ timestamp: when, mode: 0o100644, contents: new TextEncoder().encode('in') }, '/kyvo/SUB/IN.KYV');
        t.oncomplete = () => resolve(q.result.close());
        t.onabort = () => reject(t.error);
      };
    }));
    await page.goto(server.url);
    await started(page);
    const kept = await page.evaluate(() => ['OLD.KYV', 'SUB/IN.KYV'].map((n) => {
      const st = FS.stat('/kyvo/' + n);
      return [new TextDecoder().decode(FS.readFile('/kyvo/' + n)), st.mode, st.mtime.getFullYear()];
    }));
    expect(JSON.stringify(kept) == JSON.stringify([['old', 0o100644, 2026], ['in', 0o100644, 2026]]),
           `the folder holds ${JSON.stringify(kept)}`);
    await context.close();
  });
}
