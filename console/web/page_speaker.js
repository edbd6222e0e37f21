// The speaker of a page: the program's tone stream (speaker.wasm) played through WebAudio,
// by an audio worklet on the browser's audio thread where the page may have one (https, or
// this computer), else by a script processor on the page's own thread. Any page that gets
// the program's tones uses it: the game's page, and a page that plays another computer's
// game.
//
//   const speaker = PageSpeaker.create({clock, say});
//   speaker.start();                      // at a key, a click or a tap: browsers allow sound then
//   speaker.queueTone(start, frequency, seconds, newSound);
//
// `clock()` reads the console's clock in seconds; `say(text)` tells the player why there is
// no sound (null: there is). Once started the speaker runs until the page goes: a context
// suspended in a silence takes a moment to wake (0.4 s in some browsers) and the short
// sounds that end a silence would be lost in it.
'use strict';

window.PageSpeaker = (() => {
  // The script processor's buffer: long enough that the page's thread, busy for a moment,
  // seldom misses one; the tone stream plays far enough behind the clock for it.
  const ProcessorSamples = 4096;
  // The stream is corrected only when the clocks drift apart by more than the noise of
  // reading them.
  const OffsetSlack = 0.005;
  // A clock that jumps (a new game sets it anew) is a device to learn anew.
  const JumpSeconds = 0.05;

  // The stream's module, fetched and compiled as bytes: whatever type the server sends it
  // as, and with words for what went wrong.
  function loadStream(url) {
    return fetch(url).then(async (response) => {
      if (!response.ok) throw new Error('the server did not send ' + url + ' (HTTP ' + response.status + '): ' +
        'serve the page\'s whole folder');
      const bytes = await response.arrayBuffer();
      try {
        return await WebAssembly.compile(bytes);
      } catch (error) {
        throw new Error(url + ' as the server sends it (' + (response.headers.get('Content-Type') || 'no type') +
          ') is no WebAssembly: serve the page\'s files unchanged');
      }
    }, (error) => {
      throw new Error('the page could not load ' + url + ' (' + error.message + ')');
    });
  }

  // The stream calls nothing outside itself; what its C library could call ends in an error.
  function instantiate(module) {
    const imports = {};
    for (const wanted of WebAssembly.Module.imports(module)) {
      imports[wanted.module] = imports[wanted.module] || {};
      imports[wanted.module][wanted.name] = () => {
        throw new Error('speaker: ' + wanted.name);
      };
    }
    const stream = new WebAssembly.Instance(module, imports).exports;
    stream._initialize();
    return stream;
  }

  function create({clock, say, streamUrl = 'speaker.wasm', workletUrl = 'speaker_worklet.js'}) {
    const loaded = loadStream(streamUrl);
    loaded.catch(() => {});
    const speaker = {
      context: null,
      node: null,
      kind: null,  // 'audio worklet' or 'script processor', once it plays
      problem: null,  // why it cannot play
      runningAt: 0,  // performance.now() when the context first ran
      start,
      queueTone,
    };
    let offset = 0;  // the console's clock less the wall clock's, as the worklet has it
    let stream = null;  // the script processor's own
    let early = [];  // tones queued while the speaker was starting

    // How far the console's clock is ahead of the wall clock (Date.now, which the audio
    // thread can read too). The worklet tells the stream the moment of each pull on it, as
    // an audio device's callback does.
    function wallOffset() {
      return clock() - Date.now() / 1000;
    }

    async function startWorklet(context, module) {
      await context.audioWorklet.addModule(workletUrl);
      offset = wallOffset();
      const node = new AudioWorkletNode(context, 'snorvels-speaker', {
        numberOfInputs: 0,
        outputChannelCount: [1],
        processorOptions: {module, offset},
      });
      return node;
    }

    function startProcessor(context, module) {
      stream = instantiate(module);
      stream.SpeakerStart(context.sampleRate);
      offset = wallOffset();
      const node = context.createScriptProcessor(ProcessorSamples, 1, 1);
      node.onaudioprocess = (event) => {
        const output = event.outputBuffer.getChannelData(0);
        const at = stream.SpeakerFill(output.length, clock());
        output.set(new Float32Array(stream.memory.buffer, at, output.length));
      };
      return node;
    }

    function watch(context) {
      const running = () => {
        if (context.state === 'running') {
          if (!speaker.runningAt) speaker.runningAt = performance.now();
          say(null);
        } else if (speaker.node) {
          say('The browser holds the page\'s sound: a key, a click or a tap on the page lets it play.');
        }
      };
      context.addEventListener('statechange', running);
      return running;
    }

    // At every gesture: the first makes the context, later ones wake a context the browser
    // held (some hold it until a gesture, some after a call or a lock screen).
    function start() {
      if (speaker.context) {
        if (speaker.context !== 'starting' && speaker.context.state !== 'running' && speaker.context.state !== 'closed') {
          speaker.context.resume().catch(() => {});
        }
        return;
      }
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) {
        say('This browser has no Web Audio: the game plays without sound.');
        return;
      }
      speaker.context = 'starting';
      // The gesture goes to the game first; the context is made right after, still allowed
      // by the gesture (making one costs the page's thread a long moment).
      setTimeout(() => begin(Context), 0);
    }

    function begin(Context) {
      let context;
      try {
        context = new Context({latencyHint: 'interactive'});
      } catch (error) {
        speaker.context = null;
        say('No sound: the browser gives the page no audio (' + error.message + ').');
        return;
      }
      speaker.context = context;
      const running = watch(context);
      (async () => {
        const module = await loaded;
        let node = null;
        if (context.audioWorklet && window.AudioWorkletNode) {
          try {
            node = await startWorklet(context, module);
            speaker.kind = 'audio worklet';
          } catch (error) {
            console.error('snorvels: no audio worklet, a script processor plays instead:', error);
          }
        }
        if (!node) {
          if (!context.createScriptProcessor) {
            throw new Error(window.isSecureContext ? 'this browser has neither an audio worklet nor a script processor'
              : 'sound needs the page on https:// or on localhost (this is ' + location.origin + ')');
          }
          node = startProcessor(context, module);
          speaker.kind = 'script processor';
        }
        node.connect(context.destination);
        speaker.node = node;
        for (const tone of early) {
          if (tone[0] + tone[2] > clock()) queueTone(...tone);
        }
        early = [];
        running();
      })().catch((error) => {
        console.error('snorvels: no sound:', error);
        speaker.problem = error.message;
        early = [];
        say('No sound: ' + error.message + '.');
      });
    }

    function queueTone(start, frequency, seconds, newSound) {
      if (!speaker.node) {
        // Starting: a tone of the gesture that started it still sounds.
        if (speaker.context && !speaker.problem) early.push([start, frequency, seconds, newSound]);
        return;
      }
      const measured = wallOffset();
      if (stream) {
        if (Math.abs(measured - offset) > JumpSeconds) stream.SpeakerStart(speaker.context.sampleRate);
        offset = measured;
        stream.SpeakerAdd(start, seconds, frequency, newSound ? 1 : 0);
        return;
      }
      const message = {tone: [start, seconds, frequency, newSound]};
      // The two clocks drift apart slowly (the wall clock follows the network's time).
      if (Math.abs(measured - offset) > OffsetSlack) {
        offset = measured;
        message.offset = measured;
      }
      speaker.node.port.postMessage(message);
    }

    return speaker;
  }

  return {create};
})();
