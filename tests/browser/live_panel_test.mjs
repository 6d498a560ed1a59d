// The live panel driven in a real browser: kestrel-host serve on a copy of
// the cockpit panel, Debian's chromium headless through playwright-core.
//
//   node live_panel_test.mjs --host build/bin/kestrel-host --panel PANEL
//                            [--screenshot FILE.png] [--latency FILE.json]
//
// Each check prints "ok - WHAT" or "FAILED - WHAT: why"; the exit status is
// 1 when any failed, or when the browser or the server cannot start (never
// a skip). It waits for what it looks for, never a fixed time. Also prints
// the click-to-picture latency measured in the page, and with --latency
// writes it to FILE.json (a benchmark's figure: reported, not checked).
import { spawn, spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync, accessSync, constants } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join, resolve } from 'node:path';
import { chromium } from 'playwright-core';

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}
const hostProgram = resolve(option('--host', 'build/bin/kestrel-host'));
const sourcePanel = resolve(option('--panel', 'examples/panels/kestrel_cockpit.cfg'));
const screenshot = option('--screenshot', null);
const latencyFile = option('--latency', null);

function findOnPath(program) {
  for (const folder of (process.env.PATH || '').split(delimiter)) {
    const candidate = join(folder, program);
    try { accessSync(candidate, constants.X_OK); return candidate; } catch { /* next */ }
  }
  return null;
}

const work = mkdtempSync(join(tmpdir(), 'kestrel-live-'));
const panel = join(work, 'cockpit.cfg');
copyFileSync(sourcePanel, panel);

let server = null;
let browserContext = null;
let failures = 0;
const results = [];

function fail(reason) {
  console.error(`FAILED - ${reason}`);
  failures += 1;
}

async function cleanUp() {
  if (browserContext) await browserContext.close().catch(() => {});
  if (server) server.kill('SIGTERM');
  rmSync(work, { recursive: true, force: true });
}

async function check(name, body) {
  const started = Date.now();
  try {
    await body();
    console.log(`ok - ${name} (${Date.now() - started} ms)`);
    results.push(name);
  } catch (error) {
    fail(`${name}: ${error.message}`);
  }
}

function startServer(port = 0) {
  return new Promise((resolveUrl, reject) => {
    server = spawn(hostProgram, ['serve', panel, '--port', String(port), '--simulate'],
                   { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, ALSOFT_DRIVERS: 'null' } });
    let output = '';
    let errors = '';
    const timer = setTimeout(() => reject(new Error(`no address printed in 10 s: ${errors}`)), 10000);
    server.stdout.on('data', (chunk) => {
      output += chunk;
      const found = output.match(/(http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]+)/);
      if (found) { clearTimeout(timer); resolveUrl(found[1]); }
    });
    server.stderr.on('data', (chunk) => { errors += chunk; });
    server.on('exit', (code) => { clearTimeout(timer); reject(new Error(`the server ended (${code}): ${errors}`)); });
  });
}

async function until(what, predicate, timeout = 8000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await predicate();
    if (value) return value;
    if (Date.now() > end) throw new Error(`${what} did not happen within ${timeout} ms`);
    await new Promise((wake) => setTimeout(wake, 30));
  }
}

