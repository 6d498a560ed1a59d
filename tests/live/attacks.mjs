// kestrel-host serve under attack by a hostile local user, who reads every
// process's command line and opens connections of their own without the
// token:
//   node attacks.mjs --host kestrel-host --panel PANEL --work DIR
// Exits 1 when any attack succeeds, naming it; 0 when the owner is served
// through them all.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { closeCode, connect, frameHeader, get, openPage, readUntil } from './page_socket.mjs';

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
process.exit(failures.length ? 1 : 0);
