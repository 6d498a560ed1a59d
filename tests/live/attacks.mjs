// kestrel-host serve under attack by a hostile local user, who reads every
// process's command line and opens connections of their own without the
// token:
//   node attacks.mjs --host kestrel-host --panel PANEL --work DIR
// Exits 1 when any attack succeeds, naming it; 0 when the owner is served
// through them all.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { closeCode, connect, frameHeader, get, openPage, readFrames, readUntil, sendText } from './page_socket.mjs';

const option = (name) => process.argv[process.argv.indexOf(name) + 1];
const hostProgram = option('--host');
const work = option('--work');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const failures = [];
const check = (ok, what) => { console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`); if (!ok) failures.push(what); };
const residentKib = (pid) => Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'latin1'))[1]);

fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(path.join(work, 'bin'), { recursive: true });
fs.mkdirSync(path.join(work, 'runtime'), { mode: 0o700 });
// A panel whose name carries a control byte, as a hostile file name may.
const panel = path.join(work, 'panel-\x1b[2J.cfg');
fs.copyFileSync(option('--panel'), panel);
// An opener that stays until told to go, so its command line can be read.
const stop = path.join(work, 'stop-opener');
fs.writeFileSync(path.join(work, 'bin', 'xdg-open'),
                 `#!/bin/sh\necho $$ > '${work}/opener'\nwhile [ ! -e '${stop}' ]; do sleep 0.05; done\n`, { mode: 0o700 });

const server = spawn(hostProgram, ['serve', panel, '--port', '0', '--open'], {
  env: { ...process.env, PATH: `${work}/bin:${process.env.PATH}`, XDG_RUNTIME_DIR: `${work}/runtime`,
         ALSOFT_DRIVERS: 'null' },
  stdio: ['ignore', 'pipe', 'inherit'],
});
let printed = '';
server.stdout.on('data', (chunk) => { printed += chunk.toString('latin1'); });
const ended = new Promise((resolve) => server.on('exit', resolve));
async function until(condition, ceilingMs = 10000) {
  for (const start = Date.now(); !condition() && Date.now() - start < ceilingMs;) await sleep(20);
  return condition();
}

try {
  if (!await until(() => /Live panel of .*: (http:\S+)\n/.test(printed), 20000)) throw new Error(`no address printed: ${printed}`);
  const line = /Live panel of .*\n/.exec(printed)[0];
  const url = /(http:\S+)\n/.exec(line)[1];
  const token = new URL(url).searchParams.get('token');
  check(!line.includes('\x1b') && /\\x1b/i.test(line), `the panel's name is shown with its control byte escaped: ${JSON.stringify(line)}`);

  // The token on no command line: the server's, its opener's, anyone's.
  check(await until(() => fs.existsSync(`${work}/opener`)), 'the opener was started');
  const opener = fs.readFileSync(`${work}/opener`, 'latin1').trim();
  const holders = [];
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try { if (fs.readFileSync(`/proc/${pid}/cmdline`, 'latin1').includes(token)) holders.push(pid); } catch { /* gone */ }
  }
  const openerLine = fs.readFileSync(`/proc/${opener}/cmdline`, 'latin1').split('\0');
  check(holders.length === 0, `no command line carries the token (found in: ${holders.join(' ') || 'none'})`);
  check(openerLine.some((word) => word.startsWith(`${work}/runtime/`)), `the opener was given the private page: ${openerLine.join(' ')}`);

  // 64 connections without the token, trickling a request a byte at a time.
  const trickling = [];
  for (let i = 0; i < 64; ++i) {
    const socket = await connect(url);
    const state = { socket, closed: false };
    socket.on('close', () => { state.closed = true; });
    socket.on('error', () => {});
    socket.write('G');
    trickling.push(state);
  }
  const drip = setInterval(() => { for (const { socket, closed } of trickling) if (!closed) socket.write('E'); }, 200);
  await sleep(500);
  const start = Date.now();
  const page = await get(url);
  const script = await get(new URL('/live.js' + new URL(url).search, url).href);
  const style = await get(new URL('/live.css' + new URL(url).search, url).href);
  const { socket: owner, accepted } = await openPage(url);
  const took = Date.now() - start;
  check(page.status === 200 && script.status === 200 && style.status === 200 && accepted,
        `the owner's page, its assets and its socket are served among 64 trickling connections (${page.status} ${script.status} ${style.status} ${accepted})`);
  check(took < 1000, `the owner's page loaded within a second (${took} ms)`);
  check(await until(() => trickling.every(({ closed }) => closed), 15000), 'every trickling connection was closed by the server');
  clearInterval(drip);
  check(await until(() => fs.readdirSync(`${work}/runtime`).length === 0), 'the opening page was removed once the owner connected');

  // A frame announcing 256 MiB, its header alone; the attacker never answers.
  const before = residentKib(server.pid);
  const { socket: attacker } = await openPage(url);
  attacker.write(frameHeader(1, 256n * 1024n * 1024n));
  const { bytes, closed } = await readUntil(attacker, () => false, 15000);
  const grown = residentKib(server.pid) - before;
  check(closeCode(bytes) === 1009 && closed, `a frame announcing 256 MiB closes its socket with 1009 (${closeCode(bytes)}, closed: ${closed})`);
  check(grown < 32 * 1024, `the server's memory did not grow with it (${grown} KiB)`);
  owner.destroy();
} catch (error) {
  check(false, error.message);
} finally {
  fs.writeFileSync(stop, '');
  server.kill('SIGTERM');
  await ended;
}

