// Raw sockets to the live panel's server, as a page, another local program
// or an attacker would open them: plain node, nothing installed.
import net from 'node:net';

// Connects to url's host and port; resolves with the socket once connected.
export function connect(url) {
  const { hostname, port } = new URL(url);
  return new Promise((resolve, reject) => {
    const socket = net.connect({ host: hostname, port: Number(port) }, () => resolve(socket));
    socket.once('error', reject);
  });
}

// Everything the server sends until it closes, or `done(bytes)` says enough.
export function readUntil(socket, done = () => false, ceilingMs = 10000) {
  return new Promise((resolve) => {
    let bytes = Buffer.alloc(0);
    let closed = false;
    const finish = () => { clearTimeout(timer); socket.off('data', onData); resolve({ bytes, closed }); };
    const onData = (chunk) => { bytes = Buffer.concat([bytes, chunk]); if (done(bytes)) finish(); };
    const timer = setTimeout(finish, ceilingMs);
    socket.on('data', onData);
    socket.once('close', () => { closed = true; finish(); });
    socket.once('error', () => {});
  });
}

const headEnd = (bytes) => bytes.indexOf('\r\n\r\n') >= 0;

// One GET of url's path with its own Host; resolves with the status and body.
export async function get(url, host = new URL(url).host) {
  const { pathname, search } = new URL(url);
  const socket = await connect(url);
  socket.write(`GET ${pathname}${search} HTTP/1.1\r\nHost: ${host}\r\nConnection: close\r\n\r\n`);
  const { bytes } = await readUntil(socket);
  socket.destroy();
  const text = bytes.toString('latin1');
  return { status: Number(text.slice(9, 12)) || 0, body: text.slice(text.indexOf('\r\n\r\n') + 4) };
}

// The page's WebSocket, from the page's own Origin with the token of url.
// Resolves with the socket and the handshake's answer.
export async function openPage(url) {
  const { host, searchParams } = new URL(url);
  const socket = await connect(url);
  socket.write(`GET /live?token=${searchParams.get('token')} HTTP/1.1\r\nHost: ${host}\r\n` +
               `Origin: http://${host}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n` +
               'Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n');
  const { bytes } = await readUntil(socket, headEnd);
  return { socket, accepted: bytes.toString('latin1').startsWith('HTTP/1.1 101') };
}

// The header of a masked frame announcing `length` bytes (a BigInt past 2^32).
export function frameHeader(opcode, length) {
  const big = BigInt(length);
  let header;
  if (big < 126n) header = Buffer.from([0x80 | opcode, 0x80 | Number(big)]);
  else if (big <= 0xFFFFn) header = Buffer.from([0x80 | opcode, 0x80 | 126, Number(big >> 8n), Number(big & 0xFFn)]);
  else { header = Buffer.alloc(10); header[0] = 0x80 | opcode; header[1] = 0x80 | 127; header.writeBigUInt64BE(big, 2); }
  return Buffer.concat([header, Buffer.from([0x12, 0x34, 0x56, 0x78])]);
}

// The close code of the first close frame the server sent, or none.
export function closeCode(bytes) {
  let at = 0;
  while (at + 2 <= bytes.length) {
    const opcode = bytes[at] & 0x0F;
    let length = bytes[at + 1] & 0x7F;
    let header = 2;
    if (length === 126) { length = bytes.readUInt16BE(at + 2); header = 4; }
    else if (length === 127) { length = Number(bytes.readBigUInt64BE(at + 2)); header = 10; }
    if (at + header + length > bytes.length) return null;
    if (opcode === 8) return length >= 2 ? bytes.readUInt16BE(at + header) : null;
    at += header + length;
  }
  return null;
}

// Sends a JSON message as the page does: one masked text frame.
export function sendText(socket, message) {
  const payload = Buffer.from(JSON.stringify(message));
  const header = frameHeader(1, payload.length);
  const mask = header.subarray(header.length - 4);
  socket.write(Buffer.concat([header, Buffer.from(payload.map((byte, i) => byte ^ mask[i % 4]))]));
}

// Reads the server's frames as they come: each text frame parsed and given
// to onText, and the count of binary frames (pictures, audio) kept in the
// returned object, with every text message so far.
export function readFrames(socket, onText = () => {}) {
  const seen = { texts: [], binary: 0 };
  let buffer = Buffer.alloc(0);
  socket.on('data', (chunk) => {
    buffer = Buffer.concat([buffer, chunk]);
    for (;;) {
      if (buffer.length < 2) return;
      let length = buffer[1] & 0x7F;
      let header = 2;
      if (length === 126) { if (buffer.length < 4) return; length = buffer.readUInt16BE(2); header = 4; }
      else if (length === 127) { if (buffer.length < 10) return; length = Number(buffer.readBigUInt64BE(2)); header = 10; }
      if (buffer.length < header + length) return;
      const opcode = buffer[0] & 0x0F;
      const payload = buffer.subarray(header, header + length);
      buffer = buffer.subarray(header + length);
      if (opcode === 1) {
        const message = JSON.parse(payload.toString('utf8'));
        seen.texts.push(message);
        onText(message);
      } else if (opcode === 2) {
        seen.binary += 1;
      }
    }
  });
  return seen;
}
