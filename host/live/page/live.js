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
    layouts: 0,
    send,
    receive: (message) => onText(message),  // a message handled as if the host sent it
  };
  window.kestrelLive = live;
  // Edit mode's state (serve --edit): what the host said of the edits, and the selection.
  const edit = {
    available: false,  // the layout's "edit": serve runs with --edit
    on: false,
    selection: [],     // the selected gauges' keys
    window: null,      // the window whose properties show, when no gauge is selected
    dirty: false,
    undo: 0,
    redo: 0,
    edited: 0,         // edited messages seen
    catalogue: null,
    catalogueAsked: false,
    sent: [],          // every edit and parameter_values message sent
    releaseAt: 0,      // when the last drag's edit went (performance.now())
    saved: null,
    refused: null,
  };
  live.edit = edit;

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
        onEditError();
        return say(message.message, true);
      case 'edited': return onEdited(message);
      case 'saved': return onSaved(message);
      case 'save_refused': return onSaveRefused(message);
      case 'catalogue': return onCatalogue(message);
      default:
        return undefined;
    }
  }

  function onLayout(layout) {
    live.layout = layout;
    live.layouts += 1;
    $('file').textContent = layout.file;
    if (canvas.width !== layout.width || canvas.height !== layout.height) {
      canvas.width = Math.max(1, layout.width);
      canvas.height = Math.max(1, layout.height);
    }
    showDiagnostics(layout.diagnostics);
    showWarnings(layout.warnings || []);
    showWindows(layout.windows);
    viewLayout(layout);
    editLayout(layout);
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
  function canvasAt(clientX, clientY) {
    const box = canvas.getBoundingClientRect();
    return { x: (clientX - box.left) * canvas.width / box.width, y: (clientY - box.top) * canvas.height / box.height };
  }
  function canvasPoint(event) {
    const point = canvasAt(event.clientX, event.clientY);
    return { x: Math.floor(point.x), y: Math.floor(point.y) };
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
    drawEdit();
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
    } else if (edit.on && (event.button === 0 || (event.button === 2 && !event.shiftKey))) {
      // Edit mode arranges the gauges: no press reaches them.
      if (event.button === 0) editPress(event);
      else { event.preventDefault(); event.stopPropagation(); }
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
  // In edit mode the pointer's moves go to the drag, or pick the cursor; none is a hover.
  frame.addEventListener('pointermove', (event) => {
    if (!edit.on || panning) return;
    event.stopPropagation();
    pointer = { x: event.clientX, y: event.clientY };
    if (gesture) { editDrag(event); return; }
    const handle = handleAt(event.clientX, event.clientY);
    canvas.style.cursor = handle ? `${handle.name}-resize` : editGaugeAt(canvasAt(event.clientX, event.clientY)) ? 'move' : 'default';
  }, true);
  frame.addEventListener('pointerup', (event) => {
    if (!gesture) return;
    event.stopPropagation();
    editRelease();
  }, true);
  frame.addEventListener('pointercancel', () => { gesture = null; drawEdit(); }, true);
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
  // A panel with unsaved edits has a dot before its name.
  function showTitle() {
    if (live.layout) document.title = `${edit.dirty ? '\u2022 ' : ''}${live.layout.file} \u2013 Kestrel live panel`;
  }
  function viewLayout(layout) {
    showTitle();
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
    if (on) setEditing(false);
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
      button.addEventListener('click', (event) => pickGauge(gauge.name, event.shiftKey));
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
    if (first) pickGauge(first.dataset.name);
  });

  // A gauge chosen from the list: inspected, and in edit mode selected to
  // arrange, as a click on it does (with Shift, added to the selection or taken out).
  function pickGauge(name, adding = false) {
    const gauge = edit.on && live.layout && live.layout.gauges.find((entry) => entry.name === name);
    if (gauge && gauge.key) {
      if (!adding) select([gauge.key]);
      else if (edit.selection.includes(gauge.key)) select(edit.selection.filter((key) => key !== gauge.key));
      else select([...edit.selection, gauge.key]);
    }
    selectGauge(name);
  }
  function selectGauge(name) {
    selected = name;
    send({ type: 'inspect', gauge: name });
    searchGauges();
    showHighlight();
  }
  live.selectGauge = selectGauge;

  // The outline over a gauge: the one named, else the selected one (not in
  // edit mode, which outlines its own selection).
  function showHighlight(name) {
    const box = $('highlight');
    const shown = name || (edit.on ? null : selected);
    const gauge = shown && live.layout && live.layout.gauges.find((entry) => entry.name === shown);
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

  // ---- Edit mode -----------------------------------------------------------
  // With serve --edit the page arranges the panel instead of flying it: a
  // click selects a gauge, a drag moves the selection, its handles resize it,
  // and each change goes to the host as the words of `kestrel-host edit`, one
  // message a step of undo. The host edits the panel file's text, places the
  // panel again from it and sends the new layout; until that comes the page
  // draws the selection where it was asked to go. Places and sizes are in the
  // gauge's window's own pixels, as the file writes them.
  const editLayer = $('edit-layer');
  const pending = new Map();  // key -> { place, sent }: asked for, not yet in a layout
  let editsSent = 0;          // edit messages sent, and answered (edited or error)
  let editsAnswered = 0;
  let gesture = null;         // the drag under way
  let suppressClick = false;  // a palette entry dragged is not also clicked

  const gaugeByKey = (key) => (live.layout ? live.layout.gauges.find((gauge) => gauge.key === key) : undefined);
  live.gaugeByKey = gaugeByKey;
  const sectionOf = (key) => key.slice(0, key.indexOf('/'));
  const samePlace = (a, b) => a && b && a.length === b.length && a.every((value, i) => value === b[i]);
  // CSS pixels a canvas pixel, at the zoom of the moment.
  const screenScale = () => canvas.offsetWidth / canvas.width;

  // A shown window's place on the canvas and its scale from its own pixels.
  function windowFrame(index) {
    const win = live.layout && live.layout.windows[index];
    if (!win || !win.rect || !win.own || !(win.own[0] > 0) || !(win.own[1] > 0)) return null;
    return { win, index, x: win.rect[0], y: win.rect[1], sx: win.rect[2] / win.own[0], sy: win.rect[3] / win.own[1] };
  }
  // The topmost shown window under a canvas point.
  function windowAt(point) {
    const windows = live.layout ? live.layout.windows : [];
    for (let i = windows.length - 1; i >= 0; i--) {
      const frameOf = windowFrame(i);
      if (!frameOf || windows[i].shown === false) continue;
      const [x, y, w, h] = windows[i].rect;
      if (point.x >= x && point.y >= y && point.x < x + w && point.y < y + h) return frameOf;
    }
    return null;
  }
  // Where a gauge is to be seen: in the drag, else where it was asked to go, else the layout's.
  function localPlace(gauge) {
    const dragged = gesture && gesture.places && gesture.places.get(gauge.key);
    if (dragged) return dragged;
    const asked = pending.get(gauge.key);
    return asked ? asked.place : null;
  }
  const placeOf = (gauge) => localPlace(gauge) || gauge.place;
  function canvasRect(gauge) {
    const local = localPlace(gauge);
    const frameOf = local && windowFrame(gauge.window);
    if (!frameOf) return gauge.rect;
    return [frameOf.x + local[0] * frameOf.sx, frameOf.y + local[1] * frameOf.sy, local[2] * frameOf.sx, local[3] * frameOf.sy];
  }
  live.editRect = (key) => { const gauge = gaugeByKey(key); return gauge ? canvasRect(gauge) : null; };
  const editable = (gauge) => gauge && gauge.key && gauge.place && gauge.rect && gauge.shown !== false;
  // The topmost editable gauge under a canvas point, where the page shows it.
  function editGaugeAt(point) {
    const gauges = live.layout ? live.layout.gauges : [];
    for (let i = gauges.length - 1; i >= 0; i--) {
      if (!editable(gauges[i])) continue;
      const [x, y, w, h] = canvasRect(gauges[i]);
      if (point.x >= x && point.y >= y && point.x < x + w && point.y < y + h) return gauges[i];
    }
    return null;
  }

  // ---- Turning it on and off, the selection
  function setEditing(on) {
    on = on && edit.available;
    if (on === edit.on) return;
    edit.on = on;
    gesture = null;
    if (on) {
      setInspecting(false);
      send({ type: 'leave' });  // no tooltip stays from flying
      tooltip.hidden = true;
      live.tooltip = null;
    } else {
      showPalette(false);
      canvas.style.cursor = 'default';
    }
    $('edit-toggle').setAttribute('aria-pressed', String(on));
    $('edit-bar').hidden = !on;
    $('edit-keys').hidden = !edit.available;
    frame.classList.toggle('editing', on);
    showProperties();
    fitFrame();
    drawEdit();
  }
  live.setEditing = setEditing;
  $('edit-toggle').addEventListener('click', () => setEditing(!edit.on));

  function select(keys, windowIndex = null) {
    edit.selection = [...new Set(keys)];
    edit.window = edit.selection.length ? null : windowIndex;
    showProperties();
    drawEdit();
  }
  live.editSelect = select;

  // ---- Drawing over the canvas: outlines, handles, snap lines, numbers
  const handleNames = ['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w'];
  function handlePoints(rect) {
    const [x, y, w, h] = rect;
    const xs = { w: x, e: x + w, '': x + w / 2 }, ys = { n: y, s: y + h, '': y + h / 2 };
    return handleNames.map((name) => {
      const vertical = name.match(/[ns]/), horizontal = name.match(/[ew]/);
      return { name, x: xs[horizontal ? horizontal[0] : ''], y: ys[vertical ? vertical[0] : ''] };
    });
  }
  // The handle under a pointer: the eight of a gauge selected alone.
  function handleAt(clientX, clientY) {
    if (edit.selection.length !== 1) return null;
    const gauge = gaugeByKey(edit.selection[0]);
    if (!editable(gauge)) return null;
    const box = canvas.getBoundingClientRect();
    const k = box.width / canvas.width;
    for (const handle of handlePoints(canvasRect(gauge))) {
      if (Math.abs(box.left + handle.x * k - clientX) <= 6 && Math.abs(box.top + handle.y * k - clientY) <= 6)
        return { key: gauge.key, name: handle.name };
    }
    return null;
  }
  function layerBox(className, rect, k) {
    const box = document.createElement('div');
    box.className = className;
    box.style.left = `${rect[0] * k}px`;
    box.style.top = `${rect[1] * k}px`;
    box.style.width = `${Math.max(1, rect[2] * k)}px`;
    box.style.height = `${Math.max(1, rect[3] * k)}px`;
    return box;
  }
  function drawEdit() {
    if (!edit.on || !live.layout) { editLayer.hidden = true; return; }
    editLayer.hidden = false;
    editLayer.style.left = `${canvas.offsetLeft}px`;
    editLayer.style.top = `${canvas.offsetTop}px`;
    editLayer.style.width = `${canvas.offsetWidth}px`;
    editLayer.style.height = `${canvas.offsetHeight}px`;
    const k = screenScale();
    const parts = [];
    const selectedGauges = edit.selection.map(gaugeByKey).filter(editable);
    for (const gauge of selectedGauges) {
      const outline = layerBox('outline', canvasRect(gauge), k);
      outline.dataset.key = gauge.key;
      parts.push(outline);
    }
    if (!selectedGauges.length && edit.window !== null) {
      const frameOf = windowFrame(edit.window);
      if (frameOf) parts.push(layerBox('outline window', frameOf.win.rect, k));
    }
    if (selectedGauges.length === 1 && !(gesture && gesture.kind === 'move' && gesture.started)) {
      const gauge = selectedGauges[0];
      const rect = canvasRect(gauge);
      for (const handle of handlePoints(rect)) {
        const dot = document.createElement('div');
        dot.className = 'handle';
        dot.dataset.handle = handle.name;
        dot.style.left = `${handle.x * k}px`;
        dot.style.top = `${handle.y * k}px`;
        parts.push(dot);
      }
      const label = document.createElement('div');
      label.className = 'label';
      label.textContent = `${live.layout.file}:${gauge.line}  ${gauge.key}  ${gauge.name}`;
      label.style.left = `${rect[0] * k}px`;
      label.style.top = `${rect[1] * k}px`;
      parts.push(label);
    }
    if (gesture && gesture.started) {
      for (const snap of gesture.snaps || []) {
        const frameOf = windowFrame(snap.window);
        if (!frameOf) continue;
        const [wx, wy, ww, wh] = frameOf.win.rect;
        parts.push(snap.axis === 'x'
          ? layerBox('snap', [frameOf.x + snap.at * frameOf.sx - 0.5 / k, wy, 1 / k, wh], k)
          : layerBox('snap', [wx, frameOf.y + snap.at * frameOf.sy - 0.5 / k, ww, 1 / k], k));
      }
      if (gesture.kind === 'box' && gesture.to) {
        const [a, b] = [gesture.at, gesture.to];
        parts.push(layerBox('box', [Math.min(a.x, b.x), Math.min(a.y, b.y), Math.abs(a.x - b.x), Math.abs(a.y - b.y)], k));
      }
      if (gesture.readout) {
        const readout = document.createElement('div');
        readout.className = 'readout';
        readout.textContent = gesture.readout;
        const layer = editLayer.getBoundingClientRect();
        readout.style.left = `${pointer.x - layer.left + 16}px`;
        readout.style.top = `${pointer.y - layer.top + 16}px`;
        parts.push(readout);
        live.editReadout = gesture.readout;
      }
    }
    editLayer.replaceChildren(...parts);
  }
  live.drawEdit = drawEdit;

  // ---- Snapping: the moving edges and centres to the other gauges of the
  // window and to the window's edges and centre, within 6 screen pixels.
  function snapTargets(windowIndex, moving) {
    const own = live.layout.windows[windowIndex].own;
    const xs = [0, own[0] / 2, own[0]], ys = [0, own[1] / 2, own[1]];
    for (const gauge of live.layout.gauges) {
      if (gauge.window !== windowIndex || moving.has(gauge.key) || !editable(gauge)) continue;
      const [x, y, w, h] = placeOf(gauge);
      xs.push(x, x + w / 2, x + w);
      ys.push(y, y + h / 2, y + h);
    }
    return { x: xs, y: ys };
  }
  // The nearest target to any of the edges, within reach: how far to shift, and to where.
  function snapAxis(edges, targets, reach) {
    let best = null;
    for (const edge of edges) {
      for (const target of targets) {
        const shift = target - edge;
        if (Math.abs(shift) <= reach && (!best || Math.abs(shift) < Math.abs(best.shift))) best = { shift, at: target };
      }
    }
    return best;
  }
  const snapReach = (frameOf) => 6 / (screenScale() * frameOf.sx);

  // ---- The pointer in edit mode
  function editPress(event) {
    event.preventDefault();
    event.stopPropagation();
    if (!live.layout) return;
    frame.setPointerCapture(event.pointerId);
    const at = canvasAt(event.clientX, event.clientY);
    const start = { clientX: event.clientX, clientY: event.clientY, at, started: false };
    const handle = handleAt(event.clientX, event.clientY);
    if (handle) {
      gesture = { ...start, kind: 'resize', key: handle.key, handle: handle.name, from: placeOf(gaugeByKey(handle.key)).slice() };
      return;
    }
    const gauge = editGaugeAt(at);
    if (!gauge) {
      gesture = { ...start, kind: 'box', additive: event.shiftKey, window: windowAt(at) };
      return;
    }
    const was = edit.selection.includes(gauge.key);
    if (event.shiftKey) {
      select(was ? edit.selection.filter((key) => key !== gauge.key) : [...edit.selection, gauge.key]);
      if (was) { gesture = { ...start, kind: 'none' }; return; }
    } else if (!was) {
      select([gauge.key]);
    }
    const from = new Map();
    for (const key of edit.selection) {
      const selectedGauge = gaugeByKey(key);
      if (editable(selectedGauge)) from.set(key, placeOf(selectedGauge).slice());
    }
    // A click on one of several selected gauges selects it alone, once released unmoved.
    gesture = { ...start, kind: 'move', key: gauge.key, from, alone: was && !event.shiftKey && edit.selection.length > 1 };
  }

  function editDrag(event) {
    if (!gesture.started) {
      if (Math.hypot(event.clientX - gesture.clientX, event.clientY - gesture.clientY) < 3) return;
      gesture.started = true;
    }
    const at = canvasAt(event.clientX, event.clientY);
    if (gesture.kind === 'move') dragMove(at, event.altKey);
    else if (gesture.kind === 'resize') dragResize(at, event.altKey, event.shiftKey);
    else if (gesture.kind === 'box') gesture.to = at;
    drawEdit();
  }

  function dragMove(at, free) {
    const grabbed = gaugeByKey(gesture.key);
    const frameOf = grabbed && windowFrame(grabbed.window);
    if (!frameOf) return;
    let dx = (at.x - gesture.at.x) / frameOf.sx, dy = (at.y - gesture.at.y) / frameOf.sy;
    // The selection's box in the grabbed gauge's window, as it was.
    const own = [...gesture.from].filter(([key]) => gaugeByKey(key)?.window === grabbed.window).map(([, place]) => place);
    const left = Math.min(...own.map((p) => p[0])), top = Math.min(...own.map((p) => p[1]));
    const right = Math.max(...own.map((p) => p[0] + p[2])), bottom = Math.max(...own.map((p) => p[1] + p[3]));
    gesture.snaps = [];
    if (!free) {
      const targets = snapTargets(grabbed.window, new Set(gesture.from.keys()));
      const reach = snapReach(frameOf);
      const sx = snapAxis([left + dx, (left + right) / 2 + dx, right + dx], targets.x, reach);
      const sy = snapAxis([top + dy, (top + bottom) / 2 + dy, bottom + dy], targets.y, reach);
      if (sx) { dx += sx.shift; gesture.snaps.push({ axis: 'x', at: sx.at, window: grabbed.window }); }
      if (sy) { dy += sy.shift; gesture.snaps.push({ axis: 'y', at: sy.at, window: grabbed.window }); }
    }
    dx = Math.round(dx);
    dy = Math.round(dy);
    gesture.places = new Map();
    for (const [key, place] of gesture.from) {
      const gauge = gaugeByKey(key);
      const other = gauge && (gauge.window === grabbed.window ? frameOf : windowFrame(gauge.window));
      if (!other) continue;
      const [ox, oy] = other === frameOf ? [dx, dy]
        : [Math.round(dx * frameOf.sx / other.sx), Math.round(dy * frameOf.sy / other.sy)];
      gesture.places.set(key, [place[0] + ox, place[1] + oy, place[2], place[3]]);
    }
    const shown = own.length === 1 ? gesture.places.get(gesture.key) : [left + dx, top + dy, right - left, bottom - top];
    gesture.readout = `${shown[0]}, ${shown[1]}  ${shown[2]} \u00d7 ${shown[3]}`;
  }

  function dragResize(at, free, keepAspect) {
    const gauge = gaugeByKey(gesture.key);
    const frameOf = gauge && windowFrame(gauge.window);
    if (!frameOf) return;
    const handle = gesture.handle;
    const [x, y, w, h] = gesture.from;
    const dx = (at.x - gesture.at.x) / frameOf.sx, dy = (at.y - gesture.at.y) / frameOf.sy;
    let left = x, top = y, right = x + w, bottom = y + h;
    if (handle.includes('w')) left += dx;
    if (handle.includes('e')) right += dx;
    if (handle.includes('n')) top += dy;
    if (handle.includes('s')) bottom += dy;
    gesture.snaps = [];
    if (!free) {
      const targets = snapTargets(gauge.window, new Set([gauge.key]));
      const reach = snapReach(frameOf);
      const snapEdge = (axis, value) => {
        const snap = snapAxis([value], targets[axis], reach);
        if (!snap) return value;
        gesture.snaps.push({ axis, at: snap.at, window: gauge.window });
        return snap.at;
      };
      if (handle.includes('w')) left = snapEdge('x', left);
      if (handle.includes('e')) right = snapEdge('x', right);
      if (handle.includes('n')) top = snapEdge('y', top);
      if (handle.includes('s')) bottom = snapEdge('y', bottom);
    }
    let width, height;
    const picture = gauge.picture;
    if (keepAspect && picture && picture[0] > 0 && picture[1] > 0) {
      // The dimension dragged the more sets the other from the picture's aspect.
      const aspect = picture[0] / picture[1];
      const byWidth = handle === 'e' || handle === 'w' ? true : handle === 'n' || handle === 's' ? false
        : Math.abs((right - left) / w - 1) >= Math.abs((bottom - top) / h - 1);
      if (byWidth) {
        width = Math.max(1, Math.round(right - left));
        height = Math.max(1, Math.round(width / aspect));
      } else {
        height = Math.max(1, Math.round(bottom - top));
        width = Math.max(1, Math.round(height * aspect));
      }
      gesture.snaps = gesture.snaps.filter((snap) => (snap.axis === 'x') === byWidth);
    } else {
      left = Math.round(left); right = Math.round(right); top = Math.round(top); bottom = Math.round(bottom);
      width = Math.max(1, right - left);
      height = Math.max(1, bottom - top);
    }
    // The edges not dragged stay where they were.
    const newX = handle.includes('w') ? x + w - width : x;
    const newY = handle.includes('n') ? y + h - height : y;
    const place = [newX, newY, width, height];
    gesture.places = new Map([[gauge.key, place]]);
    gesture.readout = `${place[0]}, ${place[1]}  ${place[2]} \u00d7 ${place[3]}`;
  }

  function editRelease() {
    const done = gesture;
    gesture = null;
    live.editReadout = null;
    if (!done.started) {
      if (done.kind === 'move' && done.alone) select([done.key]);
      else if (done.kind === 'box') {
        // A click on a window's empty area shows the window's properties.
        if (done.additive) select(edit.selection);
        else select([], done.window ? done.window.index : null);
      } else drawEdit();
      return;
    }
    if (done.kind === 'box') {
      const a = done.at, b = done.to || done.at;
      const [l, t, r, bottom] = [Math.min(a.x, b.x), Math.min(a.y, b.y), Math.max(a.x, b.x), Math.max(a.y, b.y)];
      const touched = live.layout.gauges.filter((gauge) => {
        if (!editable(gauge)) return false;
        const [x, y, w, h] = canvasRect(gauge);
        return x <= r && x + w >= l && y <= bottom && y + h >= t;
      }).map((gauge) => gauge.key);
      select(done.additive ? [...edit.selection, ...touched] : touched);
      return;
    }
    const actions = [];
    for (const [key, place] of done.places || []) {
      const was = done.from instanceof Map ? done.from.get(key) : done.from;
      if (place[2] !== was[2] || place[3] !== was[3]) actions.push(['resize', key, `${place[2]},${place[3]}`]);
      if (place[0] !== was[0] || place[1] !== was[1]) actions.push(['move', key, `${place[0]},${place[1]}`]);
    }
    if (actions.length) edit.releaseAt = performance.now();
    sendEdit(actions, done.places);
  }

  // ---- Edits to the host
  // One message, one step of undo; `places` the gauges' places it asks for.
  function sendEdit(actions, places) {
    if (!actions.length) { drawEdit(); return false; }
    if (!live.connected) { say('edit: not connected to kestrel-host serve', true); drawEdit(); return false; }
    editsSent += 1;
    for (const [key, place] of places || []) pending.set(key, { place, sent: editsSent });
    const message = { type: 'edit', actions };
    edit.sent.push(message);
    send(message);
    drawEdit();
    return true;
  }
  live.sendEdit = sendEdit;
  function answered() {
    editsAnswered = Math.min(editsSent, editsAnswered + 1);
  }
  // The places asked for and answered are dropped once a layout shows the answer.
  function dropAnswered() {
    for (const [key, asked] of pending) if (asked.sent <= editsAnswered) pending.delete(key);
  }

  const selectedGauges = () => edit.selection.map(gaugeByKey).filter(editable);
  function nudge(dx, dy) {
    const places = new Map();
    const actions = selectedGauges().map((gauge) => {
      const [x, y, w, h] = placeOf(gauge);
      places.set(gauge.key, [x + dx, y + dy, w, h]);
      return ['move', gauge.key, `${x + dx},${y + dy}`];
    });
    sendEdit(actions, places);
  }
  // The selection by window: aligning and spreading work within a window.
  function selectionByWindow() {
    const groups = new Map();
    for (const gauge of selectedGauges()) {
      if (!groups.has(gauge.window)) groups.set(gauge.window, []);
      groups.get(gauge.window).push({ gauge, place: placeOf(gauge).slice() });
    }
    return [...groups.values()];
  }
  function placesEdit(items, verb) {
    const actions = [], places = new Map();
    for (const { gauge, place } of items) {
      const was = placeOf(gauge);
      if (place[0] === was[0] && place[1] === was[1]) continue;
      actions.push(['move', gauge.key, `${place[0]},${place[1]}`]);
      places.set(gauge.key, place);
    }
    if (!sendEdit(actions, places) && actions.length === 0) say(`${verb}: nothing to move`);
  }
  function align(how) {
    const groups = selectionByWindow().filter((items) => items.length >= 2);
    if (!groups.length) return say('align: select two gauges or more of one window', true);
    const moved = [];
    for (const items of groups) {
      const left = Math.min(...items.map(({ place }) => place[0])), top = Math.min(...items.map(({ place }) => place[1]));
      const right = Math.max(...items.map(({ place }) => place[0] + place[2]));
      const bottom = Math.max(...items.map(({ place }) => place[1] + place[3]));
      for (const { place } of items) {
        if (how === 'left') place[0] = left;
        else if (how === 'right') place[0] = right - place[2];
        else if (how === 'centre-x') place[0] = Math.round((left + right) / 2 - place[2] / 2);
        else if (how === 'top') place[1] = top;
        else if (how === 'bottom') place[1] = bottom - place[3];
        else if (how === 'centre-y') place[1] = Math.round((top + bottom) / 2 - place[3] / 2);
      }
      moved.push(...items);
    }
    return placesEdit(moved, 'align');
  }
  function distribute(axis) {
    const groups = selectionByWindow().filter((items) => items.length >= 3);
    if (!groups.length) return say('distribute: select three gauges or more of one window', true);
    const [at, size] = axis === 'x' ? [0, 2] : [1, 3];
    const moved = [];
    for (const items of groups) {
      items.sort((a, b) => a.place[at] - b.place[at] || a.gauge.key.localeCompare(b.gauge.key));
      const first = items[0].place[at];
      const end = Math.max(...items.map(({ place }) => place[at] + place[size]));
      const gap = (end - first - items.reduce((sum, { place }) => sum + place[size], 0)) / (items.length - 1);
      let next = first;
      for (const { place } of items) {
        place[at] = Math.round(next);
        next += place[size] + gap;
      }
      moved.push(...items);
    }
    return placesEdit(moved, 'distribute');
  }
  function duplicate() {
    const actions = selectedGauges().map((gauge) => {
      const [x, y, w, h] = placeOf(gauge);
      const action = ['add', sectionOf(gauge.key), gauge.gauge, `${x + 10},${y + 10},${w},${h}`];
      if (gauge.parameters) action.push(gauge.parameters);
      return action;
    });
    if (!actions.length) return say('duplicate: select a gauge first', true);
    return sendEdit(actions);
  }
  function removeSelection() {
    const actions = selectedGauges().map((gauge) => ['remove', gauge.key]);
    if (!actions.length) return say('delete: select a gauge first', true);
    return sendEdit(actions);
  }
  for (const button of $('edit-bar').querySelectorAll('[data-align]'))
    button.addEventListener('click', () => align(button.dataset.align));
  for (const button of $('edit-bar').querySelectorAll('[data-distribute]'))
    button.addEventListener('click', () => distribute(button.dataset.distribute));
  $('edit-duplicate').addEventListener('click', duplicate);
  $('edit-delete').addEventListener('click', removeSelection);
  const undo = () => { if (edit.undo > 0) send({ type: 'undo' }); };
  const redo = () => { if (edit.redo > 0) send({ type: 'redo' }); };
  const save = () => { if (edit.available) send({ type: 'save' }); };
  $('edit-undo').addEventListener('click', undo);
  $('edit-redo').addEventListener('click', redo);
  $('edit-save').addEventListener('click', save);
  $('edit-discard').addEventListener('click', () => {
    if (window.confirm('Drop the unsaved edits and load the panel file from disk again?')) send({ type: 'discard' });
  });

  // ---- What the host answers
  function editLayout(layout) {
    edit.available = layout.edit === true;
    $('edit-toggle').hidden = !edit.available;
    $('edit-save').hidden = !edit.available;
    $('edit-keys').hidden = !edit.available;
    if (!edit.available) setEditing(false);
    dropAnswered();
    const keys = new Set(layout.gauges.map((gauge) => gauge.key));
    if (edit.selection.some((key) => !keys.has(key))) edit.selection = edit.selection.filter((key) => keys.has(key));
    if (edit.window !== null && !layout.windows[edit.window]) edit.window = null;
    showWindowChoice();
    showProperties();
    drawEdit();
  }
  function onEdited(message) {
    answered();
    edit.dirty = !!message.dirty;
    edit.undo = message.undo || 0;
    edit.redo = message.redo || 0;
    edit.edited += 1;
    $('edit-undo').disabled = !edit.undo;
    $('edit-redo').disabled = !edit.redo;
    $('edit-undo').title = `Undo (Ctrl+Z): ${edit.undo} step${edit.undo === 1 ? '' : 's'}`;
    $('edit-redo').title = `Redo (Ctrl+Shift+Z or Ctrl+Y): ${edit.redo} step${edit.redo === 1 ? '' : 's'}`;
    $('edit-save').textContent = edit.dirty ? 'Save \u2022' : 'Save';
    $('edit-save').classList.toggle('dirty', edit.dirty);
    // The status keeps what a save said until the next edit.
    if (edit.dirty) $('edit-status').textContent = 'unsaved edits';
    else if ($('edit-status').textContent === 'unsaved edits') $('edit-status').textContent = '';
    showTitle();
    if (message.added && message.added.length) select(message.added);
  }
  function onEditError() {
    // A refused edit changed nothing: the gauges go back to where the layout has them.
    if (editsAnswered < editsSent) {
      answered();
      dropAnswered();
      drawEdit();
    }
  }
  function onSaved(message) {
    edit.saved = message;
    $('save-refused').hidden = true;
    const kept = message.backup ? `; the file as it was before this session's first save is kept as ${message.backup}` : '';
    const text = `Saved ${message.file}${kept}`;
    $('edit-status').textContent = text;
    say(text);
  }
  function onSaveRefused(message) {
    edit.refused = message;
    $('save-refused-message').textContent = `Not saved: ${message.message}`;
    $('save-refused-lines').textContent = (message.lines || []).join('\n');
    $('save-refused').hidden = false;
    say(`Not saved: ${message.message}`, true);
    fitFrame();
  }
  $('save-reload').addEventListener('click', () => {
    send({ type: 'discard' });
    $('save-refused').hidden = true;
    fitFrame();
  });
  $('save-keep').addEventListener('click', () => { $('save-refused').hidden = true; fitFrame(); });

  // ---- The palette: every gauge of the module, by family, to drag onto a window
  function showPalette(on) {
    $('palette').hidden = !on;
    $('palette-toggle').setAttribute('aria-pressed', String(on));
    if (!on) return;
    if (document.body.classList.contains('controls-hidden')) toggleControls();
    if (!edit.catalogueAsked) {
      edit.catalogueAsked = true;
      send({ type: 'catalogue' });
    }
    $('palette-search').focus();
  }
  $('palette-toggle').addEventListener('click', () => showPalette($('palette').hidden));
  function onCatalogue(message) {
    edit.catalogue = message.gauges || [];
    const families = new Map();
    for (const entry of edit.catalogue) {
      const family = entry.family || 'Other';
      if (!families.has(family)) families.set(family, []);
      families.get(family).push(entry);
    }
    const sections = [];
    for (const [family, entries] of families) {
      const heading = document.createElement('h3');
      heading.textContent = family;
      const list = document.createElement('ul');
      list.append(...entries.map((entry) => {
        const item = document.createElement('li');
        const button = document.createElement('button');
        button.type = 'button';
        button.dataset.name = entry.name;
        button.title = `${entry.name}, ${entry.size[0]} \u00d7 ${entry.size[1]}: drag it onto a window`;
        const picture = document.createElement('img');
        picture.alt = '';
        if (entry.thumbnail) picture.src = entry.thumbnail;
        const name = document.createElement('span');
        name.textContent = entry.name;
        const size = document.createElement('span');
        size.className = 'size';
        size.textContent = `${entry.size[0]} \u00d7 ${entry.size[1]}`;
        button.append(picture, name, size);
        paletteEntry(button, entry);
        item.append(button);
        return item;
      }));
      const section = document.createElement('section');
      section.append(heading, list);
      sections.push(section);
    }
    $('palette-list').replaceChildren(...sections);
    searchPalette();
    showProperties();
  }
  function searchPalette() {
    const word = $('palette-search').value.trim().toLowerCase();
    for (const section of $('palette-list').querySelectorAll('section')) {
      let any = false;
      for (const button of section.querySelectorAll('button')) {
        const hide = word !== '' && !button.dataset.name.toLowerCase().includes(word);
        button.parentElement.hidden = hide;
        any = any || !hide;
      }
      section.hidden = !any;
    }
  }
  $('palette-search').addEventListener('input', searchPalette);
  $('palette-search').addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    const first = $('palette-list').querySelector('li:not([hidden]) button');
    if (first) first.focus();
  });
  // The window a gauge added without a drop goes to: the chosen one, else the selection's, else the first shown.
  function currentWindow() {
    if (edit.window !== null && windowFrame(edit.window)) return windowFrame(edit.window);
    const gauge = selectedGauges()[0];
    if (gauge && windowFrame(gauge.window)) return windowFrame(gauge.window);
    const windows = live.layout ? live.layout.windows : [];
    for (let i = 0; i < windows.length; i++) if (windows[i].shown !== false && windowFrame(i)) return windowFrame(i);
    return null;
  }
  function addGauge(entry, frameOf, x, y) {
    return sendEdit([['add', frameOf.win.section, entry.name, `${x},${y}`]]);
  }
  live.addGauge = (name, windowIndex, x, y) => addGauge({ name }, windowFrame(windowIndex), x, y);
  function paletteEntry(button, entry) {
    let dragging = null;
    button.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      event.preventDefault();
      button.focus();
      button.setPointerCapture(event.pointerId);
      dragging = { x: event.clientX, y: event.clientY, ghost: null };
    });
    button.addEventListener('pointermove', (event) => {
      if (!dragging) return;
      if (!dragging.ghost) {
        if (Math.hypot(event.clientX - dragging.x, event.clientY - dragging.y) < 4) return;
        dragging.ghost = document.createElement('div');
        dragging.ghost.className = 'palette-ghost';
        const picture = document.createElement('img');
        picture.alt = '';
        if (entry.thumbnail) picture.src = entry.thumbnail;
        dragging.ghost.append(picture);
        document.body.append(dragging.ghost);
      }
      // Over a window the ghost has the size the gauge will have there.
      const frameOf = windowAt(canvasAt(event.clientX, event.clientY));
      const overCanvas = frameOf && document.elementsFromPoint(event.clientX, event.clientY).includes(canvas);
      const k = overCanvas ? screenScale() : 0;
      const ghost = dragging.ghost;
      ghost.style.left = `${event.clientX}px`;
      ghost.style.top = `${event.clientY}px`;
      ghost.style.width = `${overCanvas ? Math.max(4, entry.size[0] * frameOf.sx * k) : 56}px`;
      ghost.style.height = `${overCanvas ? Math.max(4, entry.size[1] * frameOf.sy * k) : 56}px`;
    });
    const finish = (event, drop) => {
      if (!dragging) return;
      const { ghost } = dragging;
      dragging = null;
      if (!ghost) return;
      ghost.remove();
      suppressClick = true;
      setTimeout(() => { suppressClick = false; }, 0);
      if (!drop) return;
      const at = canvasAt(event.clientX, event.clientY);
      const frameOf = windowAt(at);
      if (!frameOf || !document.elementsFromPoint(event.clientX, event.clientY).includes(canvas)) {
        say(`${entry.name}: drop it on a window of the panel`, true);
        return;
      }
      addGauge(entry, frameOf, Math.floor((at.x - frameOf.x) / frameOf.sx), Math.floor((at.y - frameOf.y) / frameOf.sy));
    };
    button.addEventListener('pointerup', (event) => finish(event, true));
    button.addEventListener('pointercancel', (event) => finish(event, false));
    // A click or Enter adds it in the middle of the current window.
    button.addEventListener('click', () => {
      if (suppressClick) return;
      const frameOf = currentWindow();
      if (!frameOf) return say(`${entry.name}: no window is shown to add it to`, true);
      const own = frameOf.win.own;
      addGauge(entry, frameOf, Math.max(0, Math.round((own[0] - entry.size[0]) / 2)),
               Math.max(0, Math.round((own[1] - entry.size[1]) / 2)));
      return undefined;
    });
  }

  // ---- The properties of the selection, or of a window
  const placeInputs = ['prop-x', 'prop-y', 'prop-w', 'prop-h'].map($);
  const windowKeys = ['title', 'size_mm', 'position', 'window_pos', 'window_size', 'visible', 'ident',
    'background_color', 'file'];
  let formFor = null;  // the key and catalogue entry the parameter form was built for
  const fillBox = (input, text) => { if (document.activeElement !== input) input.value = text; };

  function showWindowChoice() {
    const choice = $('window-choice');
    const windows = live.layout ? live.layout.windows : [];
    const options = [new Option('(none)', '')].concat(windows.map((win, i) =>
      new Option(win.title ? `${win.title} (${win.section})` : win.section, String(i))));
    if (choice.options.length !== options.length ||
        options.some((option, i) => choice.options[i].text !== option.text)) choice.replaceChildren(...options);
    choice.value = edit.window === null ? '' : String(edit.window);
  }
  $('window-choice').addEventListener('change', () => {
    const value = $('window-choice').value;
    select([], value === '' ? null : Number(value));
  });

  function showProperties() {
    $('properties').hidden = !edit.on;
    if (!edit.on) return;
    const gauges = selectedGauges();
    const windowShown = !gauges.length && edit.window !== null && live.layout && live.layout.windows[edit.window];
    $('nothing-selected').hidden = gauges.length > 0 || !!windowShown;
    $('gauge-properties').hidden = gauges.length !== 1;
    $('many-selected').hidden = gauges.length < 2;
    $('window-properties').hidden = !windowShown;
    showWindowChoice();
    if (gauges.length === 1) showGauge(gauges[0]);
    if (gauges.length > 1)
      $('many-selected').textContent = `${gauges.length} gauges selected: ${gauges.map((gauge) => gauge.key).join(', ')}`;
    if (windowShown) showWindow(live.layout.windows[edit.window]);
  }
  function catalogueEntry(gauge) {
    return edit.catalogue ? edit.catalogue.find((entry) => entry.name === gauge.gauge) : undefined;
  }
  function showGauge(gauge) {
    $('prop-name').textContent = gauge.name;
    $('prop-gauge').textContent = gauge.gauge && gauge.gauge !== gauge.name ? `(${gauge.gauge})` : '';
    $('prop-module').textContent = gauge.module || '';
    $('prop-key').textContent = gauge.key;
    $('prop-line').textContent = `${live.layout.file}:${gauge.line}`;
    placeOf(gauge).forEach((value, i) => fillBox(placeInputs[i], String(value)));
    const raw = $('prop-parameters');
    if (raw.dataset.key !== gauge.key) raw.value = '';
    raw.dataset.key = gauge.key;
    fillBox(raw, gauge.parameters || '');
    // The form is built from the catalogue: asked for once, as the palette asks.
    if (!edit.catalogueAsked && live.connected) {
      edit.catalogueAsked = true;
      send({ type: 'catalogue' });
    }
    const entry = catalogueEntry(gauge);
    if (!formFor || formFor.key !== gauge.key || formFor.entry !== entry || formFor.text !== (gauge.parameters || ''))
      buildParameterForm(gauge, entry);
  }
  // The values of the gauge's parameter text as the module reads them (the
  // server's reader gives them in the layout), a list for each key.
  function parameterValues(gauge) {
    const values = new Map();
    for (const [key, value] of gauge.values || []) {
      if (!values.has(key)) values.set(key, []);
      values.get(key).push(value);
    }
    return values;
  }
  function parameterInput(key, value, index) {
    const input = document.createElement('input');
    input.id = index ? `parameter-${key.key}-${index + 1}` : `parameter-${key.key}`;
    input.dataset.key = key.key;
    input.title = [key.meaning, key.what && `takes ${key.what}`, key.without && `without it: ${key.without}`]
      .filter(Boolean).join('; ');
    input.placeholder = key.what || key.meaning || '';
    const named = Array.isArray(key.names) && key.names.length > 0;
    if (key.takes === 'flag') {
      input.type = 'checkbox';
      input.checked = value !== undefined;
    } else if (key.takes === 'number' && !named && (value === undefined || /^[-+]?\d+$/.test(value))) {
      input.type = 'number';
      input.step = String(key.step || 1);
      if (key.low !== undefined && key.low !== null) input.min = String(key.low);
      if (key.high !== undefined && key.high !== null) input.max = String(key.high);
      input.value = value || '';
    } else {
      // A text, or a number that may be given by a name.
      input.type = 'text';
      input.autocomplete = 'off';
      input.value = value || '';
      if (key.longest) input.maxLength = key.longest;
    }
    input.dataset.takes = key.takes;
    input.addEventListener('keydown', (event) => { if (event.key === 'Enter') applyParameterForm(); });
    return input;
  }
  function buildParameterForm(gauge, entry) {
    formFor = { key: gauge.key, entry, text: gauge.parameters || '' };
    const form = $('parameter-form');
    const keys = entry ? entry.keys || [] : [];
    $('parameter-apply').hidden = keys.length === 0;
    if (!entry || !keys.length) {
      const note = document.createElement('p');
      note.className = 'note';
      note.textContent = !edit.catalogue ? 'Asking for the catalogue…'
        : !entry ? `${gauge.gauge}: not in the module's catalogue` : `${gauge.gauge} reads no parameter text.`;
      form.replaceChildren(note);
      return;
    }
    const values = parameterValues(gauge);
    const cells = [];
    for (const key of keys) {
      // One box a value: a key that repeats has one for each time the text gives it.
      const given = values.get(key.key) || [undefined];
      const boxes = document.createElement('span');
      boxes.className = 'boxes';
      boxes.append(...given.map((value, i) => parameterInput(key, value, i)));
      if (key.repeats && key.takes !== 'flag') {
        const more = document.createElement('button');
        more.type = 'button';
        more.textContent = '+';
        more.title = `${key.key} once more`;
        more.addEventListener('click', () => {
          const input = parameterInput(key, undefined, boxes.querySelectorAll('input').length);
          more.before(input);
          input.focus();
        });
        boxes.append(more);
      }
      const label = document.createElement('label');
      label.htmlFor = boxes.firstChild.id;
      label.textContent = key.key;
      label.title = boxes.firstChild.title;
      cells.push(label, boxes);
    }
    form.replaceChildren(...cells);
  }
  function applyParameterForm() {
    const key = formFor && formFor.key;
    if (!key || !gaugeByKey(key)) return say('parameters: select a gauge first', true);
    const values = [];
    for (const input of $('parameter-form').querySelectorAll('input')) {
      if (input.dataset.takes === 'flag') {
        if (input.checked) values.push([input.dataset.key, '']);  // a flag takes no value
        continue;
      }
      const text = input.value.trim();
      if (text === '') continue;
      if (input.type === 'number') {
        const number = Number(text);
        if (!Number.isInteger(number) || (input.min !== '' && number < Number(input.min)) ||
            (input.max !== '' && number > Number(input.max)))
          return say(`${key} ${input.dataset.key}: a whole number from ${input.min || '…'} to ${input.max || '…'}`, true);
      }
      values.push([input.dataset.key, text]);
    }
    if (!live.connected) return say('parameters: not connected to kestrel-host serve', true);
    editsSent += 1;
    const message = { type: 'parameter_values', gauge: key, values };
    edit.sent.push(message);
    send(message);
    return undefined;
  }
  $('parameter-apply').addEventListener('click', applyParameterForm);
  $('prop-parameters').addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    const key = $('prop-parameters').dataset.key;
    if (key && gaugeByKey(key)) sendEdit([['parameters', key, $('prop-parameters').value]]);
  });
  function applyPlace() {
    const gauge = selectedGauges()[0];
    if (!gauge || edit.selection.length !== 1) return undefined;
    const numbers = placeInputs.map((input) => Number(input.value));
    if (placeInputs.some((input) => input.value.trim() === '') || !numbers.every(Number.isInteger))
      return say(`${gauge.key}: x, y, w and h are whole numbers`, true);
    if (numbers[2] < 1 || numbers[3] < 1) return say(`${gauge.key}: w and h are at least 1`, true);
    const was = placeOf(gauge);
    const actions = [];
    if (numbers[2] !== was[2] || numbers[3] !== was[3]) actions.push(['resize', gauge.key, `${numbers[2]},${numbers[3]}`]);
    if (numbers[0] !== was[0] || numbers[1] !== was[1]) actions.push(['move', gauge.key, `${numbers[0]},${numbers[1]}`]);
    return sendEdit(actions, new Map([[gauge.key, numbers]]));
  }
  for (const input of placeInputs) input.addEventListener('keydown', (event) => { if (event.key === 'Enter') applyPlace(); });
  // Left unapplied, the boxes show the place again once the focus leaves all four.
  $('gauge-properties').querySelector('.place').addEventListener('focusout', (event) => {
    if (!placeInputs.includes(event.relatedTarget)) setTimeout(showProperties, 0);
  });

  function showWindow(win) {
    $('window-section').textContent = win.section;
    $('window-kind').textContent = win.kind === 'texture' ? '(a virtual-cockpit texture)' : '';
    const box = $('window-keys');
    if (box.dataset.section !== win.section || box.children.length !== windowKeys.length * 2) {
      box.dataset.section = win.section;
      box.replaceChildren(...windowKeys.flatMap((key) => {
        const label = document.createElement('label');
        const input = document.createElement('input');
        input.type = 'text';
        input.id = `window-key-${key}`;
        input.dataset.key = key;
        input.autocomplete = 'off';
        input.addEventListener('keydown', (event) => { if (event.key === 'Enter') applyWindow(); });
        label.htmlFor = input.id;
        label.textContent = key;
        return [label, input];
      }));
    }
    for (const input of box.querySelectorAll('input')) {
      const value = input.dataset.key === 'title' ? win.title || '' : (win.keys && win.keys[input.dataset.key]) || '';
      input.dataset.was = value;
      fillBox(input, value);
    }
  }
  function applyWindow() {
    const win = live.layout && live.layout.windows[edit.window];
    if (!win) return undefined;
    const actions = [];
    for (const input of $('window-keys').querySelectorAll('input'))
      if (input.value !== input.dataset.was) actions.push(['window', win.section, input.dataset.key, input.value.trim()]);
    if (!actions.length) return say(`${win.section}: nothing changed`);
    return sendEdit(actions);
  }
  $('window-apply').addEventListener('click', applyWindow);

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
    e: () => setEditing(!edit.on),
    Escape: () => {
      if (!help.hidden) help.hidden = true;
      else if (gesture) { gesture = null; drawEdit(); }
      else if (edit.on && !$('palette').hidden) showPalette(false);
      else if (edit.on && (edit.selection.length || edit.window !== null)) select([]);
      else if (edit.on) setEditing(false);
      else setInspecting(false);
    },
  };
  // In edit mode: these, and the arrows (Shift: by 10), repeated while held.
  const editKeys = {
    a: () => showPalette($('palette').hidden),
    d: duplicate,
    Delete: removeSelection,
    Backspace: removeSelection,
  };
  const arrows = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
  // Ctrl (or Cmd) with a letter: save whenever the panel is editable (not the
  // browser's own save); undo and redo in edit mode.
  function editShortcut(event) {
    if (!edit.available || event.altKey) return false;
    const letter = event.key.toLowerCase();
    if (letter === 's') save();
    else if (!edit.on) return false;
    else if (letter === 'z' && !event.shiftKey) undo();
    else if ((letter === 'z' && event.shiftKey) || letter === 'y') redo();
    else return false;
    return true;
  }
  const typing = (target) => target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement ||
    target instanceof HTMLSelectElement || (target && target.isContentEditable);
  document.addEventListener('keydown', (event) => {
    if (typing(event.target)) return;
    if ((event.ctrlKey || event.metaKey) && editShortcut(event)) {
      event.preventDefault();
      return;
    }
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    if (edit.on && !gesture && (arrows[event.key] || editKeys[event.key.length === 1 ? event.key.toLowerCase() : event.key])) {
      event.preventDefault();
      if (arrows[event.key]) {
        const step = event.shiftKey ? 10 : 1;
        nudge(arrows[event.key][0] * step, arrows[event.key][1] * step);
      } else if (!event.repeat) {
        editKeys[event.key.length === 1 ? event.key.toLowerCase() : event.key]();
      }
      return;
    }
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
