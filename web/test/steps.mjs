// kyvo-play's steps in the page: the same script drives kyvo-play (which writes the expected
// screens) and the browser, whose canvas must show each of them.
import { W } from './lib.mjs';

const KeyNames = { Esc: 'Escape', Enter: 'Enter', Backspace: 'Backspace', Tab: 'Tab',
                   Space: ' ', Left: 'ArrowLeft', Right: 'ArrowRight', Up: 'ArrowUp',
                   Down: 'ArrowDown', PgUp: 'PageUp', PgDn: 'PageDown', Ins: 'Insert',
                   Del: 'Delete' };
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// Until the program waits for input with its answer drawn, and no frame came for a while.
export async function settle(page, quietMs = 60, limitMs = 5000) {
  await page.waitForFunction((quiet) => {
    const k = Module.kyvo;
    const now = performance.now();
    if (k.frames != window.lastFrames) window.lastFrames = k.frames, window.lastFrameAt = now;
    return k.idle && now - window.lastFrameAt >= quiet;
  }, { polling: 10, timeout: limitMs }, quietMs);
}

// The middle of the whole page pixels that show screen pixel (x, y), as a mouse gives them;
// `places` gives the function of (x, y) for the canvas where it is now.
export async function at(page, x, y) { return (await places(page))(x, y); }
export async function places(page) {
  const r = await page.$eval('#screen', (c) => {
    const b = c.getBoundingClientRect();
    return { left: b.left, top: b.top, w: b.width, h: b.height };
  });
  const mid = (i, n, size) => {
    const lo = Math.ceil((i * size) / n), hi = Math.ceil(((i + 1) * size) / n) - 1;
    return Math.floor((lo + Math.max(lo, hi)) / 2) + 0.5;
  };
  return (x, y) => [r.left + mid(x, 640, r.w), r.top + mid(y, 480, r.h)];
}

// One step in the browser; `check` steps are left to the caller.
export async function act(page, line) {
  const [verb, ...a] = line.trim().split(/\s+/);
  const n = a.map(Number);
  const button = a.includes('right') ? 'right' : 'left';
  const point = await places(page);
  const move = (x, y) => page.mouse.move(...point(x, y));
  switch (verb) {
    case 'move':
      await move(n[0], n[1]);
      break;
    case 'click':  // as a hand does: the pointer arrives, then the button goes down and up
      await move(n[0], n[1]);
      await settle(page);
      await page.mouse.down({ button });
      await pause(20);
      await page.mouse.up({ button });
      break;
    case 'drag':
    case 'stroke': {
      // A pixel at a time. A drag leaves the program time for each position, as a slow hand
      // does (with a button held it draws on every pass and never rests, but lets the page in
      // every few milliseconds); a stroke sends them as fast as the browser takes them, many to
      // a frame, which the browser hands over together.
      await move(n[0], n[1]);
      await settle(page);
      await page.mouse.down({ button });
      await pause(50);
      const steps = Math.max(Math.abs(n[2] - n[0]), Math.abs(n[3] - n[1]));
      const moves = [];
      for (let i = 1; i <= steps; i++) {
        const x = Math.round(n[0] + ((n[2] - n[0]) * i) / steps);
        const y = Math.round(n[1] + ((n[3] - n[1]) * i) / steps);
        if (verb == 'stroke') {
          moves.push(move(x, y));  // sent at once, in order
        } else {
          await move(x, y);
          await pause(12);
        }
      }
      await Promise.all(moves);
      await pause(50);
      await page.mouse.up({ button });
      break;
    }
    case 'key':
      await page.keyboard.press(KeyNames[a[0]] || a[0]);
      break;
    case 'type':
      await page.keyboard.type(line.trim().slice(5));
      break;
    case 'sleep':
      await pause(n[0]);
      break;
    case 'wait':
    case '':
      return;
    default:
      throw new Error('no such step in the page: ' + line);
  }
  await settle(page);
}

// The steps as kyvo-play's script: each `check NAME` becomes a dump of the screen, a stroke
// kyvo-play's drag of the same line.
export function playScript(steps) {
  return steps.map((s) => {
    const [verb, name] = s.trim().split(/\s+/);
    return verb == 'check' ? `wait\ndump ${name}.raw` : s.replace(/^\s*stroke\b/, 'drag');
  }).join('\n') + '\n';
}

export { W };
