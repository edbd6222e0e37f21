// Short sounds after a silence, in chromium and in firefox: player 1 drowns step by step on
// the flooded floor, a pause before each step (long enough for a speaker that sleeps in
// silence to fall asleep), halfway a while with the page's tab hidden behind another, and
// the last step taken in a hidden tab, whose timers the browser holds back: every drowning
// tone sounds whole and the winner's sweep follows the last one without a hole.
// Then the same page from an origin that is not secure (a name of its own for the loopback
// address: no AudioWorklet there) and with its WebAssembly sent as application/octet-stream,
// as some servers do: the game loads and the speaker sounds through its fall-back; without
// that either, the bar says that sound needs https or this computer.
'use strict';

const h = require('./harness');
const {drowningLines, checkDrowningLines, DrowningSteps, DrowningSeconds} = require('./sounds');

// A name for 127.0.0.1 that no browser counts as this computer: the page is not a secure
// context there.
const InsecureName = 'snorvels.test';
const PauseSeconds = 0.5;
const HiddenSeconds = 1.5;
const BreakSeconds = 0.05;
const SweepSeconds = 1.5;
// A drowning tone is one clock tick; the sample grid and the edges of a square wave make it
// a few milliseconds shorter or longer.
const ToneSlackSeconds = 0.006;

// A recorder on the speaker's output: an audio worklet where the page has them, else a
// script processor. From now on into window.recorded.
async function record(page) {
  await page.evaluate(async () => {
    const speaker = window.snorvelsPage.speaker;
    const context = speaker.context;
    window.recorded = [];
    window.recordRate = context.sampleRate;
    const silent = context.createGain();
    silent.gain.value = 0;
    silent.connect(context.destination);
    if (context.audioWorklet) {
      const source = `class Recorder extends AudioWorkletProcessor {
        process(inputs) { if (inputs[0][0]) this.port.postMessage(inputs[0][0].slice()); return true; } }
        registerProcessor('test-recorder', Recorder);`;
      await context.audioWorklet.addModule(URL.createObjectURL(new Blob([source], {type: 'text/javascript'})));
      const recorder = new AudioWorkletNode(context, 'test-recorder', {numberOfInputs: 1, numberOfOutputs: 1,
        channelCount: 1, channelCountMode: 'explicit'});
      recorder.port.onmessage = (event) => window.recorded.push(event.data);
      speaker.node.connect(recorder);
      recorder.connect(silent);
    } else {
      const recorder = context.createScriptProcessor(1024, 1, 1);
      recorder.onaudioprocess = (event) => window.recorded.push(event.inputBuffer.getChannelData(0).slice());
      speaker.node.connect(recorder);
      recorder.connect(silent);
      window.keepRecorder = recorder;
    }
  });
}

// The sounds of the recording since window.recordFrom: stretches whose silences are shorter
// than BreakSeconds. Found in the page: the samples cross WebDriver BiDi slowly.
async function recording(page) {
  return page.evaluate((breakSeconds) => {
    const rate = window.recordRate;
    const found = [];
    let current = null, quietSince = -1, i = 0;
    for (const chunk of window.recorded) {
      for (const sample of chunk) {
        if (i >= window.recordFrom) {
          if (Math.abs(sample) > 1e-4) {
            if (!current || (quietSince >= 0 && i - quietSince > breakSeconds * rate)) {
              current = {start: i - window.recordFrom, end: 0};
              found.push(current);
            }
            current.end = i + 1 - window.recordFrom;
            quietSince = -1;
          } else if (quietSince < 0) {
            quietSince = i;
          }
        }
        ++i;
      }
    }
    return found.map((sound) => ({...sound, rate, seconds: (sound.end - sound.start) / rate}));
  }, BreakSeconds);
}

// Into the game, down to the flooded floor: the page waits for the next step.
async function toTheWater(page) {
  await h.settle(page);
  for (const line of drowningLines.start) {
    await h.press(page, line);
    await h.settle(page);
  }
  await h.waitFor(page, () => {
    const speaker = window.snorvelsPage.speaker;
    return speaker.node && speaker.context.state === 'running';
  }, 'the speaker to run after the first keys', 10);
  await record(page);
  // The steps are judged from a silence on: the tone of the way down may still come through
  // a script processor's buffers.
  await h.waitFor(page, () => {
    const samples = [].concat(...window.recorded.map((chunk) => Array.from(chunk)));
    const quiet = window.recordRate * 0.3;
    window.recordFrom = samples.length;
    return samples.length > quiet && samples.slice(-quiet).every((sample) => Math.abs(sample) <= 1e-4);
  }, 'a silence before the first step', 10);
}

// Waits until the recording holds the sweep after the last step.
async function sweepRecorded(page) {
  await h.waitFor(page, (seconds) => window.recorded.reduce((n, c) => n + c.length, 0) - window.recordedAtLastStep >
    window.recordRate * seconds, 'the sweep recorded', 30, SweepSeconds + 0.5);
}

