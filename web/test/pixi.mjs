// kyvo-convert's sheet with tags as PixiJS 8 plays it: Assets.load of the frame list gives
// every tag as an animation of its frames in order, and an AnimatedSprite of it draws each
// frame as the object's pixels in the palette, its clear index clear. PixiJS is served from
// web/node_modules, so nothing comes from the network.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, readObjects, serve, showsIndex } from './lib.mjs';

const web = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const fixture = path.join(web, '../tests/data/mixed.kyv');
const svp = path.join(web, '../packaging/icon/KYVO.SVP');

const tags = [['walk', 0, 2], ['turn round', 1, 2]];
const clear = 0;

// What the page does with PixiJS: each animation's frame names, and its frames as drawn, one
// after the other, at the top left of a transparent canvas of side px, read back as RGBA.
async function played(page, list, side) {
  return page.evaluate(async (list, side) => {
    const { AnimatedSprite, Application, Assets } = PIXI;
    const app = new Application();
    await app.init({ width: side, height: side, backgroundAlpha: 0, antialias: false,
                     preserveDrawingBuffer: true, autoStart: false });
    const sheet = await Assets.load(list);
    sheet.textureSource.scaleMode = 'nearest';
    const read = document.createElement('canvas');
    read.width = read.height = side;
    const g = read.getContext('2d', { willReadFrequently: true });
    const out = { renderer: app.renderer.name, names: Object.keys(sheet.animations), played: {} };
    for (const name of out.names) {
      const textures = sheet.animations[name];
      const sprite = new AnimatedSprite(textures);
      app.stage.addChild(sprite);
      const frames = [];
      for (let k = 0; k < textures.length; k++) {
        sprite.gotoAndStop(k);
        app.render();
        g.clearRect(0, 0, side, side);
        g.drawImage(app.canvas, 0, 0);
        frames.push(Array.from(g.getImageData(0, 0, side, side).data));
      }
      app.stage.removeChild(sprite);
      out.played[name] = {
        frames: textures.map((t) => Object.keys(sheet.textures).find((n) => sheet.textures[n] == t)),
        rgba: frames,
      };
    }
    app.destroy();
    return out;
  }, list, side);
}

// Both forms of the frame list: PixiJS keys the array form's frames by their places, which the
// tags' frame names are.
export async function pixiAnimations(browser, kyvoConvert, work) {
  const site = path.join(work, 'pixi');
  fs.mkdirSync(site);
  fs.copyFileSync(path.join(web, 'node_modules/pixi.js/dist/pixi.min.js'), path.join(site, 'pixi.js'));
  fs.writeFileSync(path.join(site, 'index.html'), '<!doctype html><script src="pixi.js"></script>\n');
  const objects = readObjects(fs.readFileSync(fixture)), levels = fs.readFileSync(svp);
  const side = Math.max(...objects.flatMap((o) => [o.w, o.h]));
  const server = await serve(site);
  const page = await browser.newPage();
  try {
    await page.goto(server.url);
    for (const form of ['array', 'hash']) {
      execFileSync(kyvoConvert, ['export', fixture, '-o', `${form}.png`, '--data', `${form}.json`,
                                 '--data-format', form, '--palette', svp, '--transparent', `${clear}`,
                                 ...tags.flatMap(([n, from, to]) => ['--tag', `${n}:${from}-${to}`])],
                   { cwd: site, stdio: 'ignore' });
      const got = await played(page, `${form}.json`, side);
      const names = tags.map(([n]) => n);
      expect(got.names.join() == names.join(), `${form}: the animations are ${got.names}`);
      for (const [name, from, to] of tags) {
        const { frames, rgba } = got.played[name];
        const want = Array.from({ length: to - from + 1 }, (_, k) => `${from + k}`);
        expect(frames.join() == want.join(), `${form}: ${name} plays frames ${frames}`);
        rgba.forEach((p, k) => {
          const o = objects[from + k];
          for (let y = 0; y < side; y++) {
            for (let x = 0; x < side; x++) {
              const i = x < o.w && y < o.h ? o.px[y * o.w + x] : clear;
              const q = p.slice(4 * (y * side + x), 4 * (y * side + x) + 4);
              expect(showsIndex(q, levels, i, clear),
                     `${form}, ${got.renderer}: ${name} frame ${k} pixel (${x}, ${y}) is (${q}), not index ${i}`);
            }
          }
        });
      }
    }
  } finally {
    await page.close();
    await server.close();
  }
}
