// What the browser page costs and how quickly it answers, in Debian's chromium, headless,
// on the loopback address:
//
//   node tools/measure/measure_page.js [WEB_BUILD [SNORVELS]]   (default build-web and build/snorvels
//                                                       beside tools/; runs from any folder)
//
// Prints medians of: page load to the first frame (with the browser's cache empty, and
// warm); the renderer process's share of a core and its wake-ups per second (all threads,
// and its main thread) while the title waits, and in a game with a key held (auto-repeat
// at 30 presses a second); key to changed canvas; the
// sizes of the page's files, plain and gzip; the first key to a running audio context, and
// a key that sounds a tone to the tone's first sample (the context having slept in the
// silence before). The duel behind the tone comes from the native program (SNORVELS).
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const root = path.join(__dirname, '..', '..');
if (process.argv[2]) process.env.SNORVELS_WEB_BUILD = path.resolve(process.argv[2]);
if (process.argv[3]) process.env.SNORVELS_BINARY = path.resolve(process.argv[3]);
process.env.SNORVELS_WEB_BUILD = process.env.SNORVELS_WEB_BUILD || path.join(root, 'build-web');
process.env.SNORVELS_BINARY = process.env.SNORVELS_BINARY || path.join(root, 'build', 'snorvels');

const h = require(path.join(root, 'tests', 'web', 'harness'));
const {Seed, stages} = require(path.join(root, 'tests', 'web', 'duel'));

const Loads = 9;
const Windows = 3;
const WindowSeconds = 5;
// An even number, so the option it switches ends as it was.
const Presses = 20;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// ---- processes: the renderers of the browser, their threads' CPU and wake-ups ----
function childrenOf(pid) {
  const found = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (parent === pid) found.push(Number(entry), ...childrenOf(Number(entry)));
    } catch (error) {
      // gone meanwhile
    }
  }
  return found;
}

function renderers(browser) {
  return childrenOf(browser.process().pid).filter((pid) => {
    try {
      return fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer');
    } catch (error) {
      return false;
    }
  });
}

// Per thread: nanoseconds on a CPU and context switches so far.
function threads(pid) {
  const result = new Map();
  for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
    try {
      const ns = Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]);
      const status = fs.readFileSync(`/proc/${pid}/task/${tid}/status`, 'utf8');
      const switches = [...status.matchAll(/ctxt_switches:\s+(\d+)/g)].reduce((n, m) => n + Number(m[1]), 0);
      result.set(Number(tid), {ns, switches});
    } catch (error) {
      // ended meanwhile
    }
  }
  return result;
}

// The renderer's share of a core and wake-ups per second over `seconds`, in total and on
// its main thread; `during` runs meanwhile.
async function measureRenderer(pid, seconds, during) {
  const before = threads(pid);
  const started = process.hrtime.bigint();
  await Promise.all([h.sleep(seconds * 1000), during ? during(seconds) : null]);
  const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
  const after = threads(pid);
  let ns = 0, switches = 0;
  for (const [tid, now] of after) {
    const then = before.get(tid) || {ns: 0, switches: 0};
    ns += now.ns - then.ns;
    switches += now.switches - then.switches;
  }
  const main = after.get(pid), mainBefore = before.get(pid);
  return {
    cpu: (ns / 1e9 / elapsed) * 100,
    wakeups: switches / elapsed,
    mainCpu: ((main.ns - mainBefore.ns) / 1e9 / elapsed) * 100,
    mainWakeups: (main.switches - mainBefore.switches) / elapsed,
  };
}

async function medianOfWindows(pid, during) {
  const runs = [];
  for (let i = 0; i < Windows; ++i) runs.push(await measureRenderer(pid, WindowSeconds, during));
  const pick = (key) => median(runs.map((run) => run[key]));
  return {cpu: pick('cpu'), wakeups: pick('wakeups'), mainCpu: pick('mainCpu'), mainWakeups: pick('mainWakeups')};
}

function cost(name, figures) {
  return `${name}: ${figures.cpu.toFixed(2)} % of a core, ${figures.wakeups.toFixed(1)} wake-ups/s ` +
    `(main thread ${figures.mainCpu.toFixed(2)} %, ${figures.mainWakeups.toFixed(1)} wake-ups/s)`;
}

