// Stands in for the browser that xdg-open starts on the opening page:
//   node open_page.mjs PAGE OPENER_PID HOST_PID RESULT
// reads the page as a browser would, follows its address to the panel's
// WebSocket, then writes to RESULT whether the page file was gone once the
// socket was taken. Once the opener has been reaped (its failure said), it
// stops the host with SIGTERM.
import fs from 'node:fs';
import { openPage } from './page_socket.mjs';

const [page, openerPid, hostPid, result] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function until(condition, ceilingMs) {
  for (const start = Date.now(); !condition() && Date.now() - start < ceilingMs;) await sleep(20);
  return condition();
}

let outcome = 'no address in the page';
try {
  const address = /http-equiv="refresh" content="0; url=([^"]+)"/.exec(fs.readFileSync(page, 'latin1'));
  if (address) {
    const url = address[1].replaceAll('&amp;', '&');
    const { socket, accepted } = await openPage(url);
    if (!accepted) outcome = 'the socket was refused';
    else outcome = (await until(() => !fs.existsSync(page), 10000)) ? 'gone' : 'still there';
    socket.destroy();
  }
} catch (error) {
  outcome = `failed: ${error.message}`;
}
fs.writeFileSync(result, outcome);
await until(() => !fs.existsSync(`/proc/${openerPid}`), 10000);
process.kill(Number(hostPid), 'SIGTERM');