async function step(page, i, pause = PauseSeconds) {
  await h.sleep(pause * 1000);
  if (i === DrowningSteps - 1) {
    await page.evaluate(() => { window.recordedAtLastStep = window.recorded.reduce((n, c) => n + c.length, 0); });
  }
  await h.press(page, drowningLines.steps[i]);
  if (i < DrowningSteps - 1) await h.settle(page);
}

// Every step's tone whole, the last one running on into the sweep.
function checkDrowning(found, where) {
  const told = found.map((sound) => sound.seconds.toFixed(3) + ' at ' + (sound.start / sound.rate).toFixed(3)).join(', ');
  h.check(found.length === DrowningSteps, where + ': ' + DrowningSteps + ' sounds, one a step, the last with the ' +
    'sweep: ' + found.length + ' recorded, of ' + told + ' s');
  found.slice(0, -1).forEach((sound, i) => {
    h.check(Math.abs(sound.seconds - DrowningSeconds) <= ToneSlackSeconds, where + ': the drowning tone of step ' +
      (i + 1) + ' lasts ' + DrowningSeconds.toFixed(3) + ' s: ' + told);
  });
  const last = found[found.length - 1];
  h.check(last.seconds >= DrowningSeconds + SweepSeconds - ToneSlackSeconds, where + ': the last step\'s tone runs on into the sweep: ' +
    told);
}

h.withBrowsers(async (browser, needs) => {
  if (!browser.hasSound) {
    console.log('skipped in ' + needs.browserName + ': no pulseaudio for it to sound into');
    return;
  }
  checkDrowningLines(needs.work);
  const {url, server} = await h.serve(needs.webBuild);
  const octets = await h.serve(needs.webBuild, {'.wasm': 'application/octet-stream'});
  try {
    const page = await h.openPage(browser, url + '?seed=' + drowningLines.seed);
    await toTheWater(page);
    // Halfway the tab is hidden for a while; the last step, whose sweep the page must keep
    // queueing in time, is taken while the tab is hidden.
    let other = null;
    for (let i = 0; i < DrowningSteps; ++i) {
      if (i === 2 || i === DrowningSteps - 1) {
        other = await browser.newPage();
        await other.bringToFront();
        await h.waitFor(page, () => document.visibilityState === 'hidden', 'the tab to be hidden', 5);
        await h.sleep(HiddenSeconds * 1000);
      }
      if (i === 2) {
        await page.bringToFront();
        await h.waitFor(page, () => document.visibilityState === 'visible', 'the tab to be shown', 5);
        await other.close();
      }
      await step(page, i);
    }
    await sweepRecorded(page);
    await page.bringToFront();
    await other.close();
    checkDrowning(await recording(page), 'after silences and a hidden tab');
    h.check(page.errors.length === 0, 'no script errors: ' + page.errors.join('; '));
    await page.close();

    // The fall-back, and WebAssembly of the wrong type.
    const insecure = octets.url.replace('127.0.0.1', InsecureName);
    const fallBack = await h.openPage(browser, insecure + '?seed=' + drowningLines.seed);
    h.check(await fallBack.evaluate(() => !window.isSecureContext), 'the page at ' + insecure + ' is not secure');
    await toTheWater(fallBack);
    const how = await fallBack.evaluate(() => window.snorvelsPage.speaker.kind);
    h.check(how === 'script processor', 'the speaker plays through a script processor where there is no worklet: ' +
      how);
    // Here the steps need no pause between them.
    for (let i = 0; i < DrowningSteps; ++i) await step(fallBack, i, 2 * BreakSeconds);
    await sweepRecorded(fallBack);
    checkDrowning(await recording(fallBack), 'through the fall-back');
    h.check(fallBack.errors.length === 0, 'no script errors: ' + fallBack.errors.join('; '));
    await fallBack.close();

    // Where neither way to sound is there, the bar tells what would give one.
    const none = await h.openPage(browser, insecure + '?seed=' + drowningLines.seed, (p) => p.evaluateOnNewDocument(
      () => { delete AudioContext.prototype.createScriptProcessor; delete BaseAudioContext.prototype.createScriptProcessor; }));
    await h.settle(none);
    await h.press(none, 'ENTER');
    await h.waitFor(none, () => /https:\/\/ or on localhost/.test(document.getElementById('sound-note').textContent),
      'the bar to tell that sound needs https or localhost', 10);
    await none.close();
    console.log(needs.browserName + ': every drowning tone whole after silences and a hidden tab, and through the ' +
      'fall-back on an insecure origin with WebAssembly sent as octets');
  } finally {
    server.close();
    octets.server.close();
  }
}, {
  chromium: ['--host-resolver-rules=MAP ' + InsecureName + ' 127.0.0.1'],
  firefox: {'network.dns.localDomains': InsecureName},
});
