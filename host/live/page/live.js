// The live panel's page: draws the pictures the host sends, plays its sound,
// and sends the pointer, the controls and the edited values back over one
// WebSocket. Everything it shows comes from the host; it holds no state of
// the cockpit itself.
'use strict';

(() => {
  const token = document.body.dataset.token;
  const canvas = document.getElementById('panel');
  const context = canvas.getContext('2d');
  const tooltip = document.getElementById('tooltip');
  const $ = (id) => document.getElementById(id);

  // What the page has seen, for whoever drives it (the browser test too).
  const live = {
    connected: false,
    layout: null,
    state: {},
    values: {},
    shown: {},  // the values as the variables panel shows them
    variables: [],
    failures: [],
    events: [],
    tooltip: null,
    cursor: -1,
    errors: [],
    notices: [],
    picturesDrawn: 0,
    wholePictures: 0,
    pressAt: 0,
    lastPictureAt: 0,
    audioChunks: 0,
    valuesAt: 0,  // when the last values and events came (performance.now())
    eventsAt: 0,
    audioPeak: 0,
    soundOn: false,
    scenario: null,
    reloads: 0,
    send,
  };
  window.kestrelLive = live;

  // The socket, opened again after it closes: from half a second on, twice as
  // long each time up to five seconds, until kestrel-host serve answers again
  // (its token is kept for the panel); its welcome brings the whole state.
  let socket = null;
  let retryMs = 500;
  live.reconnects = 0;
  live.bytesReceived = 0;  // every message's length, texts counted in characters
  function connect() {
    socket = new WebSocket(`ws://${location.host}/live?token=${encodeURIComponent(token)}`);
    socket.binaryType = 'arraybuffer';
    socket.onopen = () => {
      if (live.connected === false && live.layout) live.reconnects += 1;
      live.connected = true;
      retryMs = 500;
      $('connection').textContent = 'connected';
    };
    socket.onclose = () => {
      live.connected = false;
      $('connection').textContent = 'disconnected: connecting again when kestrel-host serve runs';
      setTimeout(connect, retryMs);
      retryMs = Math.min(retryMs * 2, 5000);
    };
    socket.onmessage = (event) => {
      live.bytesReceived += typeof event.data === 'string' ? event.data.length : event.data.byteLength;
      if (typeof event.data === 'string') onText(JSON.parse(event.data));
      else onBinary(new DataView(event.data));
    };
  }
  connect();

  function send(message) {
    if (socket.readyState === WebSocket.OPEN) socket.send(JSON.stringify(message));
  }

  function say(text, isError) {
    const line = $('message');
    line.textContent = text;
    line.classList.toggle('error', !!isError);
  }

  // Pictures are drawn in the order they came, each once decoded.
  let drawing = Promise.resolve();
  function onBinary(view) {
    const kind = view.getUint8(0);
    // 'P': x, y, width, height, then a PNG that replaces the canvas's pixels
    // there; 'D': the same, drawn over them (its see-through pixels are the
    // ones that did not change).
    if (kind === 0x50 || kind === 0x44) {
      const x = view.getInt32(1, true), y = view.getInt32(5, true);
      const png = new Blob([new Uint8Array(view.buffer, 17)], { type: 'image/png' });
      const decoded = createImageBitmap(png);
      drawing = drawing.then(() => decoded).then((bitmap) => {
        if (kind === 0x50) context.clearRect(x, y, bitmap.width, bitmap.height);
        context.drawImage(bitmap, x, y);
        live.picturesDrawn += 1;
        if (x === 0 && y === 0 && bitmap.width === canvas.width && bitmap.height === canvas.height)
          live.wholePictures += 1;
        live.lastPictureAt = performance.now();
        if (live.onPicture) live.onPicture(x, y, bitmap.width, bitmap.height);
        bitmap.close();
      }, () => {});
    } else if (kind === 0x41) {  // 'A': 16-bit stereo samples
      playAudio(new Int16Array(view.buffer.slice(1)));
    }
  }

  // Sound: the host's mix played in order, a little behind so that it flows.
  let audioContext = null;
  let playAt = 0;
  const sampleRate = 22050;
  function playAudio(samples) {
    live.audioChunks += 1;
    let peak = 0;
    for (let i = 0; i < samples.length; i++) peak = Math.max(peak, Math.abs(samples[i]) / 32768);
    live.audioPeak = Math.max(live.audioPeak, peak);
    if (!audioContext || !live.soundOn) return;
    const frames = samples.length / 2;
    if (frames < 1) return;
    const buffer = audioContext.createBuffer(2, frames, sampleRate);
    const left = buffer.getChannelData(0), right = buffer.getChannelData(1);
    for (let i = 0; i < frames; i++) {
      left[i] = samples[2 * i] / 32768;
      right[i] = samples[2 * i + 1] / 32768;
    }
    const source = audioContext.createBufferSource();
    source.buffer = buffer;
    source.connect(audioContext.destination);
    const now = audioContext.currentTime;
    if (playAt < now + 0.05 || playAt > now + 0.5) playAt = now + 0.1;
    source.start(playAt);
    playAt += buffer.duration;
  }
  $('sound').addEventListener('click', () => {
    live.soundOn = !live.soundOn;
    if (live.soundOn && !audioContext) audioContext = new AudioContext();
    if (audioContext && live.soundOn) audioContext.resume();
    $('sound').textContent = live.soundOn ? 'Mute' : 'Sound on';
    send({ type: 'audio', on: live.soundOn });
  });

  function onText(message) {
    switch (message.type) {
      case 'layout': return onLayout(message);
      case 'state': return onState(message);
      case 'variables': return onVariables(message.list);
      case 'values': return onValues(message.values);
      case 'failures': return onFailures(message.list);
      case 'events': return onEvents(message.list);
      case 'hover': return onHover(message);
      case 'gauge': return onGauge(message);
      case 'recording': return onRecording(message.scenario, message.panel, message.folder);
      case 'reloaded':
        live.reloads += 1;
        showDiagnostics(message.diagnostics);
        showWarnings(message.warnings || []);
        return say(`${live.layout ? live.layout.file : 'panel'} reloaded: ${message.notes.join('; ')}`);
      case 'notice':
        live.notices.push(message.message);
        return say(message.message);
      case 'error':
        live.errors.push(message.message);
        return say(message.message, true);
      default:
        return undefined;
    }
  }

  function onLayout(layout) {
    live.layout = layout;
    $('file').textContent = layout.file;
    if (canvas.width !== layout.width || canvas.height !== layout.height) {
      canvas.width = Math.max(1, layout.width);
      canvas.height = Math.max(1, layout.height);
    }
    showDiagnostics(layout.diagnostics);
    showWarnings(layout.warnings || []);
    showWindows(layout.windows);
    viewLayout(layout);
  }

  function showDiagnostics(lines) {
    const list = $('diagnostics');
    list.replaceChildren(...lines.map((line) => {
      const item = document.createElement('li');
      item.textContent = line;
      return item;
    }));
  }

  // The panel's warnings, each with its line, under its errors.
  function showWarnings(lines) {
    live.warnings = lines;
    $('warnings').replaceChildren(...lines.map((line) => {
      const item = document.createElement('li');
      item.textContent = line;
      return item;
    }));
  }

  // The window list: every window and texture of the panel, checked while
  // shown; a change asks the host to show or hide it on this view.
  function showWindows(windows) {
    $('windows').replaceChildren(...windows.map((window) => {
      const label = document.createElement('label');
      label.className = window.kind;
      const check = document.createElement('input');
      check.type = 'checkbox';
      check.checked = !!window.shown;
      check.dataset.window = window.window;
      check.addEventListener('change', () => {
        send({ type: 'window', window: window.window, shown: check.checked });
      });
      const name = window.title ? `${window.title} (${window.section})` : window.section;
      label.append(check, ` ${name}${window.kind === 'texture' ? ', texture' : ''}`);
      return label;
    }));
  }

  function onState(state) {
    live.state = state;
    $('night').checked = state.night;
    $('areas').checked = state.areas;
    $('areas-legend').hidden = !state.areas;
    $('simulate').checked = state.simulate;
    $('pause').disabled = state.paused;
    $('step').disabled = !state.paused;
    $('resume').disabled = !state.paused;
    $('cycles').textContent = state.paused ? `paused after ${state.cycles} cycles` : '';
    $('record').textContent = state.recording ? 'Stop and show the scenario' : 'Record';
    if (!state.audio) $('sound').disabled = true;
  }
  for (const name of ['night', 'areas', 'simulate'])
    $(name).addEventListener('change', (event) => send({ type: name, on: event.target.checked }));
  $('pause').addEventListener('click', () => send({ type: 'pause' }));
  $('resume').addEventListener('click', () => send({ type: 'resume' }));
  $('step').addEventListener('click', () => send({ type: 'step' }));
  $('record').addEventListener('click', () => {
    // Recording starts from a freshly loaded module: the cockpit as it is
    // now is lost, so the page asks first.
    if (!live.state.recording) {
      if (!window.confirm('Recording restarts the cockpit: the module is loaded afresh and the ' +
                          'panel placed again, as the replay will start. Restart and record?'))
        return;
      say('Loading the module afresh and placing the panel to record…');
    }
    send({ type: 'record', on: !live.state.recording });
  });

  function onRecording(scenario, panel, folder) {
    live.scenario = scenario;
    const area = $('scenario');
    area.hidden = false;
    area.value = scenario;
    $('scenario-note').hidden = false;
    $('scenario-note').textContent = `The scenario names the panel as ${panel}: save it beside ` +
      `the panel, in ${folder}, to replay it (kestrel-host run FILE).`;
    const link = $('download');
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([scenario], { type: 'text/plain' }));
    link.hidden = false;
  }

  // Variables: one row a token, shown and typed in the unit a pilot reads
  // (host/core/cockpit_units.h), the host's value small beside it, and a
  // slider whose two ends can be typed. The values come in host units: the
  // variables message says how to read them, as the host does.
  const rows = new Map();
  const maxEntry = 32;  // characters, as the host takes at most
  function cockpitNumber(cockpit, value) {
    if (value === null || !Number.isFinite(value)) return null;
    const whole = Number.isInteger(value) && value >= 0;
    const nibble = (i) => Math.floor(value / 16 ** i) % 16;
    const digitsUpTo = (count, largest) => {
      for (let i = 0; i < count; i++) if (nibble(i) > largest) return false;
      return true;
    };
    switch (cockpit.form) {
      case 'com': case 'nav': {
        if (!whole || value > 0xFFFF || !digitsUpTo(4, 9)) return null;
        let khz = 100 * nibble(1) + 10 * nibble(0);
        if (cockpit.form === 'com' && (nibble(0) === 2 || nibble(0) === 7)) khz += 5;
        return 100 + 10 * nibble(3) + nibble(2) + khz / 1000;
      }
      case 'adf':
        if (!whole || value > 0xFFF || !digitsUpTo(3, 9)) return null;
        return 100 * nibble(2) + 10 * nibble(1) + nibble(0);
      case 'transponder':
        if (!whole || value > 0xFFFF || !digitsUpTo(4, 7)) return null;
        return 512 * nibble(3) + 64 * nibble(2) + 8 * nibble(1) + nibble(0);
      default: {
        const shown = value * cockpit.scale + cockpit.offset;
        return Number.isFinite(shown) ? shown : null;
      }
    }
  }
  function fixed(number, decimals) {
    const text = decimals >= 0 ? number.toFixed(decimals) : String(Math.round(number * 1e6) / 1e6);
    return /^-0(\.0*)?$/.test(text) ? text.slice(1) : text;
  }
  // The slider's number as the text the host takes.
  function cockpitText(cockpit, number) {
    switch (cockpit.form) {
      case 'com': case 'nav': {
        const khz = Math.round(number * 1000);
        return fixed(khz / 1000, khz % 10 === 0 ? 2 : 3);
      }
      case 'adf': return String(Math.round(number));
      case 'transponder': return Math.round(number).toString(8).padStart(4, '0');
      default: return fixed(number, cockpit.decimals);
    }
  }
  function cockpitShown(cockpit, value) {
    const number = cockpitNumber(cockpit, value);
    return number === null ? null : cockpitText(cockpit, number);
  }
  // What the page refuses before the host sees it: nothing, or overlong text.
  function entryFits(variable, text) {
    if (text.length <= maxEntry) return true;
    say(`${variable.name}: an entry of more than ${maxEntry} characters is not a value`, true);
    return false;
  }
  function endBox(value, title) {
    const box = document.createElement('input');
    box.type = 'text';
    box.className = 'end';
    box.value = String(value);
    box.title = title;
    return box;
  }
  function onVariables(list) {
    live.variables = list;
    const body = $('variables').tBodies[0];
    for (const variable of list) {
      const key = String(variable.token);
      if (rows.has(key)) continue;
      const cockpit = variable.cockpit || { unit: variable.unit, form: 'linear', scale: 1, offset: 0, decimals: -1, step: 0 };
      const row = document.createElement('tr');
      row.dataset.name = variable.name;
      const name = document.createElement('td');
      name.className = 'name';
      name.textContent = variable.name;
      name.title = variable.meaning;
      // The cockpit entry: text, since frequencies and codes are not plain numbers.
      const shown = document.createElement('input');
      shown.type = 'text';
      shown.className = 'shown';
      shown.dataset.shown = key;
      shown.title = `${variable.name} in ${cockpit.unit || 'its own unit'}`;
      const unit = document.createElement('span');
      unit.className = 'cockpit-unit';
      unit.textContent = cockpit.unit;
      // The host's value, small and grey, typed as a plain number.
      const number = document.createElement('input');
      number.type = 'number';
      number.step = 'any';
      number.className = 'host-value';
      number.dataset.token = key;
      number.title = `the host's value${variable.unit ? `, ${variable.unit}` : ''}`;
      const slider = document.createElement('input');
      slider.type = 'range';
      const low = endBox(variable.min, 'the slider\'s low end, typed');
      const high = endBox(variable.max, 'the slider\'s high end, typed');
      const setEnds = (min, max) => {
        slider.min = min;
        slider.max = max;
        slider.step = cockpit.step || (max - min) / 1000 || 1;
      };
      setEnds(variable.min, variable.max);
      const token = variable.token;
      const sendShown = (text) => { if (entryFits(variable, text)) send({ type: 'set', token, shown: text }); };
      shown.addEventListener('change', () => sendShown(shown.value));
      // A number box that is empty or holds what is not a number reads as ''
      // here: the host refuses it rather than setting 0.
      number.addEventListener('change', () => {
        const text = number.value;
        if (entryFits(variable, text)) send({ type: 'set', token, host: text });
      });
      // A box left shows the value again: what was typed, or what was refused.
      for (const box of [shown, number]) box.addEventListener('blur', () => showValue(key, live.values[key]));
      slider.addEventListener('input', () => {
        const text = cockpitText(cockpit, Number(slider.value));
        shown.value = text;
        sendShown(text);
      });
      for (const [box, end] of [[low, 'low'], [high, 'high']]) {
        box.addEventListener('change', () => {
          const min = end === 'low' ? Number(box.value) : Number(slider.min);
          const max = end === 'high' ? Number(box.value) : Number(slider.max);
          if (box.value.trim() === '' || !Number.isFinite(min) || !Number.isFinite(max) || !(min < max)) {
            say(`${variable.name}: the slider's ends must be two numbers, the low one first`, true);
            box.value = end === 'low' ? slider.min : slider.max;
            return;
          }
          setEnds(min, max);
          showValue(key, live.values[key]);
        });
      }
      const cells = [name, document.createElement('td'), document.createElement('td'), document.createElement('td')];
      cells[1].append(shown, unit);
      cells[2].append(number);
      cells[3].className = 'slider';
      cells[3].append(low, slider, high);
      row.append(...cells);
      body.append(row);
      rows.set(key, { number, slider, shown, cockpit, variable });
      showValue(key, variable.value);
    }
    filterVariables();
    showDescent();
  }
  function showValue(key, value) {
    live.values[key] = value;
    const row = rows.get(key);
    if (!row || value === null || value === undefined) return;
    if (document.activeElement !== row.number) row.number.value = String(Math.round(value * 1e6) / 1e6);
    const shown = cockpitShown(row.cockpit, value);
    live.shown[key] = shown;
    if (document.activeElement !== row.shown) row.shown.value = shown === null ? '' : shown;
    row.shown.placeholder = shown === null ? 'no reading' : '';
    const number = cockpitNumber(row.cockpit, value);
    if (document.activeElement !== row.slider && number !== null) row.slider.value = String(number);
  }
  function onValues(values) {
    live.valuesAt = performance.now();
    for (const [key, value] of Object.entries(values)) showValue(key, value);
  }
  function filterVariables() {
    const word = $('variable-filter').value.trim().toLowerCase();
    for (const row of $('variables').tBodies[0].rows)
      row.hidden = word !== '' && !row.dataset.name.includes(word) && !readByGaugeNamed(row.dataset.name, word);
  }
  $('variable-filter').addEventListener('input', filterVariables);

  // Descent: radio height on a slider in feet with a chosen descent rate, so
  // that the radio altimeter's call-outs can be tried. Moving the slider, or
  // letting it fly down, sets both tokens with ordinary set messages.
  const radioHeight = String(614), verticalSpeed = String(65);
  let descending = null;
  function showDescent() {
    $('descent').hidden = !rows.has(radioHeight);
  }
  function descentRate() {
    const rate = Number($('descent-rate').value);
    if ($('descent-rate').value.trim() === '' || !Number.isFinite(rate) || rate < 0 || rate > 6000) {
      say('the descent rate is a number of ft/min from 0 to 6000', true);
      return null;
    }
    return rate;
  }
  function setDescent(feet, rate) {
    $('descent-height').value = String(feet);
    $('descent-shown').textContent = `${Math.round(feet)} ft`;
    send({ type: 'set', token: 614, shown: String(Math.round(feet)) });
    send({ type: 'set', token: 65, shown: String(-Math.round(rate)) });
  }
  function stopDescent() {
    if (descending !== null) clearInterval(descending);
    descending = null;
    $('descent-go').textContent = 'Fly down';
  }
  $('descent-height').addEventListener('input', () => {
    const rate = descentRate();
    if (rate !== null) setDescent(Number($('descent-height').value), rate);
  });
  $('descent-go').addEventListener('click', () => {
    if (descending !== null) {
      stopDescent();
      send({ type: 'set', token: 65, shown: '0' });
      return;
    }
    const rate = descentRate();
    if (rate === null) return;
    let feet = Number($('descent-height').value);
    let last = performance.now();
    $('descent-go').textContent = 'Stop';
    descending = setInterval(() => {
      const now = performance.now();
      feet = Math.max(0, feet - rate * (now - last) / 60000);
      last = now;
      setDescent(feet, feet > 0 ? rate : 0);
      if (feet <= 0) stopDescent();
    }, 100);
  });

  function onFailures(list) {
    live.failures = list;
    const box = $('failures');
    box.replaceChildren(...list.map((failure) => {
      const label = document.createElement('label');
      const check = document.createElement('input');
      check.type = 'checkbox';
      check.checked = failure.on;
      check.dataset.key = failure.key;
      check.addEventListener('change', () => send({ type: 'fail', key: failure.key, on: check.checked }));
      label.append(check, ` ${failure.name} (${failure.key})`);
      return label;
    }));
  }

  function onEvents(list) {
    live.eventsAt = performance.now();
    const log = $('events');
    for (const event of list) {
      live.events.push(event);
      const item = document.createElement('li');
      const id = `0x${event.id.toString(16)}`;
      item.textContent = `${event.name || '(unnamed)'} ${id} = ${event.value}`;
      log.prepend(item);
    }
    while (log.children.length > 200) log.lastChild.remove();
    if (live.events.length > 1000) live.events.splice(0, live.events.length - 1000);
  }

  // The pointer: positions go to the host in the canvas's own pixels.
  const cursors = { 1: 'zoom-in', 2: 'zoom-out', 5: 'pointer' };
  let down = false;
  let lastHover = 0;
  let hoverTimer = null;
  let hoverPoint = null;
  let pointer = { x: 0, y: 0 };
  function canvasPoint(event) {
    const box = canvas.getBoundingClientRect();
    return {
      x: Math.floor((event.clientX - box.left) * canvas.width / box.width),
      y: Math.floor((event.clientY - box.top) * canvas.height / box.height),
    };
  }
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  canvas.addEventListener('pointerdown', (event) => {
    if (event.button !== 0 && event.button !== 2) return;
    event.preventDefault();
    canvas.setPointerCapture(event.pointerId);
    down = true;
    // A press ends the hover: the tooltip belongs to the pointer at rest.
    tooltip.hidden = true;
    live.tooltip = null;
    live.pressAt = performance.now();
    const point = canvasPoint(event);
    send({ type: 'press', x: point.x, y: point.y, button: event.button === 2 ? 'right' : 'left' });
  });
  canvas.addEventListener('pointermove', (event) => {
    const point = canvasPoint(event);
    pointer = { x: event.clientX, y: event.clientY };
    if (down) return send({ type: 'move', x: point.x, y: point.y });
    // Hovers are asked at most every 40 ms, and the last point of a quick
    // movement is always asked, so the tooltip is the one where the pointer stops.
    hoverPoint = point;
    if (hoverTimer !== null) return undefined;
    const wait = Math.max(0, 40 - (performance.now() - lastHover));
    hoverTimer = setTimeout(() => {
      hoverTimer = null;
      lastHover = performance.now();
      if (!down && hoverPoint) send({ type: 'hover', x: hoverPoint.x, y: hoverPoint.y });
    }, wait);
    return undefined;
  });
  const lift = () => { if (down) { down = false; send({ type: 'release' }); } };
  canvas.addEventListener('pointerup', lift);
  canvas.addEventListener('pointercancel', lift);
  canvas.addEventListener('pointerleave', () => {
    if (down) return;
    hoverPoint = null;
    send({ type: 'leave' });
    tooltip.hidden = true;
    live.tooltip = null;
  });

  function onHover(message) {
    // An answer that comes after the pointer has left the panel is stale.
    if (hoverPoint === null) return;
    live.tooltip = message.tooltip;
    live.cursor = message.cursor;
    canvas.style.cursor = cursors[message.cursor] || 'default';
    showWhere(message);
    if (message.tooltip === null || message.tooltip === undefined) {
      tooltip.hidden = true;
      return;
    }
    tooltip.textContent = message.tooltip;
    tooltip.hidden = false;
    const frameElement = $('panel-frame');
    const frame = frameElement.getBoundingClientRect();
    tooltip.style.left = `${pointer.x - frame.left + frameElement.scrollLeft + 14}px`;
    tooltip.style.top = `${pointer.y - frame.top + frameElement.scrollTop + 18}px`;
  }
  // ---- The view: the panel fitted to the page, zoomed and panned ----------
  // The canvas keeps the panel's own pixels; its CSS size is the zoom, and its
  // frame scrolls. canvasPoint above converts through the canvas's box, so a
  // click maps to the right panel pixel at any zoom and pan.
  const frame = $('panel-frame');
  const view = { fitted: true, scale: 1, fit: 1 };
  live.view = view;
  const minScale = 0.05, maxScale = 16;
  function fitFrame() {
    const diagnostics = $('diagnostics');
    const below = diagnostics.children.length ? diagnostics.getBoundingClientRect().height + 26 : 0;
    const top = frame.getBoundingClientRect().top + window.scrollY;
    const height = Math.max(80, Math.floor(window.innerHeight - top - 12 - below));
    frame.style.height = `${height}px`;
    const width = Math.max(80, $('panel-side').clientWidth);
    view.fit = Math.min(width / canvas.width, height / canvas.height);
    if (view.fitted) view.scale = view.fit;
    applyScale();
  }
  function applyScale() {
    // A fitted panel fills the frame without scroll bars: a pixel under it rounds down.
    const w = view.fitted ? Math.floor(canvas.width * view.scale) : Math.round(canvas.width * view.scale);
    const h = view.fitted ? Math.floor(canvas.height * view.scale) : Math.round(canvas.height * view.scale);
    canvas.style.width = `${Math.max(1, w)}px`;
    canvas.style.height = `${Math.max(1, h)}px`;
    $('zoom-level').textContent = `${Math.round(view.scale * 100)} %`;
    showHighlight();
  }
  // Zooms to `scale`, keeping the panel point under (clientX, clientY) (the
  // frame's middle by default) where it is.
  function zoomTo(scale, clientX, clientY) {
    const box = canvas.getBoundingClientRect();
    const shown = frame.getBoundingClientRect();
    const x = clientX ?? shown.left + frame.clientWidth / 2;
    const y = clientY ?? shown.top + frame.clientHeight / 2;
    const px = (x - box.left) * canvas.width / box.width;
    const py = (y - box.top) * canvas.height / box.height;
    view.scale = Math.min(maxScale, Math.max(minScale, scale));
    view.fitted = false;
    applyScale();
    const after = canvas.getBoundingClientRect();
    frame.scrollLeft += after.left + px * after.width / canvas.width - x;
    frame.scrollTop += after.top + py * after.height / canvas.height - y;
  }
  const zoomBy = (factor, x, y) => zoomTo(view.scale * factor, x, y);
  function fitView() {
    view.fitted = true;
    fitFrame();
    frame.scrollLeft = 0;
    frame.scrollTop = 0;
  }
  live.zoomBy = zoomBy;
  live.fitView = fitView;
  $('zoom-in').addEventListener('click', () => zoomBy(1.25));
  $('zoom-out').addEventListener('click', () => zoomBy(1 / 1.25));
  $('zoom-fit').addEventListener('click', fitView);
  $('zoom-one').addEventListener('click', () => zoomTo(1));
  frame.addEventListener('wheel', (event) => {
    if (!event.ctrlKey) return;  // a plain wheel scrolls the zoomed panel
    event.preventDefault();
    zoomBy(event.deltaY < 0 ? 1.15 : 1 / 1.15, event.clientX, event.clientY);
  }, { passive: false });
  window.addEventListener('resize', fitFrame);
  new ResizeObserver(fitFrame).observe($('panel-side'));

  // Pan: the middle button, or the left with the space bar held. These and
  // the inspector's clicks are taken before the canvas sees them.
  let spaceHeld = false;
  let panning = null;
  frame.addEventListener('mousedown', (event) => { if (event.button === 1) event.preventDefault(); }, true);
  frame.addEventListener('pointerdown', (event) => {
    if (event.button === 1 || (event.button === 0 && spaceHeld)) {
      event.preventDefault();
      event.stopPropagation();
      panning = { x: event.clientX, y: event.clientY, left: frame.scrollLeft, top: frame.scrollTop };
      frame.setPointerCapture(event.pointerId);
      frame.classList.add('panning');
    } else if (event.button === 0 && inspecting) {
      event.preventDefault();
      event.stopPropagation();
      const gauge = gaugeAtPoint(canvasPoint(event));
      if (gauge) selectGauge(gauge.name);
    } else if (event.button === 2 && event.shiftKey) {
      event.stopPropagation();  // the browser's own menu, not a right click of the gauge
    }
  }, true);
  frame.addEventListener('contextmenu', (event) => { if (event.shiftKey) event.stopPropagation(); }, true);
  frame.addEventListener('pointermove', (event) => {
    if (!panning) return;
    frame.scrollLeft = panning.left - (event.clientX - panning.x);
    frame.scrollTop = panning.top - (event.clientY - panning.y);
  });
  const endPan = () => { panning = null; frame.classList.remove('panning'); };
  frame.addEventListener('pointerup', endPan);
  frame.addEventListener('pointercancel', endPan);

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else $('panel-side').requestFullscreen().catch((error) => say(`full screen: ${error.message}`, true));
  }
  $('full-screen').addEventListener('click', toggleFullScreen);
  document.addEventListener('fullscreenchange', fitFrame);
  function toggleControls() {
    document.body.classList.toggle('controls-hidden');
    fitFrame();
  }
  $('controls-toggle').addEventListener('click', toggleControls);

  // The window title and the favicon name the panel.
  function viewLayout(layout) {
    document.title = `${layout.file} \u2013 Kestrel live panel`;
    const letters = layout.file.replace(/\.[^.]*$/, '').replace(/[^A-Za-z0-9]/g, '').slice(0, 2).toUpperCase() || 'K';
    const svg = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">' +
      '<rect width="32" height="32" rx="6" fill="#2a6f97"/>' +
      `<text x="16" y="22" font-family="sans-serif" font-size="15" font-weight="bold" fill="#fff" text-anchor="middle">${letters}</text></svg>`;
    $('favicon').href = `data:image/svg+xml,${encodeURIComponent(svg)}`;
    listGauges(layout);
    fitFrame();
    if (selected) selectGauge(selected);
  }

  // The picture of the panel as a PNG file, from the canvas.
  function savePicture() {
    canvas.toBlob((blob) => {
      if (!blob) return say('the picture could not be made', true);
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = `${(live.layout ? live.layout.file : 'panel').replace(/\.[^.]*$/, '')}.png`;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      return undefined;
    }, 'image/png');
  }
  $('save-picture').addEventListener('click', savePicture);

  // ---- The inspector -------------------------------------------------------
  // Inspect mode: a click selects the gauge under it instead of clicking it.
  // The selected gauge is listed with what it read (editable through "set")
  // and the events it sent, and outlined on the panel.
  let inspecting = false;
  let selected = null;
  const gaugeReads = new Map();  // instance name -> the keys of the variables it read
  live.inspected = null;
  function setInspecting(on) {
    inspecting = on;
    live.inspecting = on;
    $('inspect').setAttribute('aria-pressed', String(on));
    frame.classList.toggle('inspecting', on);
    if (!on) $('where').hidden = true;
  }
  $('inspect').addEventListener('click', () => setInspecting(!inspecting));

  function whereOf(message) {
    if (!message.gauge) return '';
    return message.line ? `${message.gauge}  ${message.line}` : message.gauge;
  }
  function showWhere(message) {
    const box = $('where');
    const where = whereOf(message);
    live.where = where || null;
    const tip = message.tooltip !== null && message.tooltip !== undefined;
    if (!where || (!tip && !inspecting)) { box.hidden = true; return; }
    box.textContent = where;
    box.hidden = false;
    const shown = frame.getBoundingClientRect();
    // Beside the tooltip: just above the pointer, the tooltip just below it.
    box.style.left = `${pointer.x - shown.left + frame.scrollLeft + 14}px`;
    box.style.top = `${pointer.y - shown.top + frame.scrollTop - 20}px`;
  }
  canvas.addEventListener('pointerleave', () => { $('where').hidden = true; live.where = null; });
  canvas.addEventListener('pointerdown', () => { $('where').hidden = true; });

  // The topmost shown gauge at a point of the canvas, as the session finds it.
  function gaugeAtPoint(point) {
    if (!live.layout) return null;
    const gauges = live.layout.gauges;
    for (let i = gauges.length - 1; i >= 0; i--) {
      const gauge = gauges[i];
      if (!gauge.rect || gauge.shown === false) continue;
      const [x, y, w, h] = gauge.rect;
      if (point.x >= x && point.y >= y && point.x < x + w && point.y < y + h) return gauge;
    }
    return null;
  }

  function listGauges(layout) {
    const list = $('gauge-list');
    list.replaceChildren(...layout.gauges.map((gauge) => {
      const item = document.createElement('li');
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = gauge.gauge && gauge.gauge !== gauge.name ? `${gauge.name} (${gauge.gauge})` : gauge.name;
      button.dataset.name = gauge.name;
      button.addEventListener('click', () => selectGauge(gauge.name));
      button.addEventListener('mouseenter', () => showHighlight(gauge.name));
      button.addEventListener('mouseleave', () => showHighlight());
      item.append(button);
      return item;
    }));
    searchGauges();
  }
  function searchGauges() {
    const word = $('gauge-search').value.trim().toLowerCase();
    for (const button of $('gauge-list').querySelectorAll('button')) {
      button.parentElement.hidden = word !== '' && !button.textContent.toLowerCase().includes(word);
      button.classList.toggle('selected', button.dataset.name === selected);
    }
  }
  $('gauge-search').addEventListener('input', searchGauges);
  $('gauge-search').addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    const first = [...$('gauge-list').querySelectorAll('li:not([hidden]) button')][0];
    if (first) selectGauge(first.dataset.name);
  });

  function selectGauge(name) {
    selected = name;
    send({ type: 'inspect', gauge: name });
    searchGauges();
    showHighlight();
  }
  live.selectGauge = selectGauge;

  // The outline over a gauge: the one named, else the selected one.
  function showHighlight(name) {
    const box = $('highlight');
    const gauge = live.layout && live.layout.gauges.find((entry) => entry.name === (name || selected));
    if (!gauge || !gauge.rect) { box.hidden = true; return; }
    const sx = canvas.offsetWidth / canvas.width, sy = canvas.offsetHeight / canvas.height;
    const [x, y, w, h] = gauge.rect;
    box.style.left = `${canvas.offsetLeft + x * sx - 2}px`;
    box.style.top = `${canvas.offsetTop + y * sy - 2}px`;
    box.style.width = `${w * sx}px`;
    box.style.height = `${h * sy}px`;
    box.hidden = false;
  }

  function onGauge(message) {
    gaugeReads.set(message.name, message.reads.map(String));
    filterVariables();
    if (message.name !== selected) return;
    live.inspected = message;
    $('gauge-details').hidden = false;
    $('gauge-name').textContent = message.name;
    $('gauge-type').textContent = message.gauge && message.gauge !== message.name ? `(${message.gauge})` : '';
    $('gauge-line').textContent = message.line;
    $('gauge-rect').textContent = message.rect ? message.rect.join(', ') : 'not shown';
    showReads(message.reads.map(String));
    const events = $('gauge-events');
    events.replaceChildren(...message.events.slice().reverse().map((event) => {
      const item = document.createElement('li');
      item.textContent = `${event.name || '(unnamed)'} 0x${event.id.toString(16)} = ${event.value}`;
      return item;
    }));
    showHighlight();
  }

  // The variables the selected gauge read, each a number to edit.
  const readInputs = new Map();
  function showReads(keys) {
    const body = $('gauge-reads').tBodies[0];
    const same = keys.length === readInputs.size && keys.every((key) => readInputs.has(key));
    if (!same) {
      readInputs.clear();
      body.replaceChildren(...keys.map((key) => {
        const variable = live.variables.find((entry) => String(entry.token) === key);
        const row = document.createElement('tr');
        const name = document.createElement('td');
        name.textContent = variable ? variable.name : key;
        const cell = document.createElement('td');
        const input = document.createElement('input');
        input.type = 'number';
        input.step = 'any';
        input.dataset.token = key;
        input.addEventListener('change', () => {
          const value = Number(input.value);
          if (!Number.isFinite(value)) return say(`${name.textContent}: not a number`, true);
          send({ type: 'set', token: variable ? variable.token : key, value });
          return undefined;
        });
        cell.append(input);
        row.append(name, cell);
        readInputs.set(key, input);
        return row;
      }));
    }
    showReadValues();
  }
  function showReadValues() {
    for (const [key, input] of readInputs) {
      const value = live.values[key];
      if (document.activeElement !== input && value !== undefined && value !== null)
        input.value = String(Math.round(value * 1e6) / 1e6);
    }
  }
  // The selection's values follow the cockpit; its reads and events are asked again each second.
  setInterval(showReadValues, 300);
  setInterval(() => { if (selected && live.connected) send({ type: 'inspect', gauge: selected }); }, 1000);

  // The variable filter finds a variable by the name of a gauge that reads it:
  // every gauge's reads are asked for when the filter is typed in.
  let readsAskedAt = -Infinity;
  $('variable-filter').addEventListener('input', () => {
    if (!live.layout || performance.now() - readsAskedAt < 2000) return;
    readsAskedAt = performance.now();
    for (const gauge of live.layout.gauges) send({ type: 'inspect', gauge: gauge.name });
  });
  function readByGaugeNamed(variableName, word) {
    const variable = live.variables.find((entry) => entry.name === variableName);
    if (!variable) return false;
    const key = String(variable.token);
    for (const [gauge, keys] of gaugeReads)
      if (gauge.toLowerCase().includes(word) && keys.includes(key)) return true;
    return false;
  }

  // ---- Keys ----------------------------------------------------------------
  const help = $('help');
  $('help-toggle').addEventListener('click', () => { help.hidden = !help.hidden; });
  const keys = {
    p: () => send({ type: live.state.paused ? 'resume' : 'pause' }),
    s: () => { if (live.state.paused) send({ type: 'step' }); },
    n: () => send({ type: 'night', on: !live.state.night }),
    o: () => send({ type: 'areas', on: !live.state.areas }),
    r: () => $('record').click(),
    i: () => setInspecting(!inspecting),
    f: toggleFullScreen,
    c: toggleControls,
    '+': () => zoomBy(1.25),
    '=': () => zoomBy(1.25),
    '-': () => zoomBy(1 / 1.25),
    0: fitView,
    1: () => zoomTo(1),
    '?': () => { help.hidden = !help.hidden; },
    Escape: () => { if (!help.hidden) help.hidden = true; else setInspecting(false); },
  };
  const typing = (target) => target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement ||
    target instanceof HTMLSelectElement || (target && target.isContentEditable);
  document.addEventListener('keydown', (event) => {
    if (typing(event.target) || event.ctrlKey || event.metaKey || event.altKey) return;
    if (event.key === ' ' && !(event.target instanceof HTMLButtonElement)) {
      spaceHeld = true;
      frame.classList.add('pannable');
      event.preventDefault();
      return;
    }
    const action = keys[event.key.length === 1 ? event.key.toLowerCase() : event.key];
    if (!action || event.repeat) return;
    event.preventDefault();
    action();
  });
  document.addEventListener('keyup', (event) => {
    if (event.key !== ' ') return;
    spaceHeld = false;
    frame.classList.remove('pannable');
  });
  window.addEventListener('blur', () => { spaceHeld = false; frame.classList.remove('pannable'); });
})();
