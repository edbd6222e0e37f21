// The page around the game: the canvas and its fit, the keyboard, the gamepads, the speaker
// and the boxes over the page. The program (snorvels.js and .wasm, built by emscripten)
// calls in through Module.page (see web_backend.cpp) and rests, while it waits, on the
// promise of page.rest, which the next event or the due moment resolves: nothing runs
// while nothing is due.
'use strict';

(() => {
  const Width = 640;
  const Height = 480;
  const PictureFiles = ['PLAATJES.ZV', 'PLAATJE2.ZV', 'POP1.ZV', 'POP2.ZV', 'CHARSET.ZV'];
  // The kinds of events, as web_backend.cpp numbers them.
  const KeyPress = 1, PadCame = 2, PadWent = 3, PadButtonMoved = 4, PadStickMoved = 5;
  // The buttons of the Gamepad API's standard layout the game reads, and its left stick.
  const PadButtons = 16;
  const Rumble = {strongMagnitude: 0.5, weakMagnitude: 0.5};
  const OffsetSlack = 0.005;

  const canvas = document.getElementById('screen');
  const picture = canvas.getContext('2d', {alpha: false});
  const image = picture.createImageData(Width, Height);
  const bar = document.getElementById('bar');
  const soundNote = document.getElementById('sound-note');
  const fullScreenButton = document.getElementById('full-screen');
  const box = document.getElementById('box');
  const boxText = document.getElementById('box-text');
  const boxButton = document.getElementById('box-button');

  // ---- the picture: whole steps of device pixels, centred, re-fitted on every resize. In
  // less room than one step it is shrunk to fit, for a picture cut off is worse than a
  // blurred one. ----
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const barHeight = document.fullscreenElement ? 0 : bar.offsetHeight;
    const room = {width: window.innerWidth * ratio, height: (window.innerHeight - barHeight) * ratio};
    const fits = Math.min(room.width / Width, room.height / Height);
    const scale = fits >= 1 ? Math.floor(fits) : Math.max(fits, 0.1);
    canvas.style.width = (Width * scale) / ratio + 'px';
    canvas.style.height = (Height * scale) / ratio + 'px';
    document.body.classList.toggle('full-screen', Boolean(document.fullscreenElement));
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);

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
  let timer = 0;

  function push(event) {
    events.push(event);
    if (!wakeUp) return;
    const resolve = wakeUp;
    wakeUp = null;
    clearTimeout(timer);
    resolve();
  }

  // ---- the keyboard, by physical place (KeyboardEvent.code) ----
  function boxOpen() {
    return !box.hidden;
  }

  window.addEventListener('keydown', (event) => {
    startSound();
    if (boxOpen()) return;  // the box's button takes the keys
    if (event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
      event.preventDefault();
      if (!event.repeat) switchFullScreen();
      return;
    }
    // The browser's own shortcuts stay the browser's.
    if (event.ctrlKey || event.metaKey) return;
    // The game's keys (Tab, Backspace, the arrows, PgUp ...) would move the page or its
    // focus; the function keys stay the browser's too (F5 reloads), though the game sees them.
    if (!/^F\d+$/.test(event.code)) event.preventDefault();
    push({
      kind: KeyPress,
      numbers: [event.shiftKey, event.getModifierState('CapsLock'), event.getModifierState('NumLock'), 0],
      code: event.code,
    });
  });
  window.addEventListener('pointerdown', () => startSound());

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

  // ---- the speaker: an audio worklet pulling the program's tone stream ----
  // Browsers let a page sound only after a key or a click on it. The context is made once,
  // at the first of them, and kept (making one costs the main thread a long moment); while
  // the stream is silent it is suspended, so the audio thread sleeps.
  const speaker = {
    context: null,
    node: null,
    module: null,
    suspended: false,
    sequence: 0,
    offset: 0,  // the console's clock less the context's, as the worklet has it
    clockStart: 0,  // the console's clock at performance.now() 0, told by the program
    contextRunningAt: 0,  // when the context first ran
  };
  const speakerModule = WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(fetch('speaker.wasm'))
    : fetch('speaker.wasm').then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes));
  speakerModule.catch(() => {});

  function startSound() {
    if (speaker.context || !window.AudioContext) return;
    // The key goes to the game first; the context is made right after, still allowed by
    // the gesture the page has had.
    speaker.context = 'starting';
    setTimeout(async () => {
      try {
        const context = new AudioContext({latencyHint: 'interactive'});
        speaker.context = context;
        const [module] = await Promise.all([speakerModule, context.audioWorklet.addModule('speaker_worklet.js')]);
        speaker.node = new AudioWorkletNode(context, 'snorvels-speaker', {
          numberOfInputs: 0,
          outputChannelCount: [1],
          processorOptions: {module, offset: (speaker.offset = offset())},
        });
        speaker.node.port.onmessage = (event) => {
          // Silent since the last tone sent: the device may sleep.
          if (event.data.silent === speaker.sequence && !speaker.suspended) {
            speaker.suspended = true;
            context.suspend();
          }
        };
        speaker.node.connect(context.destination);
        const running = () => {
          if (context.state === 'running' && !speaker.contextRunningAt) speaker.contextRunningAt = performance.now();
        };
        context.addEventListener('statechange', running);
        running();
        soundNote.hidden = true;
      } catch (error) {
        console.error('snorvels: no sound:', error);
        soundNote.textContent = 'This browser gives the page no sound.';
      }
    }, 0);
  }

  // How far the console's clock is ahead of the wall clock (Date.now, which the audio
  // thread can read too). The worklet tells the stream the moment of each pull on it, as an
  // audio device's callback does: pulls come in bursts, ahead of the samples' own time,
  // and the stream learns the device's pace from when they come.
  function offset() {
    return speaker.clockStart + performance.now() / 1000 - Date.now() / 1000;
  }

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
    present(rgba) {
      image.data.set(rgba);
      picture.putImageData(image, 0, 0);
      page.presentedAt = performance.now();
      page.presents += 1;
      if (!firstFrameAt) firstFrameAt = page.presentedAt;
    },
    setClock(clockAtZero) {
      speaker.clockStart = clockAtZero;
    },
    queueTone(start, frequency, seconds, newSound) {
      if (!speaker.node) return;  // no sound before the first key or click
      const message = {tone: [start, seconds, frequency, newSound], sequence: ++speaker.sequence};
      // The two clocks drift apart slowly (the wall clock follows the network's time); the
      // worklet's is corrected only when it is off by more than the noise of reading them.
      const measured = offset();
      if (speaker.suspended || Math.abs(measured - speaker.offset) > OffsetSlack) {
        speaker.offset = measured;
        message.offset = measured;
      }
      if (speaker.suspended) {
        speaker.suspended = false;
        message.restart = true;
        speaker.context.resume();
      }
      speaker.node.port.postMessage(message);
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
    // left to take, since when; the last frame shown; the speaker.
    restingForKey: false,
    restStartedAt: 0,
    presentedAt: 0,
    presents: 0,
    pendingEvents: () => events.length,
    speaker,
    firstFrameAt: () => firstFrameAt,
  };
  window.snorvelsPage = page;

  let program = null;
  let missing = [];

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
    if (status === 1) {
      let text = fatalText || output.join('\n') || 'The program stopped.';
      if (missing.length > 0) text = 'The page could not load ' + missing.join(', ') + '.\n\n' + text;
      showBox(text, 'Reload', () => location.reload());
    } else if (status === 2) {
      // The address asked for something the program refuses, as its command line would.
      showBox(output.join('\n') + '\n\nChange the address and load the page again.', 'Reload', () => location.reload());
    } else if (page.presents === presentsBefore) {
      // Nothing was played (?help, ?version): what the program said is all there is.
      showBox(output.join('\n'), 'Reload', () => location.reload());
    } else {
      const said = output.join('\n');
      showBox((said ? said + '\n\n' : '') + 'The game is over.', 'Play again', play);
    }
  }

  async function load() {
    fit();
    const pictures = PictureFiles.map((name) =>
      fetch(name).then((response) => (response.ok ? response.arrayBuffer() : null), () => null));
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
    const files = await Promise.all(pictures);
    missing = [];
    files.forEach((bytes, i) => {
      if (bytes) {
        program.FS.writeFile(PictureFiles[i], new Uint8Array(bytes));
      } else {
        missing.push(PictureFiles[i]);
      }
    });
    canvas.focus();
    lookSoon();
    play();
  }

  load().catch((error) => showBox('The page could not start the game: ' + error, 'Reload', () => location.reload()));
})();
