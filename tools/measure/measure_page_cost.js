// What the page costs the whole browser, in chromium and in firefox-esr, headless with
// software compositing (as the tests run them), on the loopback address:
//
//   node tools/measure/measure_page_cost.js [WEB_BUILD [SNORVELS]]   (default build-web and
//                                         build/snorvels beside tools/; runs from any folder)
//
// Every process of the browser counts (its main process, renderers or content processes,
// GPU, audio and network services, utilities), from /proc/PID/stat: the CPU time each has
// spent, its threads' together, over windows of WindowSeconds; a process that ends inside a
// window takes its share with it. In the same run a blank tab stands for the browser's own
// cost, and the page's figures are given beyond it. The page is measured waiting on its
// title screen, waiting in a game once its sound has started, and with both players
// holding a key (auto-repeat at 30 presses a second each) in a building whose passages are
// all open, each turning round every second press, so that every press walks (a run further
// would meet a trap that holds the player). Medians of
// Windows windows.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');

const root = path.join(__dirname, '..', '..');
if (process.argv[2]) process.env.SNORVELS_WEB_BUILD = path.resolve(process.argv[2]);
if (process.argv[3]) process.env.SNORVELS_BINARY = path.resolve(process.argv[3]);
process.env.SNORVELS_WEB_BUILD = process.env.SNORVELS_WEB_BUILD || path.join(root, 'build-web');
process.env.SNORVELS_BINARY = process.env.SNORVELS_BINARY || path.join(root, 'build', 'snorvels');

const h = require(path.join(root, 'tests', 'web', 'harness'));

const Windows = 5;
const WindowSeconds = 5;
const RepeatMilliseconds = 33;
const Ticks = 100;  // USER_HZ, the unit of /proc/PID/stat's times on Linux

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// The browser's process and all that descend from it.
function family(pid) {
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch (error) {
      // gone meanwhile
    }
  }
  const found = [pid];
  for (let i = 0; i < found.length; ++i) {
    for (const [child, parent] of parents) if (parent === found[i]) found.push(child);
  }
  return found;
}

// CPU seconds so far of each process of the family.
function cpuTimes(pid) {
  const times = new Map();
  for (const member of family(pid)) {
    try {
      const stat = fs.readFileSync(`/proc/${member}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      times.set(member, (Number(fields[11]) + Number(fields[12])) / Ticks);
    } catch (error) {
      // gone meanwhile
    }
  }
  return times;
}

// The whole browser's share of a core over one window; `during` runs meanwhile.
async function window_(pid, during) {
  const before = cpuTimes(pid);
  const started = process.hrtime.bigint();
  await Promise.all([h.sleep(WindowSeconds * 1000), during ? during(WindowSeconds) : null]);
  const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
  const after = cpuTimes(pid);
  let seconds = 0;
  for (const [member, now] of after) seconds += now - (before.get(member) || 0);
  return (seconds / elapsed) * 100;
}

async function share(pid, during) {
  const runs = [];
  for (let i = 0; i < Windows; ++i) runs.push(await window_(pid, during));
  return median(runs);
}

// Both players hold a key, typed again as a held key repeats: player 1 east or west (D, A),
// player 2 west or east (the arrows), each turning round every TurnPresses presses, to and
// fro between rooms near where they start. The presses are made in the page, as the
// keyboard's repeat makes them: a driver's key events cost the browser more than the page.
const TurnPresses = 2;
function holdBoth(page) {
  return async (seconds) => {
    await page.evaluate((milliseconds, turn) => {
      const ways = [['KeyD', 'ArrowLeft'], ['KeyA', 'ArrowRight']];
      let press = 0;
      window.holding = setInterval(() => {
        for (const code of ways[Math.floor(press / turn) % 2]) {
          window.dispatchEvent(new KeyboardEvent('keydown', {code, key: code, repeat: press % turn !== 0}));
        }
        ++press;
      }, milliseconds);
    }, RepeatMilliseconds, TurnPresses);
    await h.sleep(seconds * 1000);
    await page.evaluate(() => clearInterval(window.holding));
  };
}

async function measure(browser, needs, url) {
  const pid = browser.process().pid;
  const blankPage = (await browser.pages())[0] || await browser.newPage();
  await blankPage.goto('about:blank');
  await h.sleep(2000);
  const blank = await share(pid);
  const page = await browser.newPage();
  await page.setViewport({width: 800, height: 560});
  await page.goto(url + '?seed=7');
  await h.settle(page);
  await h.sleep(2000);
  const title = await share(pid);
  for (const line of ['ENTER', 'ENTER', 'ENTER', '7', '1 0 0 ENTER', 'ENTER']) {
    await h.press(page, line);
    await h.settle(page);
  }
  await h.waitFor(page, () => {
    const speaker = window.snorvelsPage.speaker;
    return speaker.context && speaker.context.state === 'running';
  }, 'the sound to start', 5).catch(() => {});
  const sounding = await page.evaluate(() => {
    const speaker = window.snorvelsPage.speaker;
    return speaker.context && speaker.context.state;
  });
  await h.sleep(2000);
  const game = await share(pid);
  const presentsBefore = await page.evaluate(() => window.snorvelsPage.presents);
  const held = await share(pid, holdBoth(page));
  const presents = await page.evaluate(() => window.snorvelsPage.presents) - presentsBefore;
  const beyond = (figure) => `${figure.toFixed(2)} % of a core (${(figure - blank).toFixed(2)} % beyond the blank tab)`;
  console.log(`${needs.browserName}, medians of ${Windows} windows of ${WindowSeconds} s, the whole browser:`);
  console.log(`  a blank tab alone:                   ${blank.toFixed(2)} % of a core`);
  console.log(`  the title screen waiting:            ${beyond(title)}`);
  console.log(`  the game waiting, its sound ${String(sounding).padEnd(9)} ${beyond(game)}`);
  console.log(`  both players holding a key:          ${beyond(held)}`);
  console.log(`  (${(presents / (Windows * WindowSeconds)).toFixed(1)} frames a second shown while the keys were held)`);
  await page.close();
}

async function main() {
  // Figures from a loaded machine are not the page's own; the load is printed beside them.
  console.log(`load average ${os.loadavg().map((n) => n.toFixed(1)).join(' ')} on ${os.cpus().length} cores`);
  await h.withBrowsers(async (browser, needs) => {
    const {url, server} = await h.serve(needs.webBuild);
    try {
      await measure(browser, needs, url);
    } finally {
      server.close();
    }
  });
}

main();