async function main() {
  const url = await startServer();
  const executable = findOnPath('chromium');
  if (!executable) throw new Error('chromium is not on PATH (scripts/install-deps installs it)');
  browserContext = await chromium.launchPersistentContext(join(work, 'profile'), {
    executablePath: executable,
    headless: true,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--autoplay-policy=no-user-gesture-required'],
    viewport: { width: 2300, height: 1300 },
  }).catch((error) => { throw new Error(`the browser cannot start: ${error.message.split('\n')[0]}`); });
  const page = browserContext.pages()[0] || await browserContext.newPage();
  const pageErrors = [];
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.goto(url);
  await until('the whole panel drawn', () => page.evaluate(() => window.kestrelLive.wholePictures > 0), 8000);

  // Canvas geometry and helpers that run in the page.
  await page.evaluate(() => {
    const live = window.kestrelLive;
    const canvas = document.getElementById('panel');
    const context = canvas.getContext('2d');
    live.gaugeNamed = (name) => live.layout.gauges.find((gauge) => gauge.name === name);
    // A gauge-local point (background pixels) as a point of the canvas.
    live.canvasPoint = (name, x, y) => {
      const gauge = live.gaugeNamed(name);
      const [left, top, width, height] = gauge.rect;
      return { x: left + (x + 0.5) * width / gauge.picture[0], y: top + (y + 0.5) * height / gauge.picture[1] };
    };
    live.screenPoint = (name, x, y) => {
      const point = live.canvasPoint(name, x, y);
      const box = canvas.getBoundingClientRect();
      return { x: box.left + point.x * box.width / canvas.width, y: box.top + point.y * box.height / canvas.height };
    };
    // A digest of the pixels of a gauge-local rectangle (the whole gauge by default).
    live.digest = (name, x = 0, y = 0, w = null, h = null) => {
      const gauge = live.gaugeNamed(name);
      const [left, top, width, height] = gauge.rect;
      const sx = width / gauge.picture[0], sy = height / gauge.picture[1];
      const px = Math.floor(left + x * sx), py = Math.floor(top + y * sy);
      const pw = Math.max(1, Math.floor((w ?? gauge.picture[0]) * sx));
      const ph = Math.max(1, Math.floor((h ?? gauge.picture[1]) * sy));
      const data = context.getImageData(px, py, pw, ph).data;
      let hash = 2166136261;
      for (let i = 0; i < data.length; i++) hash = Math.imul(hash ^ data[i], 16777619);
      return `${hash >>> 0}`;
    };
    live.brightness = () => {
      const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
      let sum = 0;
      for (let i = 0; i < data.length; i += 4) sum += data[i] + data[i + 1] + data[i + 2];
      return sum / (data.length / 4) / 3;
    };
    live.distinctColours = (name) => {
      const gauge = live.gaugeNamed(name);
      const [left, top, width, height] = gauge.rect;
      const data = context.getImageData(left, top, width, height).data;
      const seen = new Set();
      for (let i = 0; i < data.length && seen.size < 20; i += 4 * 7) seen.add(`${data[i]},${data[i + 1]},${data[i + 2]}`);
      return seen.size;
    };
  });
  const screen = (name, x, y) => page.evaluate(([n, px, py]) => window.kestrelLive.screenPoint(n, px, py), [name, x, y]);
  const digest = (name, ...rect) => page.evaluate(([n, r]) => window.kestrelLive.digest(n, ...r), [name, rect]);
  const value = (token) => page.evaluate((t) => window.kestrelLive.values[String(t)], token);
  const clickAt = async (name, x, y) => { const p = await screen(name, x, y); await page.mouse.click(p.x, p.y); };

  await check('the panel appears with every gauge', async () => {
    const lines = readFileSync(panel, 'utf8').split('\n').filter((line) => /^\s*gauge\d+\s*=/i.test(line));
    const layout = await page.evaluate(() => window.kestrelLive.layout);
    if (layout.gauges.length !== lines.length)
      throw new Error(`${layout.gauges.length} gauges placed, the panel file has ${lines.length}`);
    const blank = [];
    for (const gauge of layout.gauges) {
      // The invisible toggle is a click area over the panel, drawn as nothing.
      if (!gauge.shown || gauge.gauge === 'Invisible_Toggle') continue;
      const colours = await page.evaluate((n) => window.kestrelLive.distinctColours(n), gauge.name);
      if (colours < 2) blank.push(gauge.name);
    }
    if (blank.length) throw new Error(`gauges drawn as one flat colour: ${blank.join(', ')}`);
  });

  // The aircraft parked, the clock running: the clock's sweep goes as its
  // changed pixels drawn over the page's, and the canvas they build is the
  // one a new page is given whole.
  await check('a parked panel receives under 40 kB/s and its pictures build the canvas exactly', async () => {
    const bytesAt = () => page.evaluate(() => ({ bytes: window.kestrelLive.bytesReceived, at: performance.now() }));
    const start = await bytesAt();
    await until('five seconds of the parked panel', async () => (await bytesAt()).at - start.at >= 5000, 8000);
    const end = await bytesAt();
    const rate = (end.bytes - start.bytes) / ((end.at - start.at) / 1000);
    if (rate >= 40000) throw new Error(`${Math.round(rate)} bytes a second`);
    await page.evaluate(() => window.kestrelLive.send({ type: 'pause' }));
    await until('the pictures of the last cycle drawn', () => page.evaluate(() =>
      window.kestrelLive.state.paused && performance.now() - window.kestrelLive.lastPictureAt > 500));
    const other = await browserContext.newPage();
    try {
      await other.goto(url);
      await until('the second page drawn', () => other.evaluate(() => window.kestrelLive.wholePictures > 0));
      const pixels = (p) => p.evaluate(() => {
        const canvas = document.getElementById('panel');
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let hash = 2166136261;
        for (let i = 0; i < data.length; i++) hash = Math.imul(hash ^ data[i], 16777619);
        return `${canvas.width}x${canvas.height} ${hash >>> 0}`;
      });
      const [built, whole] = [await pixels(page), await pixels(other)];
      if (built !== whole) throw new Error(`the canvas built from the pictures (${built}) is not the whole one (${whole})`);
    } finally {
      await other.close();
      await page.evaluate(() => window.kestrelLive.send({ type: 'resume' }));
    }
  });

  await check('a click on the COM1 whole-MHz area changes its drum', async () => {
    const before = await digest('Radio_COM1', 52, 31, 26, 41);
    const frequency = await value(23);
    await clickAt('Radio_COM1', 65, 41);
    await until('the MHz drum to change', async () => (await digest('Radio_COM1', 52, 31, 26, 41)) !== before);
    await until('the COM1 frequency to change', async () => (await value(23)) !== frequency);
  });

  await check('a drag moves the throttle', async () => {
    const before = await digest('Throttle_Quadrant', 0, 0, 92);
    // Pressed low in the throttle's slot and pushed two thirds of the way up.
    const start = await screen('Throttle_Quadrant', 46, 280);
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    for (let y = 265; y >= 100; y -= 15) {
      const p = await screen('Throttle_Quadrant', 46, y);
      await page.mouse.move(p.x, p.y);
    }
    await page.mouse.up();
    await until('the throttle lever to move', async () => (await digest('Throttle_Quadrant', 0, 0, 92)) !== before);
    await until('the throttle two thirds open', async () => {
      const throttle = await value(558);
      return throttle > 0.55 && throttle < 0.8;
    });
  });

  await check('hovering the airspeed indicator shows its tooltip', async () => {
    const p = await screen('Airspeed', 100, 100);
    await page.mouse.move(p.x, p.y);
    await page.mouse.move(p.x + 3, p.y + 2);
    // The tooltip must be the airspeed's, not one left over from the drag before.
    let shown = '';
    try {
      await until('the airspeed tooltip', async () => {
        shown = await page.evaluate(() => {
          const tip = document.getElementById('tooltip');
          return tip.hidden ? '' : tip.textContent;
        });
        return /airspeed/i.test(shown);
      });
    } catch (error) {
      throw new Error(`the tooltip reads "${shown}"`);
    }
    await page.mouse.move(5, 5);
  });

  await check('the night toggle darkens the faces', async () => {
    const day = await page.evaluate(() => window.kestrelLive.brightness());
    const drawn = await page.evaluate(() => window.kestrelLive.wholePictures);
    await page.locator('#night').check();
    // Night lighting draws the whole canvas again.
    await until('the night picture', async () => page.evaluate((n) => window.kestrelLive.wholePictures > n, drawn));
    const night = await page.evaluate(() => window.kestrelLive.brightness());
    if (!(night < day * 0.6)) throw new Error(`brightness ${night.toFixed(1)} by night, ${day.toFixed(1)} by day`);
    await page.locator('#night').uncheck();
    await until('the day picture', async () => (await page.evaluate(() => window.kestrelLive.brightness())) > day * 0.9);
  });

  await check('a variable edited on the page moves its needle', async () => {
    const before = await digest('Airspeed');
    const input = page.locator('#variables input[type=number][data-token="61"]');
    await input.fill('150');
    await input.press('Enter');
    await until('the airspeed needle to move', async () => (await digest('Airspeed')) !== before);
    await until('the page to show 150 knots', async () => (await value(61)) === 150);
  });

  await check('COM1 shows MHz and takes a frequency typed in them', async () => {
    const shown = page.locator('#variables input.shown[data-shown="23"]');
    await page.evaluate(() => window.kestrelLive.send({ type: 'set', token: 23, value: 0x1830 }));
    await until('COM1 to show 118.30', async () => (await shown.inputValue()) === '118.30');
    await shown.fill('121.5');
    await shown.press('Enter');
    await until('COM1 to hold 121.50 MHz in BCD', async () => (await value(23)) === 0x2150);
    await page.locator('#pause').focus();
    await until('COM1 to show 121.50', async () => (await shown.inputValue()) === '121.50');
    // An emptied box is refused with a word and sets nothing.
    const errors = await page.evaluate(() => window.kestrelLive.errors.length);
    await shown.fill('');
    await shown.press('Enter');
    await until('the refusal', async () => page.evaluate((n) => window.kestrelLive.errors.length > n, errors));
    await new Promise((wake) => setTimeout(wake, 400));  // two values messages
    if ((await value(23)) !== 0x2150) throw new Error(`COM1 became ${await value(23)}`);
  });

  await check('holding a tuning knob steps it again and again', async () => {
    const count = () => page.evaluate(() => window.kestrelLive.events.filter((e) => e.name.startsWith('com1_')).length);
    const before = await count();
    // The fraction knob's right half steps up a channel, round past the top.
    const p = await screen('Radio_COM1', 137, 116);
    await page.mouse.move(p.x, p.y);
    await page.mouse.down();
    await new Promise((wake) => setTimeout(wake, 1500));  // the hold itself
    await page.mouse.up();
    await until('the repeated steps', async () => (await count()) - before >= 6, 2000);
    // Released, it steps no more: paused, ten cycles stepped one by one.
    const state = () => page.evaluate(() => window.kestrelLive.state);
    await page.locator('#pause').click();
    await until('the pause', async () => (await state()).paused);
    const pausedAt = (await state()).cycles;
    const stepped = await count();
    for (let i = 1; i <= 10; i++) {
      await page.locator('#step').click();
      await until(`step ${i}`, async () => (await state()).cycles >= pausedAt + i);
    }
    const after = await count();
    await page.locator('#resume').click();
    await until('the resumption', async () => !(await state()).paused);
    if (after !== stepped) throw new Error(`the knob stepped ${after - stepped} times over ten cycles after its release`);
  });

  await check('the audio stream carries sound after a switch click', async () => {
    // Silence is not sent: the stream carries the click alone.
    await page.locator('#sound').click();
    const chunks = await page.evaluate(() => window.kestrelLive.audioChunks);
    await page.evaluate(() => { window.kestrelLive.audioPeak = 0; });
    await clickAt('Fuel_Qty_Switch', 20, 20);
    await until('the audio stream', () => page.evaluate((n) => window.kestrelLive.audioChunks > n, chunks));
    await until('sound in the stream', async () => page.evaluate(() => window.kestrelLive.audioPeak > 0.01), 3000);
  });

  // From the press in the page to the first picture drawn over COM1's MHz drum.
  const latencies = [];
  await check('click-to-picture latency measured', async () => {
    for (let i = 0; i < 10; i++) {
      const y = i % 2 === 0 ? 41 : 62;  // up, then down again
      const before = await digest('Radio_COM1', 52, 31, 26, 41);
      const p = await screen('Radio_COM1', 65, y);
      await page.evaluate(() => {
        const live = window.kestrelLive;
        // A picture of the drum's changed pixels: one that meets the digits' rectangle.
        const from = live.canvasPoint('Radio_COM1', 52, 31), to = live.canvasPoint('Radio_COM1', 78, 72);
        live.pressAt = 0;
        live.drumDrawnAt = 0;
        live.onPicture = (x, y, w, h) => {
          if (live.pressAt && !live.drumDrawnAt && x < to.x && x + w > from.x && y < to.y && y + h > from.y)
            live.drumDrawnAt = performance.now();
        };
      });
      await page.mouse.click(p.x, p.y);
      await until('the drum to change', async () => (await digest('Radio_COM1', 52, 31, 26, 41)) !== before);
      const times = await page.evaluate(() => [window.kestrelLive.pressAt, window.kestrelLive.drumDrawnAt]);
      if (!times[1]) throw new Error('the drum changed without a picture over it');
      latencies.push(times[1] - times[0]);
    }
    await page.evaluate(() => { window.kestrelLive.onPicture = null; });
    latencies.sort((a, b) => a - b);
    const figures = { median_ms: (latencies[4] + latencies[5]) / 2, fastest_ms: latencies[0],
                      slowest_ms: latencies[9], clicks: latencies.length, date: new Date().toISOString().slice(0, 10),
                      host: hostProgram };
    console.log(`click-to-picture latency: median ${figures.median_ms.toFixed(1)} ms, ` +
                `fastest ${figures.fastest_ms.toFixed(1)} ms, slowest ${figures.slowest_ms.toFixed(1)} ms (10 clicks)`);
    if (latencyFile) writeFileSync(resolve(latencyFile), `${JSON.stringify(figures, null, 2)}\n`);
  });

  await check('the window list hides a window and shows it again', async () => {
    const box = page.locator('#windows input[data-window="2"]');
    await until('the throttle quadrant listed as shown', () => box.isChecked());
    for (const shown of [false, true]) {
      const before = await page.evaluate(() => window.kestrelLive.wholePictures);
      await box.setChecked(shown);
      await until(`the throttle quadrant ${shown ? 'shown' : 'hidden'} in the layout`, () =>
        page.evaluate((want) => window.kestrelLive.layout.windows[2].shown === want, shown));
      await until('a whole picture after it', () =>
        page.evaluate((count) => window.kestrelLive.wholePictures > count, before));
      if (await box.isChecked() !== shown) throw new Error('the list does not show the window as it is');
    }
  });

  await check('a saved change to the panel file moves a gauge', async () => {
    const before = await page.evaluate(() => window.kestrelLive.gaugeNamed('Airspeed').rect);
    const reloads = await page.evaluate(() => window.kestrelLive.reloads);
    // The values follow the events a few cycles behind.
    await until('the values after the last click',
                () => page.evaluate(() => window.kestrelLive.valuesAt > window.kestrelLive.eventsAt));
    const frequency = await value(23);
    const text = readFileSync(panel, 'utf8').replace(/^gauge00=Kestrel_Instr!Airspeed, 20, 20, 170$/m,
                                                     'gauge00=Kestrel_Instr!Airspeed, 60, 20, 170');
    writeFileSync(panel, text);
    await until('the reload', async () => page.evaluate((n) => window.kestrelLive.reloads > n, reloads), 5000);
    const after = await page.evaluate(() => window.kestrelLive.gaugeNamed('Airspeed').rect);
    if (after[0] !== before[0] + 40 || after[1] !== before[1])
      throw new Error(`the airspeed indicator lies at ${after} (was ${before})`);
    const kept = await value(23);
    if (kept !== frequency) throw new Error(`COM1 reads ${kept} after the reload, ${frequency} before`);
  });

  // An engine start, the throttle opened over several cycles and a knob held,
  // recorded on the page: the saved scenario replays with kestrel-host run.
  await check('a session recorded on the page replays with kestrel-host run', async () => {
    const live = (f, arg) => page.evaluate(f, arg);
    const pictures = () => live(() => window.kestrelLive.picturesDrawn);
    const state = () => live(() => window.kestrelLive.state);
    const cyclesStepped = async (count) => {  // paused, count cycles run one by one, resumed
      await page.locator('#pause').click();
      await until('the pause', async () => (await state()).paused);
      const at = (await state()).cycles;
      for (let i = 1; i <= count; i++) {
        await page.locator('#step').click();
        await until(`step ${i}`, async () => (await state()).cycles >= at + i);
      }
      await page.locator('#resume').click();
      await until('the resumption', async () => !(await state()).paused);
    };
    const comEvents = () => live(() => window.kestrelLive.events.filter((e) => e.name.startsWith('com1_')).length);
    const dragSlowly = async (from, to, step) => {
      const start = await screen('Throttle_Quadrant', 46, from);
      await page.mouse.move(start.x, start.y);
      await page.mouse.down();
      for (let y = from + step; step < 0 ? y >= to : y <= to; y += step) {
        const drawn = await pictures();
        const p = await screen('Throttle_Quadrant', 46, y);
        await page.mouse.move(p.x, p.y);
        // The lever drawn where the pointer took it: a cycle ran between two moves.
        await until('the lever drawn', async () => (await pictures()) > drawn);
      }
      await page.mouse.up();
    };
    // Record asks before it restarts the cockpit: declined, nothing starts.
    const asked = [];
    const answer = (accept) => (dialog) => {
      asked.push(dialog.message());
      return accept ? dialog.accept() : dialog.dismiss();
    };
    const decline = answer(false);
    page.once('dialog', decline);
    await page.locator('#record').click();
    await until('asked before restarting', async () => asked.length === 1);
    if (!/restarts the cockpit/.test(asked[0])) throw new Error(`Record asked: ${asked[0]}`);
    if ((await state()).recording) throw new Error('a declined Record started recording');
    page.once('dialog', answer(true));
    await page.locator('#record').click();
    await until('recording', async () => (await state()).recording);
    await until('the notice of the fresh start', () => live(() => window.kestrelLive.notices.length > 0));
    await until('the panel drawn afresh', async () => (await pictures()) > 0);
    await clickAt('Master_Switch', 27, 100);  // the cover
    await clickAt('Master_Switch', 27, 60);  // the battery
    for (let i = 0; i < 3; i++) await clickAt('Magnetos_Switch', 20, 50);
    await dragSlowly(150, 290, 35);  // the throttle closed
    await clickAt('Starter_Knob', 40, 40);
    await until('the engine running', async () => (await value(390)) > 500, 20000);
    await dragSlowly(290, 180, -10);  // opened over a dozen cycles
    const before = await comEvents();
    const knob = await screen('Radio_COM1', 137, 116);
    await page.mouse.move(knob.x, knob.y);
    await page.mouse.down();
    await until('the knob repeating', async () => (await comEvents()) - before >= 4);
    await page.mouse.up();
    await cyclesStepped(3);
    await page.locator('#record').click();
    const scenario = await until('the scenario', () => live(() => window.kestrelLive.scenario));
    const note = await page.locator('#scenario-note').textContent();
    if (!note.includes(work)) throw new Error(`the page does not say to save beside the panel: ${note}`);
    // Saved beside the panel, as the page says: it names the panel by its name alone.
    const file = join(work, 'recorded.scenario');
    writeFileSync(file, scenario);
    const run = spawnSync(hostProgram, ['run', file], { encoding: 'utf8', env: { ...process.env, ALSOFT_DRIVERS: 'null' } });
    if (run.status !== 0) throw new Error(`kestrel-host run: ${run.stderr || run.stdout}\n${scenario}`);
    if (!/^expect element Tachometer /m.test(scenario)) throw new Error(`the scenario checks no tachometer:\n${scenario}`);
    if (!/^press Throttle_Quadrant 46,290\n(update \d+\n)?move /m.test(scenario)) throw new Error(`the slow drag is not written step by step:\n${scenario}`);
  });

  // The view and the inspector.
  const panelLine = (name) => {
    const lines = readFileSync(panel, 'utf8').split('\n');
    return `cockpit.cfg:${lines.findIndex((line) => line.includes(`!${name},`)) + 1}`;
  };
  await check('the inspector names the gauge under the pointer and a click selects it', async () => {
    const events = await page.evaluate(() => window.kestrelLive.events.length);
    await page.keyboard.press('i');
    const p = await screen('Radio_COM1', 65, 41);
    await page.mouse.move(p.x, p.y);
    await page.mouse.move(p.x + 1, p.y + 1);
    const expected = `Radio_COM1  ${panelLine('Radio_COM1')}`;
    await until(`the pointer's gauge named "${expected}"`, () => page.evaluate((want) => {
      const where = document.getElementById('where');
      return !where.hidden && where.textContent === want;
    }, expected));
    await page.mouse.click(p.x + 1, p.y + 1);
    await until('the clicked gauge inspected', () => page.evaluate((line) => {
      const shown = window.kestrelLive.inspected;
      return shown && shown.name === 'Radio_COM1' && shown.line === line &&
        document.getElementById('gauge-line').textContent === line &&
        shown.reads.includes(23) && !document.getElementById('highlight').hidden;
    }, panelLine('Radio_COM1')));
    // In inspect mode the click went to the inspector, not the radio.
    await page.keyboard.press('i');
    const sent = await page.evaluate((n) => window.kestrelLive.events.slice(n).map((e) => e.name), events);
    if (sent.some((name) => name.startsWith('com1_'))) throw new Error(`the inspecting click reached the radio: ${sent}`);
    await page.mouse.move(5, 5);
  });

  const viewports = [{ width: 1024, height: 768 }, { width: 1920, height: 700 }];
  for (const size of viewports) {
    await check(`the page fits at ${size.width}x${size.height} with the whole panel visible`, async () => {
      await page.setViewportSize(size);
      await until('the whole panel inside the viewport and filling it one way', () => page.evaluate(([w, h]) => {
        const box = document.getElementById('panel').getBoundingClientRect();
        const frame = document.getElementById('panel-frame').getBoundingClientRect();
        const inside = box.left >= 0 && box.top >= 0 && box.right <= w && box.bottom <= h;
        const fills = box.width >= frame.width - 2 || box.height >= frame.height - 2;
        return inside && fills && frame.bottom <= h;
      }, [size.width, size.height]));
    });
  }

  await check('zooming in then clicking a switch still toggles that switch', async () => {
    await page.keyboard.press('0');
    await page.keyboard.press('+');
    await page.keyboard.press('+');
    await page.keyboard.press('+');
    const gauge = await page.evaluate(() => window.kestrelLive.gaugeNamed('Radio_Alti_Switch'));
    const [cx, cy] = [Math.floor(gauge.picture[0] / 2), Math.floor(gauge.picture[1] / 2)];
    // Scrolled so that the switch is in the frame's middle.
    await page.evaluate(([x, y]) => {
      const live = window.kestrelLive;
      const p = live.screenPoint('Radio_Alti_Switch', x, y);
      const frame = document.getElementById('panel-frame');
      const box = frame.getBoundingClientRect();
      frame.scrollLeft += p.x - (box.left + box.width / 2);
      frame.scrollTop += p.y - (box.top + box.height / 2);
    }, [cx, cy]);
    const scale = await page.evaluate(() => window.kestrelLive.view.scale / window.kestrelLive.view.fit);
    if (!(scale > 1.9)) throw new Error(`zoomed ${scale.toFixed(2)} times the fitted size`);
    const before = await digest('Radio_Alti_Switch');
    await clickAt('Radio_Alti_Switch', cx, cy);
    await until('the switch to toggle', async () => (await digest('Radio_Alti_Switch')) !== before);
    await clickAt('Radio_Alti_Switch', cx, cy);
    await until('the switch to toggle back', async () => (await digest('Radio_Alti_Switch')) === before);
    await page.keyboard.press('0');
    await page.setViewportSize({ width: 2300, height: 1300 });
  });

  // serve stopped and started again on the same panel and port: the token is
  // kept, so the open page connects again by itself at the same address and
  // is given its state afresh.
  await check('after a restart of serve the open page connects again at the same address', async () => {
    const before = await page.evaluate(() => ({
      reconnects: window.kestrelLive.reconnects, whole: window.kestrelLive.wholePictures }));
    const port = new URL(url).port;
    const stopped = server;
    await new Promise((done) => { stopped.once('exit', done); stopped.kill('SIGTERM'); });
    server = null;
    await until('the page disconnected', () => page.evaluate(() => window.kestrelLive.connected === false));
    const again = await startServer(Number(port));
    if (again !== url) throw new Error(`serve printed another address: ${again}, not ${url}`);
    await until('the page connected again', () => page.evaluate(
      (was) => window.kestrelLive.connected && window.kestrelLive.reconnects > was.reconnects &&
               window.kestrelLive.wholePictures > was.whole, before), 15000);
  });

  if (screenshot) {
    await page.locator('#areas').uncheck();
    await page.evaluate(() => { document.getElementById('controls').scrollTop = 0; window.scrollTo(0, 0); });
    await page.screenshot({ path: resolve(screenshot), fullPage: false });
    console.log(`screenshot: ${screenshot}`);
  }
  if (pageErrors.length) fail(`errors in the page: ${pageErrors.join('; ')}`);
}

try {
  await main();
} catch (error) {
  fail(error.message);
}
await cleanUp();
console.log(failures ? `${failures} failed, ${results.length} passed` : `all ${results.length} passed`);
process.exit(failures ? 1 : 0);
