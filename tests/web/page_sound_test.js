// The page's speaker: no sound before a gesture, an audio context running after the first
// key, and the sweeps of a duel played from the program's tone stream without a silent
// hole. The speaker's output is recorded by an audio worklet of the test's own, fed by the
// speaker's node.
'use strict';

const h = require('./harness');
const {Seed, stages} = require('./duel');

// A silence this long ends a sound; any shorter one inside a sound is a hole.
const BreakSeconds = 0.05;
const SweepSeconds = 1.5;

const Recorder = `
class Recorder extends AudioWorkletProcessor {
  process(inputs) {
    const input = inputs[0][0];
    if (input) this.port.postMessage(input.slice());
    return true;
  }
}
registerProcessor('test-recorder', Recorder);`;

// Taps the speaker's output from now on into window.recorded.
async function record(page) {
  await page.evaluate(async (source) => {
    const speaker = window.snorvelsPage.speaker;
    const context = speaker.context;
    await context.audioWorklet.addModule(URL.createObjectURL(new Blob([source], {type: 'text/javascript'})));
    const recorder = new AudioWorkletNode(context, 'test-recorder', {numberOfInputs: 1, numberOfOutputs: 1,
      channelCount: 1, channelCountMode: 'explicit'});
    window.recorded = [];
    recorder.port.onmessage = (event) => window.recorded.push(event.data);
    const silent = context.createGain();
    silent.gain.value = 0;
    speaker.node.connect(recorder);
    recorder.connect(silent).connect(context.destination);
    window.recordRate = context.sampleRate;
  }, Recorder);
}

// The sounds of a recording (stretches whose silences are shorter than BreakSeconds), each
// with its length and its holes.
function sounds(samples, rate) {
  const found = [];
  let current = null, quietSince = -1;
  samples.forEach((sample, i) => {
    const loud = Math.abs(sample) > 1e-4;
    if (loud) {
      if (current && quietSince >= 0 && i - quietSince <= BreakSeconds * rate) current.holes.push(i - quietSince);
      if (!current || (quietSince >= 0 && i - quietSince > BreakSeconds * rate)) {
        current = {start: i, end: i, holes: []};
        found.push(current);
      }
      current.end = i + 1;
      quietSince = -1;
    } else if (quietSince < 0) {
      quietSince = i;
    }
  });
  return found;
}

h.withBrowser(async (browser, needs) => {
  const list = stages(needs.work);
  const {url, server} = await h.serve(needs.webBuild);
  try {
    const page = await h.openPage(browser, url + '?seed=' + Seed);
    await h.settle(page);
    h.check(await page.evaluate(() => window.snorvelsPage.speaker.context === null), 'no audio before a gesture');
    h.check(await page.evaluate(() => !document.getElementById('sound-note').hidden), 'the page says sound needs a key');
    const closing = list.length - 1;
    for (const stage of list.slice(1, closing)) {
      for (const line of stage.lines) {
        await h.press(page, line);
        await h.settle(page);
      }
      // Each strike's hit is a sound of its own, one tick long. Struck again as soon as the
      // page settles, on a loaded machine the silence between two hits fell just under
      // BreakSeconds now and then and passed for a hole inside one sound.
      if (stage.name.startsWith('strike')) await h.sleep(1000 * 3 * BreakSeconds);
      if (stage.name === 'story') {
        await h.waitFor(page, () => {
          const speaker = window.snorvelsPage.speaker;
          return speaker.node && speaker.context.state === 'running';
        }, 'an audio context to run after the first key', 10);
        h.check(await page.evaluate(() => document.getElementById('sound-note').hidden), 'the note goes once sound runs');
        await record(page);
      }
    }
    // The last strike: its hit, then the winner's endless sweep.
    await page.evaluate(() => { window.recordedBefore = window.recorded.length; });
    await h.press(page, list[closing].lines[0]);
    await h.waitFor(page, (seconds) => (window.recorded.length - window.recordedBefore) * 128 > window.recordRate * seconds,
      'the sweep recorded', 30, SweepSeconds + 1);
    const {chunks, rate} = await page.evaluate(() => ({chunks: window.recorded.map((c) => Array.from(c)), rate: window.recordRate}));
    const samples = [].concat(...chunks);
    const found = sounds(samples, rate);
    h.check(found.length >= 2, 'the strikes and the closing screen sound: ' + found.length + ' sounds');
    const sweep = found[found.length - 1];
    h.check((sweep.end - sweep.start) / rate >= SweepSeconds,
      'the winner sweeps on until a key: ' + (sweep.end - sweep.start) / rate + ' s');
    found.forEach((sound, i) => {
      h.check(sound.holes.length === 0, 'sound ' + (i + 1) + ' of ' + found.length + ' at ' +
        (sound.start / rate).toFixed(3) + ' s has silent holes of ' + sound.holes.slice(0, 10).join(', ') + ' samples');
    });
    // Sound follows the program's tones: the winner's sweep rises through ten tones, from
    // long half waves (100 Hz) to short ones (1000 Hz).
    const halfWaves = [];
    let run = 1;
    for (let i = sweep.start + 1; i < sweep.start + rate * 0.2; ++i) {
      if ((samples[i] > 0) === (samples[i - 1] > 0)) {
        ++run;
      } else {
        halfWaves.push(run);
        run = 1;
      }
    }
    h.check(Math.max(...halfWaves) >= 100 && Math.min(...halfWaves) <= 30, 'the sweep runs from 100 to 1000 Hz: ' +
      JSON.stringify(halfWaves.slice(0, 40)));
    h.check(page.errors.length === 0, 'no script errors: ' + page.errors.join('; '));
    console.log(found.length + ' sounds recorded, the last ' + ((sweep.end - sweep.start) / rate).toFixed(2) +
      ' s of sweep, no silent hole in any');
  } finally {
    server.close();
  }
});