// A FIFO named as the panel file: refused at once, never waited on.
const fifo = path.join(work, 'fifo.cfg');
spawnSync('mkfifo', [fifo]);
const refused = spawnSync(hostProgram, ['serve', fifo, '--port', '0'],
                          { env: { ...process.env, ALSOFT_DRIVERS: 'null' }, timeout: 10000, encoding: 'latin1' });
check(refused.status !== 0 && refused.status !== null && /named pipe|not a (regular|panel) file/i.test(refused.stderr),
      `serve refuses a FIFO as its panel file at once (status ${refused.status}: ${refused.stderr.trim()})`);

// Two pages on one cockpit: the owner holds COM1's tuning knob and records
// while a second page sets the frequency part way through the hold; the
// recording replays with kestrel-host run. Then the panel file is swapped
// for a FIFO under the server: it says so, stays responsive, and SIGTERM
// stops it within a second.
const plain = path.join(work, 'radios.cfg');
fs.writeFileSync(plain, '[Window00]\nsize_mm=400,200\ngauge00=Kestrel_Instr!Radio_COM1, 0, 0\n');
const second = spawn(hostProgram, ['serve', plain, '--port', '0'], {
  env: { ...process.env, XDG_RUNTIME_DIR: `${work}/runtime`, ALSOFT_DRIVERS: 'null' },
  stdio: ['ignore', 'pipe', 'inherit'],
});
let secondPrinted = '';
second.stdout.on('data', (chunk) => { secondPrinted += chunk.toString('latin1'); });
let secondExited = null;
const secondEnded = new Promise((resolve) => second.on('exit', () => { secondExited = Date.now(); resolve(); }));
try {
  if (!await until(() => /(http:\S+)\n/.test(secondPrinted), 20000)) throw new Error(`no address printed: ${secondPrinted}`);
  const url = /(http:\S+)\n/.exec(secondPrinted)[1];
  const { socket: owner } = await openPage(url);
  const { socket: other } = await openPage(url);
  const seen = readFrames(owner);
  readFrames(other);
  const texts = (type) => seen.texts.filter((message) => message.type === type);
  const events = () => texts('events').reduce((sum, message) => sum + message.list.length, 0);
  check(await until(() => seen.binary > 0), "the owner's page is sent the panel");
  sendText(owner, { type: 'simulate', on: true });
  sendText(owner, { type: 'record', on: true });
  check(await until(() => texts('notice').some((notice) => /loaded afresh/.test(notice.message))),
        'the page is told the module was loaded afresh to record');
  const beforeHold = events();
  sendText(owner, { type: 'press', gauge: 'Radio_COM1', x: 47, y: 116 });
  check(await until(() => events() >= beforeHold + 3), 'the held knob repeats');
  sendText(other, { type: 'set', token: 'com1_frequency_bcd', value: 0x2000 });
  const afterSet = events();
  check(await until(() => events() >= afterSet + 3), "the knob repeats on after the other page's set");
  sendText(owner, { type: 'release' });
  sendText(owner, { type: 'record', on: false });
  check(await until(() => texts('recording').length > 0), 'the recording is sent back');
  const scenario = texts('recording')[0]?.scenario ?? '';
  check(/\nset com1_frequency_bcd 8192\n/.test(scenario) && /\npress Radio_COM1 47,116\n/.test(scenario),
        'the set is written inside the hold, where it took effect');
  const saved = path.join(work, 'held.scenario');
  fs.writeFileSync(saved, scenario);
  const run = spawnSync(hostProgram, ['run', saved],
                        { env: { ...process.env, ALSOFT_DRIVERS: 'null' }, timeout: 30000, encoding: 'latin1' });
  check(run.status === 0, `the recording of a hold overlapped by a set replays (${run.status}: ${run.stdout}${run.stderr})`);

  fs.rmSync(plain);
  spawnSync('mkfifo', [plain]);
  check(await until(() => texts('reloaded').some((message) => message.notes.some((note) => /named pipe|not a (regular|panel) file/i.test(note))), 15000),
        'a FIFO swapped in for the panel file is said on the page');
  const page = await get(url);
  check(page.status === 200, `serve still answers with the FIFO in place (${page.status})`);
  owner.destroy();
  other.destroy();
} catch (error) {
  check(false, error.message);
} finally {
  const stopped = Date.now();
  second.kill('SIGTERM');
  await Promise.race([secondEnded, sleep(5000)]);
  check(secondExited !== null && secondExited - stopped < 1000,
        `SIGTERM stops serve within a second (${secondExited === null ? 'still running' : `${secondExited - stopped} ms`})`);
  if (secondExited === null) second.kill('SIGKILL');
}
process.exit(failures.length ? 1 : 0);
