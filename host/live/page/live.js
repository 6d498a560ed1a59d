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
    if (kind === 0x50) {  // 'P': x, y, width, height, then a PNG
      const x = view.getInt32(1, true), y = view.getInt32(5, true);
      const png = new Blob([new Uint8Array(view.buffer, 17)], { type: 'image/png' });
      const decoded = createImageBitmap(png);
      drawing = drawing.then(() => decoded).then((bitmap) => {
        context.clearRect(x, y, bitmap.width, bitmap.height);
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
    for (const row of $('variables').tBodies[0].rows) row.hidden = word !== '' && !row.dataset.name.includes(word);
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
    if (message.tooltip === null || message.tooltip === undefined) {
      tooltip.hidden = true;
      return;
    }
    tooltip.textContent = message.tooltip;
    tooltip.hidden = false;
    const frame = $('panel-frame').getBoundingClientRect();
    tooltip.style.left = `${pointer.x - frame.left + 14}px`;
    tooltip.style.top = `${pointer.y - frame.top + 18}px`;
  }
})();