// ---- the page ----
async function firstFrame(browser, url, cached) {
  const page = await browser.newPage();
  await page.setCacheEnabled(cached);
  await page.goto(url);
  await h.waitFor(page, () => window.snorvelsPage && window.snorvelsPage.firstFrameAt() > 0, 'the first frame');
  const ms = await page.evaluate(() => window.snorvelsPage.firstFrameAt());
  await page.close();
  return ms;
}

function cpuNanoseconds(pid) {
  let ns = 0;
  for (const thread of threads(pid).values()) ns += thread.ns;
  return ns;
}

// The page's renderer: chromium keeps a spare renderer besides, and those of closed pages
// linger a moment; the page's own is the one that works most while the page's script is
// kept busy for a moment.
async function pageAndRenderer(browser, url) {
  for (const open of await browser.pages()) await open.close();
  // The renderers of the closed pages work at their end for a while: they are let go first.
  for (let i = 0; i < 50 && renderers(browser).length > 1; ++i) await h.sleep(100);
  const page = await h.openPage(browser, url);
  await h.settle(page);
  await h.sleep(500);
  const pids = renderers(browser);
  const before = new Map(pids.map((pid) => [pid, cpuNanoseconds(pid)]));
  await page.evaluate(() => {
    for (const start = performance.now(); performance.now() - start < 300;) {
      // busy
    }
  });
  const worked = pids.map((pid) => [pid, cpuNanoseconds(pid) - before.get(pid)]).sort((a, b) => b[1] - a[1]);
  if (worked.length === 0 || worked[0][1] < 5e7) throw new Error('the page\'s renderer is not to be found');
  await h.settle(page);
  return {page, pid: worked[0][0]};
}

// The moment of each keydown, as the page has it.
async function watchKeys(page) {
  await page.evaluate(() => {
    window.keyTimes = [];
    window.addEventListener('keydown', () => window.keyTimes.push(performance.now()), true);
  });
}

async function keyToCanvas(page) {
  const delays = [];
  for (let i = 0; i < Presses; ++i) {
    const presents = await page.evaluate(() => window.snorvelsPage.presents);
    await page.keyboard.press('Digit4');  // the options screen: random items on and off
    await h.waitFor(page, (n) => window.snorvelsPage.presents > n, 'the changed canvas', 5, presents);
    delays.push(await page.evaluate(() => window.snorvelsPage.presentedAt - window.keyTimes[window.keyTimes.length - 1]));
    await h.settle(page);
  }
  return median(delays);
}

const Recorder = `
class Recorder extends AudioWorkletProcessor {
  constructor() { super(); this.armed = false; this.port.onmessage = () => { this.armed = true; }; }
  process(inputs) {
    const input = inputs[0][0];
    if (this.armed && input && input.some((s) => Math.abs(s) > 1e-4)) {
      this.armed = false;
      this.port.postMessage(currentTime);
    }
    return true;
  }
}
registerProcessor('measure-recorder', Recorder);`;

async function armRecorder(page) {
  await page.evaluate(async (source) => {
    const speaker = window.snorvelsPage.speaker;
    const context = speaker.context;
    await context.audioWorklet.addModule(URL.createObjectURL(new Blob([source], {type: 'text/javascript'})));
    const recorder = new AudioWorkletNode(context, 'measure-recorder', {numberOfInputs: 1, numberOfOutputs: 1});
    recorder.port.onmessage = () => { window.toneHeardAt = performance.now(); };
    const silent = context.createGain();
    silent.gain.value = 0;
    speaker.node.connect(recorder);
    recorder.connect(silent).connect(context.destination);
    window.armRecorder = () => {
      window.toneHeardAt = 0;
      recorder.port.postMessage('arm');
    };
  }, Recorder);
}

