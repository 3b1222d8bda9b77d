// What the browser tests and measurements share: the site served on a free port of 127.0.0.1,
// Debian's Chromium headless, the canvas read back, and kyvo-play's dumps to compare it with.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const W = 640, H = 480;

const Types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm', '.json': 'application/json', '.png': 'image/png' };

// A static server of the site, as any would serve it.
export function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(dir, name == '/' ? 'index.html' : name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': Types[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((r) => server.close(r)),
  })));
}

// Chromium without a display, without the sandbox only as root, and without the background
// traffic it would start on its own.
export function launch(profile) {
  const args = ['--headless=new', '--disable-background-networking', '--disable-component-update',
                '--disable-default-apps', '--disable-sync', '--no-first-run',
                '--metrics-recording-only', '--disable-features=Translate,MediaRouter',
                '--window-size=1000,800'];
  if (process.getuid && process.getuid() == 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/lib/chromium/chromium',
                            args, userDataDir: profile, headless: true });
}

export function expect(cond, what) { if (!cond) throw new Error(what); }

export function tempDir(name) { return fs.mkdtempSync(path.join(os.tmpdir(), name)); }

// The canvas as RGBA bytes.
export async function canvasPixels(page) {
  const data = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode(...d.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return Buffer.from(data, 'base64');
}

// A 6-bit DAC level as the 8-bit level of the window and of kyvo-convert's files.
const level8 = (v) => ((v << 2) | (v >> 4)) & 255;

// A kyvo-play dump (768 DAC levels, then the indices) as the RGBA the window shows.
export function dumpPixels(dump) {
  const out = Buffer.alloc(W * H * 4);
  for (let i = 0; i < W * H; i++) {
    const c = dump[768 + i];
    out[4 * i] = level8(dump[3 * c]);
    out[4 * i + 1] = level8(dump[3 * c + 1]);
    out[4 * i + 2] = level8(dump[3 * c + 2]);
    out[4 * i + 3] = 255;
  }
  return out;
}

// The first pixel where two screens differ, outside the masked rectangles [x0, y0, x1, y1].
export function firstDifference(a, b, masks = []) {
  for (let i = 0; i < W * H; i++) {
    const x = i % W, y = Math.floor(i / W);
    if (masks.some(([x0, y0, x1, y1]) => x >= x0 && x <= x1 && y >= y0 && y <= y1)) continue;
    if (a.readUInt32BE(4 * i) != b.readUInt32BE(4 * i)) {
      const rgb = (p) => `(${p[4 * i]}, ${p[4 * i + 1]}, ${p[4 * i + 2]})`;
      return `pixel (${x}, ${y}) is ${rgb(a)}, kyvo-play has ${rgb(b)}`;
    }
  }
  return null;
}

// The program's 8 x 8 font, from the native build: 256 glyphs of 8 rows, a bit a pixel.
export const loadFont = (native) => fs.readFileSync(path.join(native, 'generated/font8x8.cpp.psf'))
  .subarray(4, 4 + 2048);

// The n characters drawn in colour [r, g, b] whose cells start at (x, y) of a screen's RGBA;
// '?' for a cell that matches no glyph (the blank reads as a space).
export function readText(font, rgba, x, y, n, [r, g, b]) {
  let s = '';
  for (let i = 0; i < n; i++) {
    const rows = [];
    for (let row = 0; row < 8; row++) {
      let bits = 0;
      for (let col = 0; col < 8; col++) {
        const at = 4 * ((y + row) * W + x + 8 * i + col);
        if (rgba[at] == r && rgba[at + 1] == g && rgba[at + 2] == b) bits |= 0x80 >> col;
      }
      rows.push(bits);
    }
    let found = '?';
    for (let j = 0; j < 256 && found == '?'; j++) {
      const c = (j + 32) % 256;
      if (rows.every((bits, row) => font[8 * c + row] == bits)) found = String.fromCharCode(c);
    }
    s += found;
  }
  return s;
}

// Runs a kyvo-play script in dir; gives the dumps it wrote, by name.
export function play(kyvoPlay, dir, script, args = []) {
  fs.writeFileSync(path.join(dir, 'steps.play'), script);
  execFileSync(kyvoPlay, ['--cwd', dir, ...args, path.join(dir, 'steps.play')],
               { cwd: dir, stdio: ['ignore', 'ignore', 'pipe'] });
}

// The objects of an object file, each { w, h, px } with its indices row by row.
export function readObjects(bytes) {
  const objects = [];
  for (let at = 0; at < bytes.length;) {
    const w = bytes.readUInt16LE(at) + 1, h = bytes.readUInt16LE(at + 2) + 1;
    objects.push({ w, h, px: bytes.subarray(at + 4, at + 4 + w * h) });
    at += w * h + 6;
  }
  return objects;
}

// Whether the RGBA pixel p shows index i of a palette file's levels, the index clear as any
// pixel of alpha 0 (the colour of a clear pixel is the decoder's own).
export function showsIndex(p, levels, i, clear) {
  if (i == clear) return p[3] == 0;
  return [...levels.subarray(3 * i, 3 * i + 3)].map(level8).concat(255).every((v, c) => v == p[c]);
}
