// The page around the game: the canvas and its fit, the keyboard, the gamepads, the touch
// controls (touch_controls.js), the speaker (page_speaker.js), the boxes over the page and
// the offline copy. The program (snorvels.js and .wasm, built by emscripten) calls in
// through Module.page (see web_backend.cpp) and rests, while it waits, on the promise of
// page.rest, which the next event or the due moment resolves: nothing runs while nothing
// is due.
'use strict';

(() => {
  const Width = 640;
  const Height = 480;
  const PictureFiles = ['PLAATJES.ZV', 'PLAATJE2.ZV', 'POP1.ZV', 'POP2.ZV', 'CHARSET.ZV'];
  // The kinds of events, as web_backend.cpp numbers them.
  const KeyPress = 1, PadCame = 2, PadWent = 3, PadButtonMoved = 4, PadStickMoved = 5, TouchButtonMoved = 6;
  // What the screen shown takes from a pad, as console/gamepad.h numbers it.
  const PadModes = ['off', 'wait', 'menu', 'play'];
  // The buttons of the Gamepad API's standard layout the game reads, and its left stick.
  const PadButtons = 16;
  // Y types nothing in play and on the options screen, and goes on where a screen waits:
  // a tap on the picture.
  const GoOnButton = 3;
  const Rumble = {strongMagnitude: 0.5, weakMagnitude: 0.5};
  // Whole steps of device pixels while they fill this share of the room; else the largest
  // picture that fits.
  const WholeStepShare = 0.8;

  const canvas = document.getElementById('screen');
  const picture = canvas.getContext('2d', {alpha: false});
  const image = picture.createImageData(Width, Height);
  const bar = document.getElementById('bar');
  const room = document.getElementById('room');
  const soundNote = document.getElementById('sound-note');
  const fullScreenButton = document.getElementById('full-screen');
  const box = document.getElementById('box');
  const boxText = document.getElementById('box-text');
  const boxButton = document.getElementById('box-button');

  // The players who play on this device: not one the computer plays.
  const query = new URLSearchParams(location.search);
  const computerPlays = Number(String(query.get('computer') || '').charAt(0));
  const localPlayers = [1, 2].filter((player) => player !== computerPlays);
  // The bar offers the other way to play: against the computer (it plays player 2), or two
  // on this device again; the rest of the address stays as it is.
  const opponent = document.getElementById('opponent');
  const otherWay = new URLSearchParams(location.search);
  if (computerPlays) {
    otherWay.delete('computer');
    opponent.textContent = 'Two players on this device';
  } else {
    otherWay.set('computer', '2');
  }
  opponent.href = location.pathname + (otherWay.toString() ? '?' + otherWay.toString() : '');

  // ---- the picture: centred in the room the bar and the touch controls leave; crisp,
  // nearest-neighbour pixels. In less room than one step it is shrunk to fit, for a
  // picture cut off is worse than a blurred one. ----
  function scaleFor(width, height) {
    const fits = Math.min(width / Width, height / Height);
    const whole = Math.floor(fits);
    return whole >= 1 && whole >= WholeStepShare * fits ? whole : Math.max(fits, 0.1);
  }

  function fit() {
    document.body.classList.toggle('full-screen', Boolean(document.fullscreenElement));
    const ratio = window.devicePixelRatio || 1;
    const scale = scaleFor(room.clientWidth * ratio, room.clientHeight * ratio);
    canvas.style.width = Math.floor(Width * scale) / ratio + 'px';
    canvas.style.height = Math.floor(Height * scale) / ratio + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  if (window.ResizeObserver) new ResizeObserver(fit).observe(room);

  function switchFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }
  // The button takes no focus, so the keys stay the game's.
  fullScreenButton.addEventListener('mousedown', (event) => event.preventDefault());
  fullScreenButton.addEventListener('click', () => {
    fullScreenButton.blur();
    switchFullScreen();
  });

  // ---- the program's events and its rests ----
  const events = [];
  let wakeUp = null;

  function push(event) {
    events.push(event);
    if (!wakeUp) return;
    const resolve = wakeUp;
    wakeUp = null;
    resolve();
  }

  let timer = 0;

  // ---- the keyboard, by physical place (KeyboardEvent.code) ----
  function boxOpen() {
    return !box.hidden;
  }

  // Some on-screen keyboards send no code: the key's place is guessed from what it types,
  // as on a US keyboard.
  const CodeOfKey = {
    Enter: 'Enter', Escape: 'Escape', Backspace: 'Backspace', Tab: 'Tab', ' ': 'Space', ArrowUp: 'ArrowUp',
    ArrowDown: 'ArrowDown', ArrowLeft: 'ArrowLeft', ArrowRight: 'ArrowRight', '.': 'Period', ',': 'Comma',
    '-': 'Minus', '`': 'Backquote', '~': 'Backquote',
  };
  function codeOf(event) {
    if (event.code) return {code: event.code, shift: event.shiftKey};
    const key = event.key || '';
    if (/^[a-z]$/i.test(key)) return {code: 'Key' + key.toUpperCase(), shift: key !== key.toLowerCase()};
    if (/^[0-9]$/.test(key)) return {code: 'Digit' + key, shift: false};
    return {code: CodeOfKey[key] || '', shift: key === '~' || event.shiftKey};
  }

  window.addEventListener('keydown', (event) => {
    speaker.start();
    if (boxOpen()) return;  // the box's button takes the keys
    if (event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
      event.preventDefault();
      if (!event.repeat) switchFullScreen();
      return;
    }
    // The browser's own shortcuts stay the browser's.
    if (event.ctrlKey || event.metaKey) return;
    const {code, shift} = codeOf(event);
    if (!code) return;
    // The game's keys (Tab, Backspace, the arrows, PgUp ...) would move the page or its
    // focus; the function keys stay the browser's too (F5 reloads), though the game sees them.
    if (!/^F\d+$/.test(code)) event.preventDefault();
    push({
      kind: KeyPress,
      numbers: [shift, event.getModifierState('CapsLock'), event.getModifierState('NumLock'), 0],
      code,
    });
  });
  window.addEventListener('pointerdown', (event) => {
    speaker.start();
    if (event.pointerType === 'touch') showTouchControls();
  });

  // ---- the touch controls, on a device with a touch screen, or once it is touched ----
  const touch = {controls: null, mode: 'off'};

  function touchKey(code) {
    push({kind: KeyPress, numbers: [false, false, false, 0], code});
  }

  function showTouchControls() {
    if (touch.controls || !window.TouchControls) return;
    touch.controls = TouchControls.create({
      players: localPlayers,
      press: (player, button, down) => push({kind: TouchButtonMoved, numbers: [player, button, down ? 1 : 0, 0]}),
      key: touchKey,
    });
    touch.controls.setMode(touch.mode);
    document.getElementById('stage').prepend(touch.controls.sides.left);
    document.getElementById('stage').append(touch.controls.sides.right);
    document.body.classList.add('touch');
    document.getElementById('first-line').textContent =
      'A tap on the picture (or Enter) goes on; the third screen shows both players\' keys.';
    fit();
  }
  if (navigator.maxTouchPoints > 0 || (window.matchMedia && matchMedia('(any-pointer: coarse)').matches)) {
    showTouchControls();
  }

  // A tap on the picture goes on where a screen waits.
  canvas.addEventListener('pointerdown', (event) => {
    if (event.pointerType !== 'touch' || touch.mode !== 'wait' || boxOpen()) return;
    event.preventDefault();
    const player = localPlayers[0];
    push({kind: TouchButtonMoved, numbers: [player, GoOnButton, 1, 0]});
    push({kind: TouchButtonMoved, numbers: [player, GoOnButton, 0, 0]});
  });

  // ---- the gamepads: the Gamepad API has no events for buttons, so while a pad is here
  // its state is read once per display frame ----
  const pads = new Map();  // index -> {buttons, x, y}
  let looking = false;

  function padArrived(pad) {
    pads.set(pad.index, {buttons: new Array(PadButtons).fill(false), x: 0, y: 0});
    push({kind: PadCame, numbers: [pad.index, 0, 0, 0]});
  }

  function lookAtPads() {
    looking = false;
    const seen = new Set();
    for (const pad of navigator.getGamepads ? navigator.getGamepads() : []) {
      if (!pad || !pad.connected) continue;
      seen.add(pad.index);
      if (!pads.has(pad.index)) padArrived(pad);
      const known = pads.get(pad.index);
      for (let b = 0; b < PadButtons && b < pad.buttons.length; ++b) {
        const down = pad.buttons[b].pressed;
        if (down === known.buttons[b]) continue;
        known.buttons[b] = down;
        push({kind: PadButtonMoved, numbers: [pad.index, b, down ? 1 : 0, 0]});
      }
      const x = pad.axes.length > 1 ? pad.axes[0] : 0;
      const y = pad.axes.length > 1 ? pad.axes[1] : 0;
      if (x !== known.x || y !== known.y) {
        known.x = x;
        known.y = y;
        push({kind: PadStickMoved, numbers: [pad.index, x, y, 0]});
      }
    }
    for (const index of [...pads.keys()]) {
      if (seen.has(index)) continue;
      pads.delete(index);
      push({kind: PadWent, numbers: [index, 0, 0, 0]});
    }
    if (pads.size > 0) lookSoon();
  }

  function lookSoon() {
    if (looking) return;
    looking = true;
    requestAnimationFrame(lookAtPads);
  }
  window.addEventListener('gamepadconnected', lookSoon);
  window.addEventListener('gamepaddisconnected', lookSoon);

  // ---- the speaker ----
  let clockStart = 0;  // the console's clock at performance.now() 0, told by the program
  const speaker = PageSpeaker.create({
    clock: () => clockStart + performance.now() / 1000,
    say: (text) => {
      soundNote.hidden = !text;
      if (text) soundNote.textContent = text;
    },
  });

  // ---- the boxes over the page ----
  function showBox(text, buttonText, action) {
    boxText.textContent = text;
    boxButton.textContent = buttonText;
    boxButton.onclick = action;
    box.hidden = false;
    box.classList.toggle('fault', buttonText !== 'Play again');
    boxButton.focus();
  }

  function hideBox() {
    box.hidden = true;
    canvas.focus();
  }

  // ---- leaving: a reload or a closed tab asks first while a game is played ----
  let playing = false;
  window.addEventListener('beforeunload', (event) => {
    if (!playing) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // ---- what the program calls (web_backend.cpp) ----
  let output = [];
  let fatalText = null;
  let firstFrameAt = 0;

  const page = {
    rest(milliseconds, forKey) {
      if (events.length > 0) return Promise.resolve();
      page.restingForKey = forKey;
      page.restStartedAt = performance.now();
      return new Promise((resolve) => {
        const done = () => {
          page.restingForKey = false;
          clearTimeout(timer);
          resolve();
        };
        wakeUp = done;
        if (Number.isFinite(milliseconds)) {
          timer = setTimeout(() => {
            wakeUp = null;
            done();
          }, Math.max(0, milliseconds));
        }
      });
    },
    takeEvent() {
      return events.shift();
    },
    // `rows`: the frame's whole rows from y on, the rectangle's part of them new.
    present(rows, x, y, width, height) {
      image.data.set(rows, y * Width * 4);
      picture.putImageData(image, 0, 0, x, y, width, height);
      page.presentedAt = performance.now();
      page.presents += 1;
      if (!firstFrameAt) firstFrameAt = page.presentedAt;
    },
    setClock(clockAtZero) {
      clockStart = clockAtZero;
    },
    setPadMode(mode) {
      touch.mode = PadModes[mode] || 'off';
      if (touch.mode === 'play') playing = true;
      if (touch.controls) touch.controls.setMode(touch.mode);
    },
    queueTone(start, frequency, seconds, newSound) {
      speaker.queueTone(start, frequency, seconds, newSound);
    },
    rumble(index, seconds) {
      const pad = navigator.getGamepads ? navigator.getGamepads()[index] : null;
      const motor = pad && pad.vibrationActuator;
      if (motor && motor.playEffect) {
        motor.playEffect('dual-rumble', {duration: seconds * 1000, ...Rumble}).catch(() => {});
      }
    },
    showFatalStop(text) {
      fatalText = text;
    },
    showNotice(text) {
      output.push(text);
    },
    // For tests and measurements: whether the program rests at a key poll with nothing
    // left to take, since when; the last frame shown; the speaker; the touch controls.
    restingForKey: false,
    restStartedAt: 0,
    presentedAt: 0,
    presents: 0,
    pendingEvents: () => events.length,
    speaker,
    touch,
    firstFrameAt: () => firstFrameAt,
  };
  window.snorvelsPage = page;

  let program = null;
  let missing = [];

  // What the program says of the address it was given speaks of the address: its flags are
  // the query's names.
  function asQuery(text) {
    return text.replace(/(^|[\s'(])--([a-z][a-z-]*)/g, '$1?$2');
  }

  function servingWords() {
    return 'Serve the page\'s folder instead: `make web-serve` in the source folder, or any static web server ' +
      '(for example `python3 -m http.server` in the folder), and open the address it prints.';
  }

  function missingWords() {
    const names = missing.map((file) => file.name + ' (' + file.why + ')').join(', ');
    if (location.protocol === 'file:') {
      return 'This browser does not let a page opened from a file read the files beside it (' + names + '). ' +
        servingWords();
    }
    return 'The server did not send ' + names + ': the five picture files belong beside index.html in the page\'s ' +
      'folder (make web puts them there).';
  }

  async function play() {
    hideBox();
    output = [];
    fatalText = null;
    events.length = 0;
    // Each game's backend is new: the pads here arrive at it again, and what is held on
    // them is told afresh at the next look.
    for (const [index, known] of pads) {
      known.buttons.fill(false);
      known.x = 0;
      known.y = 0;
      push({kind: PadCame, numbers: [index, 0, 0, 0]});
    }
    lookSoon();
    const presentsBefore = page.presents;
    const status = await program.ccall('SnorvelsPlay', 'number', ['string'], [location.search], {async: true});
    page.lastStatus = status;
    playing = false;
    page.setPadMode(0);
    if (status === 1) {
      let text = fatalText || output.join('\n') || 'The program stopped.';
      if (missing.length > 0) text = missingWords() + '\n\nThe program stopped: ' + text.split('\n')[0];
      showBox(text, 'Reload', () => location.reload());
    } else if (status === 2) {
      // The address asked for something the page refuses, as the program's command line would.
      showBox(asQuery(output.join('\n')) + '\n\nChange the address and load the page again.', 'Reload',
        () => location.reload());
    } else if (page.presents === presentsBefore) {
      // Nothing was played (?help, ?version): what the program said is all there is.
      showBox(output.join('\n'), 'Reload', () => location.reload());
    } else {
      const said = output.join('\n');
      showBox((said ? said + '\n\n' : '') + 'The game is over.', 'Play again', play);
    }
  }

  async function fetchPicture(name) {
    try {
      const response = await fetch(name);
      if (response.ok) return new Uint8Array(await response.arrayBuffer());
      missing.push({name, why: 'HTTP ' + response.status});
    } catch (error) {
      missing.push({name, why: error.message});
    }
    return null;
  }

  async function load() {
    fit();
    missing = [];
    const pictures = Promise.all(PictureFiles.map(fetchPicture));
    program = await Snorvels({
      page,
      print: (line) => {
        output.push(line);
        console.log(line);
      },
      printErr: (line) => {
        output.push(line);
        console.error(line);
      },
    });
    (await pictures).forEach((bytes, i) => {
      if (bytes) program.FS.writeFile(PictureFiles[i], bytes);
    });
    canvas.focus();
    lookSoon();
    play();
  }

  load().catch((error) => {
    const text = location.protocol === 'file:'
      ? 'This browser does not let a page opened from a file load the game (' + error + '). ' + servingWords()
      : 'The page could not start the game: ' + error;
    showBox(text, 'Reload', () => location.reload());
  });

  // The offline copy: where the browser allows one (https, or this computer), the service
  // worker keeps the page's files, so it opens and plays without the network after one visit.
  if ('serviceWorker' in navigator && window.isSecureContext && location.protocol !== 'file:') {
    navigator.serviceWorker.register('service_worker.js').catch((error) => {
      console.log('snorvels: no offline copy:', error.message);
    });
  }
})();
