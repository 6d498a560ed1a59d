// The live panel driven in a real browser: kestrel-host serve on a copy of
// the cockpit panel, Debian's chromium headless through playwright-core.
//
//   node live_panel_test.mjs --host build/bin/kestrel-host --panel PANEL
//                            [--screenshot FILE.png] [--edit-screenshot FILE.png]
//                            [--latency FILE.json]
//
// Each check prints "ok - WHAT" or "FAILED - WHAT: why"; the exit status is
// 1 when any failed, or when the browser or the server cannot start (never
// a skip). It waits for what it looks for, never a fixed time. Also prints
// the click-to-picture latency measured in the page and the time from an
// edit mode drag's release to the moved gauge's picture, and with --latency
// writes them to FILE.json (a benchmark's figures: reported, not checked).
// serve runs with --edit; a second serve, without it, shows no edit mode.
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
const editScreenshot = option('--edit-screenshot', null);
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
const servers = [];  // every serve started, each stopped at the end
let browserContext = null;
let failures = 0;
const results = [];

function fail(reason) {
  console.error(`FAILED - ${reason}`);
  failures += 1;
}

async function cleanUp() {
  if (browserContext) await browserContext.close().catch(() => {});
  for (const child of servers) if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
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

// kestrel-host serve PANEL with `words`: its process, and the address it prints.
function serve(file, port, words) {
  return new Promise((resolveServe, reject) => {
    const child = spawn(hostProgram, ['serve', file, '--port', String(port), '--simulate', ...words],
                        { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, ALSOFT_DRIVERS: 'null' } });
    servers.push(child);
    let output = '';
    let errors = '';
    const timer = setTimeout(() => reject(new Error(`no address printed in 10 s: ${errors}`)), 10000);
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const found = output.match(/(http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]+)/);
      if (found) { clearTimeout(timer); resolveServe({ child, url: found[1] }); }
    });
    child.stderr.on('data', (chunk) => { errors += chunk; });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`the server ended (${code}): ${errors}`)); });
  });
}
// The served panel, editable.
async function startServer(port = 0) {
  const started = await serve(panel, port, ['--edit']);
  server = started.child;
  return started.url;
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
  const latency = {};  // the figures printed and written with --latency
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
    Object.assign(latency, figures);
  });

  await check('the window list hides a window and shows it again', async () => {
    const box = page.locator('#windows input[data-window="2"]');
    await until('the throttle quadrant listed as shown', () => box.isChecked());
    // The canvas where the quadrant lies: drawn without it, then with it again.
    const rect = await page.evaluate(() => window.kestrelLive.layout.windows[2].rect);
    const area = () => page.evaluate(([x, y, w, h]) => {
      const data = document.getElementById('panel').getContext('2d').getImageData(x, y, w, h).data;
      let hash = 2166136261;
      for (let i = 0; i < data.length; i++) hash = Math.imul(hash ^ data[i], 16777619);
      return hash >>> 0;
    }, rect);
    const withIt = await area();
    for (const shown of [false, true]) {
      await box.setChecked(shown);
      await until(`the throttle quadrant ${shown ? 'shown' : 'hidden'} in the layout`, () =>
        page.evaluate((want) => window.kestrelLive.layout.windows[2].shown === want, shown));
      await until(`the canvas drawn ${shown ? 'with' : 'without'} it`, async () => ((await area()) === withIt) === shown);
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

  // ---- Edit mode (serve --edit) ------------------------------------------
  // The panel file as it is before the first edit: the saved file is compared
  // with it line by line, and the backup must hold it.
  const original = readFileSync(panel);
  await page.evaluate(() => {
    const live = window.kestrelLive;
    const canvas = document.getElementById('panel');
    // A window's own point (its pixels, as the panel file writes places) on the screen.
    live.windowScreenPoint = (index, x, y) => {
      const win = live.layout.windows[index];
      const box = canvas.getBoundingClientRect();
      const cx = win.rect[0] + x * win.rect[2] / win.own[0], cy = win.rect[1] + y * win.rect[3] / win.own[1];
      return { x: box.left + cx * box.width / canvas.width, y: box.top + cy * box.height / canvas.height };
    };
    // A place of w x h in the window that meets no other window and no gauge
    // (only the gauges keyed in `clear`, when given).
    live.freePlace = (index, w, h, clear = null) => {
      const win = live.layout.windows[index];
      const [sx, sy] = [win.rect[2] / win.own[0], win.rect[3] / win.own[1]];
      const taken = live.layout.gauges.filter((g) => g.window === index && g.place && (!clear || clear.includes(g.key)))
        .map((g) => g.place);
      for (const other of live.layout.windows) {
        if (other === win || !other.rect || other.shown === false) continue;
        taken.push([(other.rect[0] - win.rect[0]) / sx, (other.rect[1] - win.rect[1]) / sy, other.rect[2] / sx, other.rect[3] / sy]);
      }
      const margin = 8;
      for (let y = margin; y + h + margin <= win.own[1]; y += 10) {
        for (let x = margin; x + w + margin <= win.own[0]; x += 10) {
          if (taken.every(([tx, ty, tw, th]) => x + w + margin <= tx || tx + tw + margin <= x ||
                                                 y + h + margin <= ty || ty + th + margin <= y)) return [x, y];
        }
      }
      return null;
    };
    live.gaugeKeyed = (key) => live.layout.gauges.find((g) => g.key === key);
  });
  const keyed = (key) => page.evaluate((k) => window.kestrelLive.gaugeKeyed(k), key);
  const named = (name) => page.evaluate((n) => window.kestrelLive.gaugeNamed(n), name);
  const windowPoint = (index, x, y) => page.evaluate(([i, px, py]) => window.kestrelLive.windowScreenPoint(i, px, py), [index, x, y]);
  const editState = () => page.evaluate(() => {
    const { edit } = window.kestrelLive;
    return { on: edit.on, dirty: edit.dirty, undo: edit.undo, redo: edit.redo, edited: edit.edited, sent: edit.sent.length,
             selection: edit.selection.slice(), saved: edit.saved, readout: window.kestrelLive.editReadout };
  });
  const placeIs = (key, want) => async () => {
    const gauge = await keyed(key);
    return gauge && want.every((value, i) => value === null || gauge.place[i] === value) ? gauge : null;
  };
  // A press, a move in `steps` and a release, with `keys` held throughout.
  const drag = async (from, to, { steps = 8, keys = [] } = {}) => {
    try {
      for (const key of keys) await page.keyboard.down(key);
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      for (let i = 1; i <= steps; i++)
        await page.mouse.move(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    } finally {
      await page.mouse.up();
      for (const key of keys.slice().reverse()) await page.keyboard.up(key);
    }
  };
  // The lines the checks below expect to change, by the layout before them.
  const before = {};
  let movedKey = null;

  await check('serve --edit offers the edit mode: E turns it on', async () => {
    const layout = await page.evaluate(() => window.kestrelLive.layout);
    if (layout.edit !== true) throw new Error(`the layout says edit: ${layout.edit}`);
    await until('the edit button shown', () => page.locator('#edit-toggle').isVisible());
    for (const name of ['Radio_Alti_Switch', 'Airspeed', 'Registration']) before[name] = await named(name);
    movedKey = before.Radio_Alti_Switch.key;
    if (!/^Window00\/gauge\d+$/i.test(movedKey)) throw new Error(`the radio altimeter switch is keyed ${movedKey}`);
    await page.mouse.move(5, 5);
    await page.keyboard.press('e');
    await until('edit mode on, its bar shown', async () => (await editState()).on && page.locator('#edit-bar').isVisible());
  });

  // The radio altimeter's switch turned on while flying (the module keeps
  // that for the gauge: installed afresh, it is off), then dragged in edit
  // mode: it is still on at its new place, and the drag's release to its new
  // picture is timed. Dragged there and back, five times: each drag is one
  // edit, and the last leaves it at the new place.
  const dragLatencies = [];
  let moved = null;
  await check('a gauge dragged in edit mode moves by one edit and keeps its state', async () => {
    await page.keyboard.press('e');
    await until('edit mode off', async () => !(await editState()).on);
    const off = await digest('Radio_Alti_Switch');
    const [cx, cy] = before.Radio_Alti_Switch.picture.map((side) => Math.floor(side / 2));
    await clickAt('Radio_Alti_Switch', cx, cy);
    await until('the switch on', async () => (await digest('Radio_Alti_Switch')) !== off);
    // Drawn on: the same pixels three looks in a row.
    let last = null, same = 0;
    const on = await until('the switch drawn on', async () => {
      const now = await digest('Radio_Alti_Switch');
      same = now === last ? same + 1 : 0;
      last = now;
      return same >= 2 ? now : null;
    });
    await page.keyboard.press('e');
    await until('edit mode on', async () => (await editState()).on);
    const [x, y, w, h] = before.Radio_Alti_Switch.place;
    const free = await page.evaluate(([width, height]) => window.kestrelLive.freePlace(0, width, height), [w, h]);
    if (!free) throw new Error('no free place in the main window');
    moved = free;
    const places = [free, [x, y], free, [x, y], free];
    let at = [x, y];
    for (const target of places) {
      const sent = (await editState()).sent;
      await page.evaluate(([key, want]) => {
        const live = window.kestrelLive;
        live.dragDrawnAt = 0;
        // The first picture drawn over the gauge once the layout has it at its new place.
        live.onPicture = (px, py, pw, ph) => {
          const gauge = live.gaugeKeyed(key);
          if (live.dragDrawnAt || !gauge || gauge.place[0] !== want[0] || gauge.place[1] !== want[1]) return;
          const [gx, gy, gw, gh] = gauge.rect;
          if (px < gx + gw && px + pw > gx && py < gy + gh && py + ph > gy) live.dragDrawnAt = performance.now();
        };
      }, [movedKey, target]);
      // Grabbed in the middle, Alt held: no snapping, the place exact.
      const from = await windowPoint(0, at[0] + w / 2, at[1] + h / 2);
      const to = await windowPoint(0, target[0] + w / 2, target[1] + h / 2);
      await drag(from, to, { keys: ['Alt'] });
      await until('the drag drawn at its new place', () => page.evaluate(() => window.kestrelLive.dragDrawnAt > 0));
      const message = await page.evaluate((n) => window.kestrelLive.edit.sent.slice(n), sent);
      const want = JSON.stringify([{ type: 'edit', actions: [['move', movedKey, `${target[0]},${target[1]}`]] }]);
      if (JSON.stringify(message) !== want) throw new Error(`the drag sent ${JSON.stringify(message)}, not ${want}`);
      dragLatencies.push(await page.evaluate(() => window.kestrelLive.dragDrawnAt - window.kestrelLive.edit.releaseAt));
      at = target;
    }
    await page.evaluate(() => { window.kestrelLive.onPicture = null; });
    const gauge = await keyed(movedKey);
    if (gauge.name !== 'Radio_Alti_Switch') throw new Error(`${movedKey} is now ${gauge.name}`);
    await until('the moved switch drawn on', async () => (await digest('Radio_Alti_Switch')) === on, 3000)
      .catch(async () => {
        const now = await digest('Radio_Alti_Switch');
        throw new Error(now === off ? 'the moved switch was installed afresh: it is off' : 'the moved switch is drawn otherwise');
      });
    const state = await editState();
    if (!state.dirty || state.undo < 5) throw new Error(`after five drags: dirty ${state.dirty}, ${state.undo} steps to undo`);
    if (!(await page.title()).startsWith('\u2022 ')) throw new Error(`the title "${await page.title()}" has no unsaved mark`);
    dragLatencies.sort((a, b) => a - b);
    latency.drag_to_picture = { median_ms: dragLatencies[2], fastest_ms: dragLatencies[0], slowest_ms: dragLatencies[4],
                                drags: dragLatencies.length };
  });

  await check('a drag snaps to the window\'s edge with the line drawn, Alt frees it, Esc cancels it', async () => {
    const gauge = await keyed(movedKey);
    const [x, y, w, h] = gauge.place;
    const sent = (await editState()).sent;
    const { scale, bottom } = await page.evaluate(() => {
      const live = window.kestrelLive, win = live.layout.windows[0], canvas = document.getElementById('panel');
      // Screen pixels a window pixel, and the window's bottom edge.
      return { scale: canvas.getBoundingClientRect().width / canvas.width * win.rect[2] / win.own[0], bottom: win.own[1] };
    });
    // Dragged down to 2 screen pixels above the window's bottom edge, where
    // no gauge of the window lies: snapped to the edge, and with Alt held not.
    const from = await windowPoint(0, x + w / 2, y + h / 2);
    const near = { x: from.x + 0.3, y: from.y + (bottom - (y + h)) * scale - 2 };
    const readTop = async () => {
      const found = ((await editState()).readout || '').match(/^-?\d+, (-?\d+) /);
      return found ? Number(found[1]) : null;
    };
    const reading = async (error) => { throw new Error(`${error.message}: it reads "${(await editState()).readout}"`); };
    try {
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      for (let i = 1; i <= 8; i++) await page.mouse.move(from.x + (near.x - from.x) * i / 8, from.y + (near.y - from.y) * i / 8);
      await until('the readout at the window\'s bottom edge', async () => (await readTop()) === bottom - h).catch(reading);
      if ((await page.locator('#edit-layer .snap').count()) < 1) throw new Error('no snap line drawn');
      await page.keyboard.down('Alt');
      await page.mouse.move(near.x, near.y + 5);
      await until('the readout past the edge with Alt held', async () => (await readTop()) > bottom - h).catch(reading);
      await page.keyboard.up('Alt');
    } finally {
      await page.keyboard.up('Alt');
      await page.keyboard.press('Escape');  // the drag cancelled, whatever became of it
      await page.mouse.up();
    }
    await until('the outline back in place', () => page.evaluate(([key, place]) => {
      const rect = window.kestrelLive.editRect(key), gauge = window.kestrelLive.gaugeKeyed(key);
      return gauge.place.every((v, i) => v === place[i]) && rect.every((v, i) => v === gauge.rect[i]);
    }, [movedKey, [x, y, w, h]]));
    if ((await editState()).sent !== sent) throw new Error('a cancelled drag sent an edit');
  });

  let resized = null;
  // The airspeed indicator's corner dragged in, zoomed in.
  const resizeZoomed = async (gauge) => {
    const [x, y, w, h] = gauge.place;
    await page.evaluate(() => {
      const p = window.kestrelLive.screenPoint('Airspeed', 100, 100);
      const frame = document.getElementById('panel-frame');
      const box = frame.getBoundingClientRect();
      frame.scrollLeft += p.x - (box.left + box.width / 2);
      frame.scrollTop += p.y - (box.top + box.height / 2);
    });
    await clickAt('Airspeed', 100, 100);
    await until('the airspeed selected alone', async () => JSON.stringify((await editState()).selection) === JSON.stringify([gauge.key]));
    await until('its handles drawn', async () => (await page.locator('#edit-layer .handle').count()) === 8);
    // The bottom right handle pulled in and askew: Shift keeps the aspect.
    const from = await windowPoint(gauge.window, x + w, y + h);
    const to = await windowPoint(gauge.window, x + w - 31, y + h - 12);
    await drag(from, to, { keys: ['Shift'] });
    const after = await until('the airspeed resized', async () => {
      const now = await keyed(gauge.key);
      return now.place[2] !== w ? now : null;
    });
    const [ax, ay, aw, ah] = after.place;
    const aspect = gauge.picture[0] / gauge.picture[1];
    if (ax !== x || ay !== y) throw new Error(`the top left corner moved: ${after.place}`);
    if (!(aw < w) || Math.abs(ah - aw / aspect) > 1) throw new Error(`${w}x${h} became ${aw}x${ah}, the picture being ${gauge.picture}`);
    resized = after;
  };

  await check('zoomed in, a handle dragged with Shift resizes a gauge and keeps its picture\'s aspect', async () => {
    const gauge = await named('Airspeed');
    // Zoomed in twice and scrolled to the indicator: edit mode maps the pointer as clicks do.
    await page.keyboard.press('+');
    await page.keyboard.press('+');
    try {
      await resizeZoomed(gauge);
    } finally {
      await page.keyboard.press('0');
    }
  });

  let registrationText = null;
  await check('the parameter form sets the registration\'s mark', async () => {
    const gauge = await named('Registration');
    const mark = await digest('Registration');
    await page.locator('#palette-toggle').click();  // for the picture: the palette open beside the form
    await clickAt('Registration', 75, 12);
    await until('the form of the registration', () => page.locator('#parameter-t').isVisible());
    const shown = await page.locator('#parameter-t').inputValue();
    if (shown !== 'F-KSTR') throw new Error(`the form shows the mark as "${shown}"`);
    if (editScreenshot) {
      await page.evaluate(() => { document.getElementById('controls').scrollTop = 0; });
      await page.screenshot({ path: resolve(editScreenshot), fullPage: false });
      console.log(`edit screenshot: ${editScreenshot}`);
    }
    await page.locator('#parameter-t').fill('F-TEST');
    await page.locator('#parameter-t').press('Enter');
    const sent = await page.evaluate(() => window.kestrelLive.edit.sent.at(-1));
    if (sent.type !== 'parameter_values' || sent.gauge !== gauge.key || !sent.values.some(([k, v]) => k === 't' && v === 'F-TEST'))
      throw new Error(`the form sent ${JSON.stringify(sent)}`);
    const after = await until('the new text in the layout', async () => {
      const now = await keyed(gauge.key);
      return now.parameters && now.parameters.includes('F-TEST') ? now : null;
    });
    registrationText = after.parameters;
    await until('the new mark drawn', async () => (await digest('Registration')) !== mark);
    await until('the raw text shown', async () => (await page.locator('#prop-parameters').inputValue()) === registrationText);
  });

  let addedClock = null;
  await check('the palette finds the Clock by its search and a drop adds it to the main window', async () => {
    await page.keyboard.press('Escape');  // nothing selected
    if (await page.locator('#palette').isHidden()) await page.locator('#palette-toggle').click();
    await until('the catalogue listed', () => page.evaluate(() => !!window.kestrelLive.edit.catalogue &&
      document.querySelectorAll('#palette-list button').length === window.kestrelLive.edit.catalogue.length));
    const families = await page.evaluate(() => new Set(window.kestrelLive.edit.catalogue.map((e) => e.family)).size);
    if ((await page.locator('#palette-list h3').count()) !== families) throw new Error('the palette is not grouped by family');
    await page.locator('#palette-search').fill('Clock');
    await until('the search to leave the clocks alone', () => page.evaluate(() => {
      const shown = [...document.querySelectorAll('#palette-list li:not([hidden]) button')].map((b) => b.dataset.name);
      return shown.length > 0 && shown.includes('Clock') && shown.every((name) => /clock/i.test(name));
    }));
    const entry = await page.evaluate(() => window.kestrelLive.edit.catalogue.find((e) => e.name === 'Clock'));
    // Clear of the gauges the checks below look at (it may cover others: it is large).
    const clear = [movedKey, before.Registration.key, resized ? resized.key : before.Airspeed.key];
    const place = await page.evaluate(([w, hh, keys]) => window.kestrelLive.freePlace(0, w, hh, keys), [...entry.size, clear]);
    if (!place) throw new Error('no free place for the clock');
    const box = await page.locator('#palette-list button[data-name="Clock"]').boundingBox();
    const to = await windowPoint(0, place[0] + 0.5, place[1] + 0.5);
    const edited = (await editState()).edited;
    await drag({ x: box.x + box.width / 2, y: box.y + box.height / 2 }, to, { steps: 12 });
    await until('the edit answered', async () => (await editState()).edited > edited);
    const selection = (await editState()).selection;
    if (selection.length !== 1) throw new Error(`the added gauge is not selected: ${selection}`);
    addedClock = await until('the clock placed where it was dropped', placeIs(selection[0], [place[0], place[1], entry.size[0], entry.size[1]]));
    if (addedClock.gauge !== 'Clock' || !addedClock.key.startsWith('Window00/')) throw new Error(`added ${addedClock.key}, ${addedClock.gauge}`);
    await page.locator('#palette-search').fill('');
  });

  await check('an arrow nudges the selection by one pixel and Ctrl+Z undoes it', async () => {
    const gauge = await named('Registration');
    const [x, y] = gauge.place;
    await clickAt('Registration', 75, 12);
    await until('the registration selected alone', async () => JSON.stringify((await editState()).selection) === JSON.stringify([gauge.key]));
    await page.evaluate(() => document.activeElement.blur());  // keys go to the page, not a box
    const { undo } = await editState();
    await page.keyboard.press('ArrowRight');
    await until('the registration one pixel right', placeIs(gauge.key, [x + 1, y]));
    await until('one more step to undo', async () => (await editState()).undo === undo + 1);
    await page.keyboard.press('Control+z');
    await until('the registration back', placeIs(gauge.key, [x, y]));
    const state = await until('a step to redo', async () => { const s = await editState(); return s.redo === 1 ? s : null; });
    if (state.undo !== undo) throw new Error(`${state.undo} steps to undo after the undo, ${undo} before the nudge`);
    if (await page.locator('#edit-redo').isDisabled()) throw new Error('the redo button is disabled');
  });

  let saved = null;
  await check('Ctrl+S saves: only the edited lines change, and the backup holds the file as it was', async () => {
    await page.keyboard.press('Control+s');
    saved = await until('the save said', async () => (await editState()).saved);
    const state = await until('nothing unsaved', async () => { const s = await editState(); return s.dirty ? null : s; });
    if (state.on !== true) throw new Error('the save left edit mode');
    if ((await page.title()).startsWith('\u2022')) throw new Error('the title still marks unsaved edits');
    const said = await page.locator('#edit-status').textContent();
    if (!said.includes(saved.backup)) throw new Error(`the page says "${said}", not the backup's name ${saved.backup}`);
    if (!readFileSync(join(work, saved.backup)).equals(original)) throw new Error(`${saved.backup} is not the file as it was`);
    // Line by line, bytes: the moved, resized and reparametered gauges' lines,
    // and one line added for the clock; every other line as it was.
    const split = (bytes) => bytes.toString('latin1').split('\n');
    const was = split(original), now = split(readFileSync(panel));
    const added = now.findIndex((line) => line.startsWith(`${addedClock.key.split('/')[1]}=`));
    if (added < 0 || now.length !== was.length + 1) throw new Error(`${now.length} lines, ${was.length} before; the clock's line at ${added}`);
    if (!new RegExp(`^gauge\\d+=Kestrel_Instr!Clock, *${addedClock.place[0]}, *${addedClock.place[1]}\\b`, 'i').test(now[added]))
      throw new Error(`the clock's line: ${now[added]}`);
    const kept = now.filter((_, i) => i !== added);
    const changed = kept.map((line, i) => (line === was[i] ? null : i + 1)).filter((line) => line !== null);
    const expected = [before.Radio_Alti_Switch.line, before.Airspeed.line, before.Registration.line].sort((a, b) => a - b);
    if (JSON.stringify(changed) !== JSON.stringify(expected))
      throw new Error(`lines ${changed} changed, not ${expected}: ${changed.map((i) => kept[i - 1]).join(' | ')}`);
    const line = (gauge) => kept[gauge.line - 1];
    if (!line(before.Radio_Alti_Switch).match(new RegExp(`!Radio_Alti_Switch, *${moved[0]}, *${moved[1]}\\b`)))
      throw new Error(`the moved switch's line: ${line(before.Radio_Alti_Switch)}`);
    const [rx, ry, rw] = resized.place;
    if (!new RegExp(`!Airspeed, *${rx}, *${ry}, *${rw}\\b`).test(line(before.Airspeed)))
      throw new Error(`the airspeed's line: ${line(before.Airspeed)}`);
    if (!line(before.Registration).includes(registrationText)) throw new Error(`the registration's line: ${line(before.Registration)}`);
  });

  await check('kestrel-host render of the saved file draws the moved gauge where the page shows it', async () => {
    // Drawn fresh from both files, the switch's pixels are the same: at its
    // old rectangle in the file as it was, at the page's new one in the saved file.
    const render = (file, out) => {
      const run = spawnSync(hostProgram, ['render', file, '-o', out], { encoding: 'utf8', env: { ...process.env, ALSOFT_DRIVERS: 'null' } });
      if (run.status !== 0) throw new Error(`kestrel-host render ${file}: ${run.stderr || run.stdout}`);
      return readFileSync(out).toString('base64');
    };
    const was = render(join(work, saved.backup), join(work, 'was.png'));
    const now = render(panel, join(work, 'now.png'));
    const rectNow = (await keyed(movedKey)).rect;
    const digests = await page.evaluate(async ([pictures, rects]) => {
      const read = async (base64) => {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
        const picture = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
        picture.drawImage(bitmap, 0, 0);
        return picture;
      };
      const digestOf = (picture, [x, y, w, h]) => {
        const data = picture.getImageData(x, y, w, h).data;
        let hash = 2166136261;
        for (let i = 0; i < data.length; i++) hash = Math.imul(hash ^ data[i], 16777619);
        return hash >>> 0;
      };
      const [was, now] = [await read(pictures[0]), await read(pictures[1])];
      const canvas = document.getElementById('panel');
      return { size: [now.canvas.width, now.canvas.height], page: [canvas.width, canvas.height],
               old: digestOf(was, rects[0]), moved: digestOf(now, rects[1]), left: digestOf(now, rects[0]) };
    }, [[was, now], [before.Radio_Alti_Switch.rect, rectNow]]);
    if (digests.size.join() !== digests.page.join()) throw new Error(`the render is ${digests.size}, the page ${digests.page}`);
    if (digests.moved !== digests.old) throw new Error(`the render does not draw the switch at the page's ${rectNow}`);
    if (digests.left === digests.old) throw new Error('the render still draws the switch at its old place');
  });

  await check('without --edit the page shows no edit mode and the host refuses an edit', async () => {
    const plain = join(work, 'plain.cfg');
    copyFileSync(sourcePanel, plain);
    const other = await serve(plain, 0, []);
    const second = await browserContext.newPage();
    try {
      await second.goto(other.url);
      await until('the plain panel drawn', () => second.evaluate(() => window.kestrelLive.wholePictures > 0));
      const edit = await second.evaluate(() => window.kestrelLive.layout.edit);
      if (edit !== false) throw new Error(`its layout says edit: ${edit}`);
      if (await second.locator('#edit-toggle').isVisible() || await second.locator('#edit-save').isVisible())
        throw new Error('the edit or save button is shown');
      await second.mouse.move(5, 5);
      await second.keyboard.press('e');
      if (await second.evaluate(() => window.kestrelLive.edit.on || !document.getElementById('edit-bar').hidden))
        throw new Error('E turned the edit mode on');
      await second.evaluate(() => window.kestrelLive.send({ type: 'edit', actions: [['move', 'Window00/gauge00', '30,30']] }));
      await until('the refusal', () => second.evaluate(() => window.kestrelLive.errors.length > 0));
      if (!readFileSync(plain).equals(readFileSync(sourcePanel))) throw new Error('the refused edit changed the file');
    } finally {
      await second.close();
      other.child.kill('SIGTERM');
    }
  });

  await page.evaluate(() => window.kestrelLive.setEditing(false));

  if (screenshot) {
    await page.locator('#areas').uncheck();
    await page.evaluate(() => { document.getElementById('controls').scrollTop = 0; window.scrollTo(0, 0); });
    await page.screenshot({ path: resolve(screenshot), fullPage: false });
    console.log(`screenshot: ${screenshot}`);
  }
  if (pageErrors.length) fail(`errors in the page: ${pageErrors.join('; ')}`);
  const said = (what, figures, count) => figures && console.log(`${what}: median ${figures.median_ms.toFixed(1)} ms, ` +
    `fastest ${figures.fastest_ms.toFixed(1)} ms, slowest ${figures.slowest_ms.toFixed(1)} ms (${count})`);
  said('click-to-picture latency', latency.median_ms === undefined ? null : latency, `${latency.clicks} clicks`);
  said('edit drag-to-picture latency', latency.drag_to_picture, `${latency.drag_to_picture && latency.drag_to_picture.drags} drags`);
  if (latencyFile) writeFileSync(resolve(latencyFile), `${JSON.stringify(latency, null, 2)}\n`);
}

try {
  await main();
} catch (error) {
  fail(error.message);
}
await cleanUp();
console.log(failures ? `${failures} failed, ${results.length} passed` : `all ${results.length} passed`);
process.exit(failures ? 1 : 0);
