// KYVO's page in Debian's Chromium, against kyvo-play and kyvo-convert of the native build:
//   node web/test/run.mjs [SITE] [NATIVE_BUILD]
// (defaults build-web/site and build). Prints "N passed, N failed"; exits 1 on a failure.
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { canvasPixels, dumpPixels, expect, firstDifference, launch, loadFont, play, readObjects,
         readText, serve, showsIndex, tempDir } from './lib.mjs';
import { pixiAnimations } from './pixi.mjs';
import { act, playScript, settle } from './steps.mjs';
import { jumpTests } from './jumps.mjs';
import edges from './edges.mjs';

const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.resolve(process.argv[2] || path.join(top, 'build-web/site'));
const native = path.resolve(process.argv[3] || path.join(top, 'build'));
const kyvoPlay = path.join(native, 'kyvo-play'), kyvoConvert = path.join(native, 'kyvo-convert');
const fixture = path.join(top, 'tests/data/mixed.kyv');

let passed = 0, failed = 0;
async function test(name, body) {
  try {
    await body();
    passed++;
    console.log(`ok   ${name}`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${name}: ${e.message}`);
  }
}

// The status bar's memory figure is the machine's own (kyvo-play's is fixed).
const MemoryFigure = [534, 0, 599, 15];
// The file selector's colours of drives and folders, and of files, in the built-in palette.
const Yellow = [255, 255, 0], White = [255, 255, 255];

// The canvas shows the dump NAME of dir (masked rectangles aside), or the first difference.
async function shows(page, dir, name, masks = [], limitMs = 3000) {
  const want = dumpPixels(fs.readFileSync(path.join(dir, name + '.raw')));
  const until = Date.now() + limitMs;
  for (;;) {
    const diff = firstDifference(await canvasPixels(page), want, [MemoryFigure, ...masks]);
    if (!diff) return;
    if (Date.now() > until) throw new Error(`${name}: ${diff}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Runs steps in the page, each check against kyvo-play's screen of the same steps.
async function run(page, dir, steps, checked) {
  for (const s of steps) {
    const [verb, name, ...masks] = s.trim().split(/\s+/);
    if (verb == 'check') {
      await shows(page, dir, name, masks.map((m) => m.split(',').map(Number)));
      checked.push(name);
    } else {
      await act(page, s);
    }
  }
}

async function download(page, dir, name) {
  const file = path.join(dir, name);
  fs.rmSync(file, { force: true });
  await page.evaluate((n) => [...document.querySelectorAll('a[download]')]
    .find((a) => a.download == n).click(), name);
  for (let i = 0; i < 100 && !fs.existsSync(file); i++) await new Promise((r) => setTimeout(r, 50));
  expect(fs.existsSync(file), `${name} was not downloaded`);
  return fs.readFileSync(file);
}

const listed = (page) => page.$$eval('#files a', (as) => as.map((a) => a.download));
const started = (page) => page.waitForFunction(() => Module.kyvo && Module.kyvo.idle,
                                               { polling: 20, timeout: 20000 });

// The steps of one session. kyvo-play answers the driver question first; the page does that
// by itself.
const driver = 'key 1';
const firstStart = ['move 200 150', 'check size'];
const painting = [
  'click 320 150', 'check main',                   // 16x16
  'click 52 373', 'click 120 373 right',           // colours to draw with
  'drag 245 115 300 115', 'drag 245 135 300 135 right', 'check paint',
  'click 40 155', 'drag 250 150 380 250', 'check line',    // LINE
  'click 110 130', 'click 390 140', 'check fill',           // FILL
  'click 50 464', 'check paledit',                          // EDIT PAL
  'drag 190 212 190 150', 'sleep 1100', 'check slider',     // the red level, then the redraw
  'click 420 295', 'check closed',                          // CLOSE
  'click 165 419', 'key s', 'type SPRITE', 'key Enter', 'check saved',  // .RAW too
];
const quitting = ['key Esc', 'key y'];

const work = tempDir('kyvo-web-');
const browser = await launch(path.join(work, 'profile'));
const server = await serve(site);
const downloads = path.join(work, 'downloads');
fs.mkdirSync(downloads);
const cdp = await browser.target().createCDPSession();
await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });

try {
  // Everything the page fetches before KYVO starts; the program's machinery of C++ streams alone
  // once took a quarter of a megabyte.
  await test('kyvo.wasm is under 1 MB', async () => {
    const size = fs.statSync(path.join(site, 'kyvo.wasm')).size;
    expect(size < 1 << 20, `kyvo.wasm is ${size} bytes`);
  });

  // The goal is under 0.5 % (web/measure.mjs); most of it is the browser's own, which a busy
  // machine can lift a little.
  await test('the tab at rest uses under 1 % of a core over 10 s, the program not once awake',
             async () => {
    // A tab of its own, with storage of its own, on the main screen.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1000, height: 760 });
    await page.goto(server.url);
    await started(page);
    await act(page, 'click 320 150');
    await new Promise((r) => setTimeout(r, 1000));
    const cpu = async () => (await cdp.send('SystemInfo.getProcessInfo')).processInfo
      .filter((p) => p.type == 'renderer').reduce((s, p) => s + p.cpuTime, 0);
    const wakes = () => page.evaluate(() => Module.kyvo.waits + Module.kyvo.frames);
    const t0 = Date.now(), c0 = await cpu(), w0 = await wakes();
    await new Promise((r) => setTimeout(r, 10000));
    const share = (100 * (await cpu() - c0)) / ((Date.now() - t0) / 1000), woke = await wakes() - w0;
    console.log(`     (renderer CPU at rest: ${share.toFixed(2)} % of a core; ${woke} wake-ups)`);
    expect(woke == 0, `the program woke ${woke} times`);
    await context.close();
    expect(share < 1, `${share.toFixed(2)} % of a core`);
  });

  // The mouse reports many positions a frame, which the browser hands over in one event: the
  // program still sees each of them.
  await test("a fast stroke paints every cell that kyvo-play's drag of the same line paints",
             async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1000, height: 760 });
    const dir = path.join(work, 'stroke');
    fs.mkdirSync(dir);
    const steps = [...firstStart, 'click 320 150', 'click 52 373', 'click 120 373 right',
                   'stroke 245 115 395 265', 'stroke 385 235 245 235 right',  // cell by cell
                   'move 60 400', 'check stroke'];
    play(kyvoPlay, dir, playScript([driver, ...steps]));
    await page.goto(server.url);
    await started(page);
    await page.evaluate(() => {
      window.moves = { events: 0, positions: 0 };
      addEventListener('pointermove', (e) => {
        moves.events++;
        moves.positions += Math.max(1, e.getCoalescedEvents().length);
      }, true);
    });
    await run(page, dir, steps, []);
    const { events, positions } = await page.evaluate(() => moves);
    console.log(`     (${positions} positions in ${events} events)`);
    expect(positions > events, 'the browser handed over every position alone');
    await context.close();
  });

  await test("PixiJS 8 plays the tags of kyvo-convert's frame list as the objects' pixels",
             () => pixiAnimations(browser, kyvoConvert, work));

  await jumpTests({ test, expect, browser, url: server.url, kyvoPlay, top,
                   dir: path.join(work, 'jumps'), masks: [MemoryFigure] });

  const page = await browser.newPage();
  page.on('dialog', (d) => d.accept());
  await page.setViewport({ width: 1000, height: 760 });

  const nat = path.join(work, 'native');
  fs.mkdirSync(nat);
  play(kyvoPlay, nat, playScript([driver, ...firstStart, ...painting]));

  await page.goto(server.url);
  await test('a first start writes KYVO.CNF and shows the size dialog', async () => {
    await started(page);
    const checked = [];
    await run(page, nat, firstStart, checked);
    expect((await listed(page)).includes('KYVO.CNF'), 'KYVO.CNF is not in the folder');
    // Nothing saved or loaded yet: nothing to export, and the page says so.
    await page.click('#export');
    await page.waitForFunction(() => document.getElementById('notice').textContent.includes('first'),
                               { timeout: 5000 });
  });

  const checked = [];
  await test('painting, a line, a fill, the palette editor and a save as in kyvo-play',
             () => run(page, nat, painting, checked));
  console.log(`     (screens compared: ${checked.join(', ')})`);

  await test('the title follows the document', async () => {
    expect(await page.title() == 'KYVO - SPRITE.KYV', `the title is "${await page.title()}"`);
    await act(page, 'click 40 130');             // PIX
    await act(page, 'click 395 265 right');      // a cell in the other colour
    expect(await page.title() == 'KYVO - SPRITE.KYV *', `after a change the title is "${await page.title()}"`);
    await page.keyboard.down('Control');         // undone: the objects are the file's again
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
    await settle(page);
    expect(await page.title() == 'KYVO - SPRITE.KYV', `after Ctrl+Z the title is "${await page.title()}"`);
  });

  await test('Export sheet writes what kyvo-convert export writes', async () => {
    // The palette on the screen: the one the slider changed, as kyvo-play's last screen has it.
    fs.writeFileSync(path.join(nat, 'SCREEN.SVP'), fs.readFileSync(path.join(nat, 'saved.raw')).subarray(0, 768));
    execFileSync(kyvoConvert, ['export', 'SPRITE.KYV', '-o', 'SPRITE.png', '--data', 'SPRITE.json',
                               '--palette', 'SCREEN.SVP'], { cwd: nat, stdio: 'pipe' });
    await page.click('#export');
    await page.waitForFunction(() => document.querySelectorAll('#notice a').length == 2, { timeout: 5000 });
    for (const f of ['SPRITE.png', 'SPRITE.json']) {
      const got = await download(page, downloads, f);
      expect(got.equals(fs.readFileSync(path.join(nat, f))), `${f} differs from kyvo-convert's`);
    }
  });

  await test('a save is still there after a reload, with the bytes of the native save', async () => {
    await page.reload();
    await started(page);
    const files = await listed(page);
    expect(files.includes('SPRITE.KYV') && files.includes('SPRITE.RAW'), `after the reload the folder has ${files}`);
    for (const f of ['SPRITE.KYV', 'SPRITE.RAW']) {
      const got = await download(page, downloads, f);
      expect(got.equals(fs.readFileSync(path.join(nat, f))), `${f} differs from the native save`);
    }
  });

  // A picked file; one whose name the file selector cannot show is stored under one it can.
  await test('picked files in the file selector, a name it cannot show replaced', async () => {
    const picks = path.join(work, 'picks');
    fs.mkdirSync(picks);
    fs.copyFileSync(fixture, path.join(picks, 'WALKER.KYV'));
    fs.copyFileSync(fixture, path.join(picks, 'my sprite \u00e6\u00f8\u00e5 with a long name.kyv'));
    const input = await page.$('#picker');
    await input.uploadFile(path.join(picks, 'WALKER.KYV'),
                           path.join(picks, 'my sprite \u00e6\u00f8\u00e5 with a long name.kyv'));
    await page.waitForFunction(() => document.getElementById('notice').textContent.includes('stored as'),
                               { timeout: 5000 });
    const stored = 'my sprite ___ with.kyv';
    const notice = await page.$eval('#notice', (n) => n.textContent);
    expect(notice.includes(stored), `the page says "${notice}"`);
    expect((await listed(page)).includes(stored), `${stored} is not in the folder`);

    const sel = path.join(work, 'selector');
    fs.mkdirSync(sel);
    fs.copyFileSync(fixture, path.join(sel, 'WALKER.KYV'));
    fs.copyFileSync(fixture, path.join(sel, stored));
    fs.copyFileSync(path.join(nat, 'SPRITE.KYV'), path.join(sel, 'SPRITE.KYV'));  // saved before
    // The folder's path is the machine's own: left out of the comparison. The page's list
    // holds the folder alone (no "/" drive, no ".." above it), on a local disk as in the native
    // run, whose list begins with "/ (hard)", "~ (hard)" and "..": the rows are read instead.
    const opening = ['click 320 150', 'key l', 'move 300 250'];
    play(kyvoPlay, sel, playScript([driver, ...firstStart, ...opening, 'check selector',
                                    'click 240 183', 'move 240 190', 'check loaded']),  // WALKER.KYV
         ['--env', `HOME=${sel}`]);
    await act(page, 'move 200 150');
    await run(page, sel, [...opening, 'check selector 205,120,395,135 207,139,393,198'], []);
    const screen = await canvasPixels(page), font = loadFont(native);
    const rows = [['~ (hard)', Yellow], ['SPRITE.KYV', White], ['WALKER.KYV', White],
                  [stored, White], ['', White], ['', Yellow]];
    rows.forEach(([want, ink], i) => {
      const got = readText(font, screen, 210, 140 + 10 * i, 22, ink).trimEnd();
      expect(got == want, `row ${i + 1} of the list reads "${got}", not "${want}"`);
    });
    await run(page, sel, ['click 240 163', 'move 240 190', 'check loaded'], []);
    expect(await page.title() == 'KYVO - WALKER.KYV', `the title is "${await page.title()}"`);
  });

  await test('after a confirmed quit the page offers KYVO again, which starts afresh', async () => {
    for (const s of quitting) await act(page, s).catch(() => {});
    await page.waitForSelector('#ended:not([hidden])', { timeout: 5000 });
    const text = await page.$eval('#ended', (e) => e.textContent);
    expect(text.includes('Thank you for using KYVO') && text.includes('KYVO has ended'),
           `the page says "${text.trim()}"`);
    await page.click('#again');
    await started(page);
    await run(page, nat, ['move 200 150', 'check size', 'click 320 150'], []);
    for (const s of quitting) await act(page, s).catch(() => {});
    await page.waitForSelector('#ended:not([hidden])', { timeout: 5000 });
  });

  // A start palette the user put in the folder; one cut short ends KYVO with its message.
  // The file replaces the one of its name: the page asks first.
  const pick = async (name, bytes) => {
    const file = path.join(work, name);
    fs.writeFileSync(file, bytes);
    await page.$eval('#notice', (n) => (n.textContent = ''));
    await (await page.$('#picker')).uploadFile(file);
    const added = () => page.waitForFunction(() => /added/.test(document.getElementById('notice').textContent) ||
                                                   document.getElementById('ask').open, { timeout: 5000 });
    await added();
    if (await page.$eval('#ask', (d) => d.open)) await page.click('#askButtons button[value=replace]');
    await added();
  };
  await test('a broken DEFAULT.SVP ends KYVO with its message on the page', async () => {
    await pick('DEFAULT.SVP', Buffer.alloc(100));
    await page.click('#again');
    await page.waitForFunction(() => document.getElementById('console').textContent.includes('Runtime error'),
                               { timeout: 10000 });
    const text = await page.$eval('#ended', (e) => (e.hidden ? '(hidden) ' : '') + e.textContent);
    expect(text.includes('DEFAULT.SVP') && text.includes('exit code'), `the page says "${text.trim()}"`);
  });

  await test('DEFAULT.SVP from the folder is the start palette; F12 fits the screen, the mouse follows; F11',
             async () => {
    const svp = fs.readFileSync(path.join(top, 'packaging/icon/KYVO.SVP'));
    await pick('DEFAULT.SVP', svp);
    const pal = path.join(work, 'palette');
    fs.mkdirSync(pal);
    fs.writeFileSync(path.join(pal, 'DEFAULT.SVP'), svp);
    const steps = ['move 200 150', 'check size', 'key F12', 'click 320 150', 'check main'];
    play(kyvoPlay, pal, playScript([driver, ...steps.filter((s) => s != 'key F12')]),
         ['--env', `PATH=${pal}`]);
    await page.click('#again');
    await started(page);
    await run(page, pal, steps, []);
    const w = await page.$eval('#screen', (c) => c.getBoundingClientRect().width);
    expect(w != 640 && w % 4 == 0, `the fitted screen is ${w} pixels wide`);
    await act(page, 'key F12');
    expect(await page.$eval('#screen', (c) => c.getBoundingClientRect().width) == 640, 'F12 did not go back');
    const full = () => page.evaluate(() => document.fullscreenElement && document.fullscreenElement.id);
    await act(page, 'key F11');
    await page.waitForFunction(() => document.fullscreenElement, { timeout: 3000 });
    expect(await full() == 'stage', `F11 made ${await full()} full screen`);
    await act(page, 'key F11');
    await page.waitForFunction(() => !document.fullscreenElement, { timeout: 3000 });
    await shows(page, pal, 'main');  // the program saw neither key
  });

  await test('a release outside the screen arrives', async () => {
    await act(page, 'click 320 150');
    await act(page, 'move 300 200');
    await page.mouse.down();
    await page.mouse.move(950, 700);  // over the folder's list
    await page.mouse.up();
    await act(page, 'move 450 300');
    const view = async () => {
      const p = await canvasPixels(page);
      return Buffer.concat([...Array(166).keys()].map((r) => p.subarray(((106 + r) * 640 + 236) * 4, ((106 + r) * 640 + 403) * 4)));
    };
    const before = await view();
    for (const s of ['move 300 180', 'move 260 150', 'move 450 300']) await act(page, s);
    expect(before.equals(await view()), 'the view was painted with no button held');
  });

  // kyvo-convert's animated GIF as the browser decodes it: every frame the canvas of the
  // largest object with the object's pixels centred on it, in the palette's colours, its clear
  // index and the rest transparent, each shown for its duration.
  await test('an animated GIF from kyvo-convert plays in the browser as its objects', async () => {
    const gif = path.join(work, 'anim.gif'), svp = path.join(top, 'packaging/icon/KYVO.SVP');
    const k = 2, clear = 0;
    execFileSync(kyvoConvert, ['export', fixture, '--gif', gif, '--duration', '80', '--scale', `${k}`,
                               '--transparent', `${clear}`, '--palette', svp], { stdio: 'ignore' });
    const frames = await page.evaluate(async (b64) => {
      const data = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const decoder = new ImageDecoder({ data, type: 'image/gif' });
      await decoder.tracks.ready;
      const out = [];
      for (let i = 0; i < decoder.tracks.selectedTrack.frameCount; i++) {
        const { image } = await decoder.decode({ frameIndex: i });
        const c = new OffscreenCanvas(image.displayWidth, image.displayHeight);
        const g = c.getContext('2d');
        g.drawImage(image, 0, 0);
        const d = g.getImageData(0, 0, c.width, c.height).data;
        out.push({ w: c.width, h: c.height, ms: image.duration / 1000, rgba: Array.from(d) });
        image.close();
      }
      return out;
    }, fs.readFileSync(gif).toString('base64'));
    const objects = readObjects(fs.readFileSync(fixture)), levels = fs.readFileSync(svp);
    const W = Math.max(...objects.map((o) => o.w)), H = Math.max(...objects.map((o) => o.h));
    expect(frames.length == objects.length, `${frames.length} frames for ${objects.length} objects`);
    objects.forEach((o, f) => {
      const got = frames[f];
      expect(got.w == W * k && got.h == H * k, `frame ${f} is ${got.w} x ${got.h}`);
      expect(got.ms == 80, `frame ${f} lasts ${got.ms} ms`);
      const x0 = ((W - o.w) >> 1) * k, y0 = ((H - o.h) >> 1) * k;
      for (let y = 0; y < got.h; y++) {
        for (let x = 0; x < got.w; x++) {
          const inside = x >= x0 && y >= y0 && x < x0 + o.w * k && y < y0 + o.h * k;
          const i = inside ? o.px[Math.floor((y - y0) / k) * o.w + Math.floor((x - x0) / k)] : clear;
          const p = got.rgba.slice(4 * (y * got.w + x), 4 * (y * got.w + x) + 4);
          expect(showsIndex(p, levels, i, clear), `frame ${f} pixel (${x}, ${y}) is (${p}), not index ${i}`);
        }
      }
    });
  });

  await edges({ test, expect, browser, server, work, kyvoPlay, native, run, shows, started, listed,
               driver, firstStart });
} finally {
  await browser.close();
  await server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
