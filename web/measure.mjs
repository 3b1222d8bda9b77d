// The page's figures: file sizes raw and gzipped, navigation to the first drawn frame, input
// event to drawn frame, the tab's CPU at rest, and a long kyvo-play script in WebAssembly
// (under node) against the native build.
//   tools/setup web build && cmake --build build-web --target kyvo-play-node
//   node web/measure.mjs [SITE] [NATIVE_BUILD] [WEB_BUILD]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { launch, serve, tempDir } from './test/lib.mjs';
import { act, at, settle } from './test/steps.mjs';

const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const site = path.resolve(process.argv[2] || path.join(top, 'build-web/site'));
const native = path.resolve(process.argv[3] || path.join(top, 'build'));
const webBuild = path.resolve(process.argv[4] || path.join(top, 'build-web'));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const kb = (n) => (n / 1024).toFixed(1) + ' KB';

console.log(`== ${new Date().toISOString()}, load average ${fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
console.log('== sizes (raw, gzip -9)');
for (const f of fs.readdirSync(site).sort()) {
  const bytes = fs.readFileSync(path.join(site, f));
  console.log(`   ${f.padEnd(12)} ${kb(bytes.length).padStart(10)} ${kb(zlib.gzipSync(bytes, { level: 9 }).length).padStart(10)}`);
}

const work = tempDir('kyvo-measure-');
const browser = await launch(path.join(work, 'profile'));
const server = await serve(site);
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 760 });
  const ready = () => page.waitForFunction(() => Module.kyvo && Module.kyvo.idle, { polling: 5, timeout: 20000 });

  // Loads after the first (which makes the folder and KYVO.CNF), as a returning visitor's.
  const first = [], dialog = [];
  for (let i = 0; i < 11; i++) {
    await page.goto(server.url);
    await ready();
    const t = await page.evaluate(() => [Module.kyvo.firstFrame, performance.now()]);
    if (i > 0) first.push(t[0]), dialog.push(t[1]);
  }
  console.log(`== navigation to the first drawn frame: median ${median(first).toFixed(1)} ms ` +
              `(min ${Math.min(...first).toFixed(1)}, max ${Math.max(...first).toFixed(1)}); ` +
              `to the size dialog faded in and waiting: median ${median(dialog).toFixed(1)} ms`);

  // Mouse moves over the main screen: from the event's time stamp to the animation frame that
  // follows the canvas's update, the moment the browser paints it.
  await act(page, 'click 320 150');
  // Three parts: the browser's delivery of the event, the program's answer (the canvas updated
  // with the pointer moved) and the wait for the browser to paint it (the next animation frame).
  // The program answers within the event's dispatch, before a listener added now hears it.
  await page.evaluate(() => {
    window.parts = [];
    window.addEventListener('mousemove', (e) => {
      const stamp = e.timeStamp, heard = performance.now(), frames = Module.kyvo.frames;
      const look = () => {
        const k = Module.kyvo;
        if (k.lastFrame < stamp && k.frames == frames) {
          if (performance.now() - stamp < 200) setTimeout(look, 0);
          return;
        }
        const drawn = k.lastFrame;
        const at = Math.min(heard, drawn);
        requestAnimationFrame((t) => parts.push([at - stamp, drawn - at, Math.max(t, drawn) - stamp]));
      };
      look();
    }, true);
  });
  for (let i = 0; i < 60; i++) {
    await page.mouse.move(...(await at(page, 250 + (i % 2) * 100, 150 + (i % 7) * 10)));
    await pause(60);
  }
  const parts = await page.evaluate(() => parts);
  const col = (i) => parts.map((p) => p[i]);
  const fig = (i) => `median ${median(col(i)).toFixed(1)}, max ${Math.max(...col(i)).toFixed(1)} ms`;
  console.log(`== input event to the frame that shows it (${parts.length} moves): ${fig(2)}`);
  console.log(`   of it, the browser holding the move to its next frame: ${fig(0)}`);
  console.log(`   and the program's answer (the canvas updated):         ${fig(1)}`);

  await settle(page);
  await pause(1000);
  const cdp = await browser.target().createCDPSession();
  const cpu = async () => (await cdp.send('SystemInfo.getProcessInfo')).processInfo
    .filter((p) => p.type == 'renderer').reduce((s, p) => s + p.cpuTime, 0);
  const t0 = Date.now(), c0 = await cpu();
  await pause(10000);
  console.log(`== tab CPU at rest over 10 s: ${((100 * (await cpu() - c0)) / ((Date.now() - t0) / 1000)).toFixed(2)} % of a core`);
} finally {
  await browser.close();
  await server.close();
}

// A long script: strokes, lines, fills, mirrors and turns over a 64 x 64 object, many times.
const nodePlay = path.join(webBuild, 'kyvo-play-node.js');
if (fs.existsSync(nodePlay)) {
  // KYVO.CNF is there already: the node runtime cannot flush a file it writes.
  const steps = ['click 320 250'];
  for (let i = 0; i < 200; i++) {
    const j = i % 40;
    steps.push(`drag ${170 + j} 30 ${460 - j} 330`, `drag ${170 + j} 330 ${460 - j} 30 right`,
               'key m', 'key u', `click ${52 + j * 8} 373`, 'click 110 130', `click ${200 + j} 200`,
               'click 40 130');
  }
  const script = path.join(work, 'long.play');
  fs.writeFileSync(script, steps.join('\n') + '\n');
  fs.writeFileSync(path.join(work, 'KYVO.CNF'), Buffer.from([0]));
  const time = (cmd, args) => {
    const times = [];
    for (let i = 0; i < 3; i++) {
      const t = process.hrtime.bigint();
      execFileSync(cmd, args, { cwd: work, stdio: 'ignore' });
      times.push(Number(process.hrtime.bigint() - t) / 1e6);
    }
    return median(times);
  };
  // A script of one step gives the start-up (node's, the wasm's compilation) to take off.
  const short = path.join(work, 'short.play');
  fs.writeFileSync(short, steps[0] + '\n');
  const runs = (file) => [time(path.join(native, 'kyvo-play'), [file]),
                          time(process.execPath, ['--no-experimental-fetch', nodePlay, file])];
  const [n, w] = runs(script), [n0, w0] = runs(short);
  console.log(`== a long kyvo-play script (${steps.length} steps): native ${n.toFixed(0)} ms, ` +
              `WebAssembly under node ${w.toFixed(0)} ms (${(w / n).toFixed(2)} x); after start-up ` +
              `(${n0.toFixed(0)} and ${w0.toFixed(0)} ms) ${((w - w0) / (n - n0)).toFixed(2)} x`);
} else {
  console.log(`== (no ${nodePlay}: cmake --build build-web --target kyvo-play-node)`);
}
fs.rmSync(work, { recursive: true, force: true });