async function main() {
  // Figures from a loaded machine are not the page's own; the load is printed beside them.
  console.log(`load average ${require('os').loadavg().map((n) => n.toFixed(1)).join(' ')} on ` +
    `${require('os').cpus().length} cores`);
  await h.withBrowser(async (browser, work) => {
    const {url, server} = await h.serve(work.webBuild);
    try {
      const page0 = `${url}?seed=${Seed}`;
      const cold = [], warm = [];
      for (let i = 0; i < Loads; ++i) cold.push(await firstFrame(browser, page0, false));
      for (let i = 0; i < Loads; ++i) warm.push(await firstFrame(browser, page0, true));
      console.log(`page load to first frame (median of ${Loads}): ${median(cold).toFixed(1)} ms with an empty ` +
        `cache, ${median(warm).toFixed(1)} ms warm`);

      const {page, pid} = await pageAndRenderer(browser, page0);
      console.log(cost('the title screen waiting', await medianOfWindows(pid)));

      await watchKeys(page);
      const list = stages(work.work);
      const firstKeyAt = Date.now();
      await h.press(page, 'ENTER');
      await h.waitFor(page, () => {
        const speaker = window.snorvelsPage.speaker;
        return speaker.node && speaker.context.state === 'running';
      }, 'the audio context');
      const contextMs = await page.evaluate(() => window.snorvelsPage.speaker.contextRunningAt - window.keyTimes[0]);
      console.log(`first key to a running audio context: ${Number.isFinite(contextMs) ? contextMs.toFixed(1) :
        (Date.now() - firstKeyAt).toFixed(0) + ' (at most)'} ms`);
      await h.settle(page);
      for (const line of ['ENTER', 'ENTER']) {
        await h.press(page, line);
        await h.settle(page);
      }
      console.log(`key to changed canvas on the options screen (median of ${Presses}): ` +
        `${(await keyToCanvas(page)).toFixed(1)} ms`);
      // Back to the duel's options, then into the game.
      for (const stage of list.slice(4)) {
        if (stage.name === 'first moves') break;
        for (const line of stage.lines) {
          await h.press(page, line);
          await h.settle(page);
        }
      }
      console.log(cost('the game waiting', await medianOfWindows(pid)));
      const holdKey = async (seconds) => {
        const until = Date.now() + seconds * 1000;
        await page.keyboard.down('KeyS');
        while (Date.now() < until) {
          await h.sleep(33);
          await page.keyboard.down('KeyS');  // puppeteer marks these as the key's repeats
        }
        await page.keyboard.up('KeyS');
      };
      const presentsBefore = await page.evaluate(() => window.snorvelsPage.presents);
      console.log(cost('the game with a key held', await medianOfWindows(pid, holdKey)));
      const presents = await page.evaluate(() => window.snorvelsPage.presents) - presentsBefore;
      console.log(`  (${(presents / (Windows * WindowSeconds)).toFixed(1)} frames a second shown meanwhile)`);

      // The duel to its first strike; the strike's hit sounds a sweep after a long silence.
      const strike = list.findIndex((stage) => stage.name.startsWith('strike') || stage.name === 'closing');
      for (const stage of list.slice(list.findIndex((s) => s.name === 'first moves'), strike)) {
        for (const line of stage.lines) {
          await h.press(page, line);
          await h.settle(page);
        }
      }
      await armRecorder(page);
      await h.sleep(1000);  // the context sleeps in the silence
      const suspended = await page.evaluate(() => window.snorvelsPage.speaker.context.state);
      await page.evaluate(() => window.armRecorder());
      await h.press(page, list[strike].lines[0]);
      await h.waitFor(page, () => window.toneHeardAt > 0, 'the hit\'s sweep', 10);
      const toneMs = await page.evaluate(() => window.toneHeardAt - window.keyTimes[window.keyTimes.length - 1]);
      const latency = await page.evaluate(() => window.snorvelsPage.speaker.context.outputLatency || 0);
      console.log(`key to the first sample of its tone (the context ${suspended} before): ${toneMs.toFixed(1)} ms ` +
        `(the strike's keys included; the output adds ${(latency * 1000).toFixed(0)} ms)`);
    } finally {
      server.close();
    }

    const rows = [];
    let plain = 0, packed = 0;
    for (const [name, files] of [
      ['snorvels.wasm', ['snorvels.wasm']], ['snorvels.js', ['snorvels.js']],
      ['picture files', h.PictureFiles], ['page (index.html, page.js)', ['index.html', 'page.js']],
      ['speaker (speaker.wasm, speaker_worklet.js)', ['speaker.wasm', 'speaker_worklet.js']],
    ]) {
      let size = 0, gzip = 0;
      for (const file of files) {
        const bytes = fs.readFileSync(path.join(work.webBuild, file));
        size += bytes.length;
        gzip += zlib.gzipSync(bytes, {level: 9}).length;
      }
      plain += size;
      packed += gzip;
      rows.push(`  ${name.padEnd(44)} ${String(size).padStart(8)} bytes, ${String(gzip).padStart(8)} gzip`);
    }
    console.log('sizes:\n' + rows.join('\n'));
    console.log(`  ${'all together'.padEnd(44)} ${String(plain).padStart(8)} bytes, ${String(packed).padStart(8)} gzip`);
  });
}

main();
