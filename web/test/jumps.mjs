// Strokes in the page as a quick hand makes them: one pointer event every 30 CSS pixels (three
// cells of the magnified view), 8 ms apart, or one jump across the object, with a button held
// (the strokes of tests/data/jump-strokes.txt, as the window's test makes them). Each paints
// the path of its line, an 8-connected one of at most the cells the line passes through, as
// kyvo-play's drag of the same line paints it.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { canvasPixels, dumpPixels, firstDifference, play } from './lib.mjs';
import { act, places, playScript, settle } from './steps.mjs';

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// The buttons of the modes the strokes name.
const Modes = { transp: 'click 40 265', random: 'click 40 215' };

// The strokes: a button (left, right, or left in TRANSP or RANDOM) and the positions, as [x, y].
function strokes(top) {
  return fs.readFileSync(path.join(top, 'tests/data/jump-strokes.txt'), 'utf8').split('\n')
    .filter((l) => l.trim() && !l.startsWith('#'))
    .map((l) => {
      const [button, ...points] = l.trim().split(/\s+/);
      return { button, points: points.map((p) => p.split(',').map(Number)) };
    });
}

// kyvo-play's steps of a stroke: its drag from the first position to the last.
function dragOf(s) {
  const [x0, y0] = s.points[0], [x1, y1] = s.points[s.points.length - 1];
  return `drag ${x0} ${y0} ${x1} ${y1}${s.button == 'right' ? ' right' : ''}`;
}

async function jumpStroke(page, s) {
  const point = await places(page);
  const button = s.button == 'right' ? 'right' : 'left';
  await page.mouse.move(...point(...s.points[0]));
  await settle(page);
  await page.mouse.down({ button });
  await pause(50);
  for (const p of s.points.slice(1)) {
    await page.mouse.move(...point(...p));  // one pointer event
    await pause(8);
  }
  await pause(50);
  await page.mouse.up({ button });
  await settle(page);
}

// test(name, body) and expect(cond, what) are the runner's; dir is a folder of this test's own.
export async function jumpTests({ test, expect, browser, url, kyvoPlay, top, dir, masks }) {
  await test("strokes in jumps paint their lines' cells, as kyvo-play's drag of the same lines",
             async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1000, height: 760 });
    fs.mkdirSync(dir);
    const all = strokes(top);
    // A background colour that shows on the empty object; each stroke undone after it.
    const setup = ['move 200 150', 'click 320 150', 'click 120 373 right'];
    const steps = all.flatMap((s, i) => [...(Modes[s.button] ? [Modes[s.button]] : []),
                                         dragOf(s), 'move 60 400', `check jump${i}`, 'key u']);
    play(kyvoPlay, dir, playScript(['key 1', ...setup, ...steps]));
    await page.goto(url);
    await page.waitForFunction(() => Module.kyvo && Module.kyvo.idle,
                               { polling: 20, timeout: 20000 });
    for (const s of setup) await act(page, s);
    for (const [i, s] of all.entries()) {
      const dump = path.join(dir, `jump${i}.raw`);
      const [x0, y0] = s.points[0], [x1, y1] = s.points[s.points.length - 1];
      const cells = spawnSync('python3', [path.join(top, 'tests/lib/stroke_cells.py'), dump,
                                          `${x0}`, `${y0}`, `${x1}`, `${y1}`], { encoding: 'utf8' });
      expect(cells.status == 0, `kyvo-play's drag of stroke ${i}: ${cells.stdout}${cells.stderr}`);
      if (Modes[s.button]) await act(page, Modes[s.button]);
      await jumpStroke(page, s);
      await act(page, 'move 60 400');
      const want = dumpPixels(fs.readFileSync(dump));
      let diff = null;
      for (const until = Date.now() + 3000; ; await pause(50)) {
        diff = firstDifference(await canvasPixels(page), want, masks);
        if (!diff || Date.now() > until) break;
      }
      expect(!diff, `stroke ${i} (${s.button} ${s.points.join(' ')}): ${diff}`);
      await act(page, 'key u');
    }
    await context.close();
  });
}
