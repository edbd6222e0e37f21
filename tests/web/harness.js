// What the page's tests share: Debian's chromium (DevTools protocol) and firefox-esr
// (WebDriver BiDi), headless, driven through puppeteer-core; the page served from a folder on
// the loopback address; script key tokens as key presses; the canvas read back as colour
// numbers; the native headless program's shots beside it.
//
// Settings: SNORVELS_CHROMIUM (else chromium on PATH), SNORVELS_FIREFOX (else firefox-esr or
// firefox on PATH), SNORVELS_WEB_BUILD (the page's folder), SNORVELS_BINARY (the native
// program). A test exits 77, which CTest counts as skipped, when puppeteer-core or the page
// is missing, or every browser it plays in; a test for both browsers plays in the one there is.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {servePage} = require('../../tools/setup/serve_page');

const Skipped = 77;
const Width = 640;
const Height = 480;
const Palette = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];
const PictureFiles = ['PLAATJES.ZV', 'PLAATJE2.ZV', 'POP1.ZV', 'POP2.ZV', 'CHARSET.ZV'];

function skip(reason) {
  console.log('skipped: ' + reason);
  process.exit(Skipped);
}

function fail(message) {
  console.error('FAILED: ' + message);
  process.exitCode = 1;
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

function onPath(name) {
  for (const folder of (process.env.PATH || '').split(':')) {
    const candidate = path.join(folder || '.', name);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch (error) {
      // not here
    }
  }
  return null;
}

// What every test needs, or the reason it is skipped.
function browserPath(name) {
  const found = name === 'firefox'
    ? process.env.SNORVELS_FIREFOX || onPath('firefox-esr') || onPath('firefox')
    : process.env.SNORVELS_CHROMIUM || onPath('chromium');
  return found && fs.existsSync(found) ? found : null;
}

const BrowserHints = {
  chromium: 'no chromium (set SNORVELS_CHROMIUM or put chromium on PATH)',
  firefox: 'no firefox-esr (set SNORVELS_FIREFOX or put firefox-esr on PATH)',
};

function requirements(browserNames = ['chromium']) {
  const browsers = browserNames.filter((name) => browserPath(name));
  if (browsers.length === 0) skip(browserNames.map((name) => BrowserHints[name]).join('; '));
  for (const name of browserNames) {
    if (!browsers.includes(name)) console.log('skipped in ' + name + ': ' + BrowserHints[name]);
  }
  const chromium = browserPath('chromium');
  let puppeteer;
  try {
    puppeteer = require('puppeteer-core');
  } catch (error) {
    const failed = path.join(__dirname, 'npm-failed.txt');
    if (fs.existsSync(failed)) skip('no puppeteer-core: ' + fs.readFileSync(failed, 'utf8').trim().replace(/\n/g, ' '));
    skip('no puppeteer-core (npm ci in tests/web)');
  }
  const webBuild = process.env.SNORVELS_WEB_BUILD || path.join(__dirname, '..', '..', 'build-web');
  for (const file of ['index.html', 'snorvels.js', 'snorvels.wasm', 'speaker.wasm', ...PictureFiles]) {
    if (!fs.existsSync(path.join(webBuild, file))) skip('no page built in ' + webBuild + ' (make web)');
  }
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'snorvels-web-'));
  process.on('exit', () => fs.rmSync(work, {recursive: true, force: true}));
  return {browsers, chromium, puppeteer, webBuild, work};
}

// The page on 127.0.0.1 at a free port, as a static web host serves it; `types` overrides
// the types of file name extensions.
function serve(folder, types) {
  return servePage(folder, 0, types);
}

// Headless firefox sounds only into a sound server: a PulseAudio server of the test's own,
// with a null sink, its socket and runtime folder in the test's folder; null without one.
async function startPulse(work) {
  if (!onPath('pulseaudio') || !onPath('pactl')) return null;
  const folder = fs.mkdtempSync(path.join(work, 'pulse-'));
  fs.mkdirSync(path.join(folder, 'run'), {mode: 0o700});
  fs.mkdirSync(path.join(folder, 'home'), {mode: 0o700});
  const socket = path.join(folder, 'run', 'native');
  const env = {...process.env, XDG_RUNTIME_DIR: path.join(folder, 'run'), HOME: path.join(folder, 'home'),
    PULSE_SERVER: 'unix:' + socket};
  const server = childProcess.spawn('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no',
    '-L', 'module-native-protocol-unix socket=' + socket + ' auth-anonymous=1',
    '-L', 'module-null-sink sink_name=page rate=48000 channels=2'], {env, stdio: 'ignore'});
  process.on('exit', () => server.kill());
  for (let i = 0; i < 100; ++i) {
    if (childProcess.spawnSync('pactl', ['info'], {env, stdio: 'ignore'}).status === 0) {
      return {env: {PULSE_SERVER: env.PULSE_SERVER, XDG_RUNTIME_DIR: env.XDG_RUNTIME_DIR}, stop: () => server.kill()};
    }
    await sleep(50);
  }
  server.kill();
  return null;
}

// Debian's chromium or firefox-esr, headless, with a profile of its own in the test's folder.
// Chromium's sandbox cannot start as root; only then is it turned off. `extra`: chromium's
// flags ({chromium: [...]}) and firefox's preferences ({firefox: {...}}).
async function launch(needs, extra = {}, name = 'chromium') {
  const userDataDir = fs.mkdtempSync(path.join(needs.work, 'profile-'));
  if (name === 'firefox') {
    const pulse = await startPulse(needs.work);
    const browser = await needs.puppeteer.launch({
      browser: 'firefox',
      executablePath: browserPath('firefox'),
      headless: true,
      userDataDir,
      env: {...process.env, ...(pulse ? pulse.env : {})},
      extraPrefsFirefox: {'browser.shell.checkDefaultBrowser': false, ...(extra.firefox || {})},
    });
    browser.hasSound = Boolean(pulse);
    if (pulse) browser.on('disconnected', pulse.stop);
    return browser;
  }
  const args = [...(Array.isArray(extra) ? extra : extra.chromium || []),
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await needs.puppeteer.launch({
    executablePath: browserPath('chromium'),
    headless: true,
    userDataDir,
    args,
  });
  browser.hasSound = true;
  return browser;
}

async function openPage(browser, url, before) {
  const page = await browser.newPage();
  await page.setViewport({width: 800, height: 560});
  const errors = [];
  page.errors = errors;
  page.on('pageerror', (error) => errors.push(error.message));
  if (before) await before(page);
  await page.goto(url);
  page.errors = errors;
  return page;
}

function sleep(milliseconds) {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}

// Waits until `condition` (a function run in the page) holds, for up to `seconds`.
async function waitFor(page, condition, what, seconds = 20, ...args) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    if (await page.evaluate(condition, ...args)) return;
    if (Date.now() > until) {
      const errors = page.errors && page.errors.length > 0 ? ' (script errors: ' + page.errors.join('; ') + ')' : '';
      throw new Error('timed out waiting for ' + what + errors);
    }
    await sleep(10);
  }
}

// The program has taken every key and rests at a key poll, with its last frame shown: the
// point at which a headless script goes on with its next line.
async function settle(page) {
  await waitFor(page, () => {
    const p = window.snorvelsPage;
    const now = performance.now();
    return p && p.presents > 0 && p.restingForKey && p.pendingEvents() === 0 &&
      now - p.restStartedAt > 50 && now - p.presentedAt > 50;
  }, 'the program to wait for a key');
}

const NamedKeys = {
  ENTER: 'Enter', ESC: 'Escape', TAB: 'Tab', SPACE: 'Space', BACKSPACE: 'Backspace',
  UP: 'ArrowUp', DOWN: 'ArrowDown', LEFT: 'ArrowLeft', RIGHT: 'ArrowRight', PGUP: 'PageUp',
  PGDN: 'PageDown', INS: 'Insert', DEL: 'Delete', HOME: 'Home', END: 'End', '`': 'Backquote',
  '.': 'Period', ',': 'Comma', '-': 'Minus',
};

// A key script's token as the key press of a US keyboard (code, and Shift for capitals).
function keyOf(token) {
  if (NamedKeys[token]) return {code: NamedKeys[token], shift: false};
  if (/^[a-z]$/.test(token)) return {code: 'Key' + token.toUpperCase(), shift: false};
  if (/^[A-Z]$/.test(token)) return {code: 'Key' + token, shift: true};
  if (/^[0-9]$/.test(token)) return {code: 'Digit' + token, shift: false};
  throw new Error('no key for the token ' + token);
}

// Presses the keys of one script line, one after the other.
async function press(page, line) {
  for (const token of line.split(/\s+/).filter(Boolean)) {
    const key = keyOf(token);
    if (key.shift) await page.keyboard.down('ShiftLeft');
    await page.keyboard.press(key.code);
    if (key.shift) await page.keyboard.up('ShiftLeft');
  }
}

// The canvas as 640 x 480 colour numbers (-1 for a pixel of no palette colour). The page
// turns its pixels into one hex digit each: a long array crosses WebDriver BiDi slowly.
async function canvasColours(page) {
  const digits = await page.evaluate((palette) => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const number = new Map(palette.map((rgb, i) => [rgb, i.toString(16)]));
    const out = new Array(data.length / 4);
    for (let i = 0; i < out.length; ++i) {
      out[i] = number.get((data[4 * i] << 16) | (data[4 * i + 1] << 8) | data[4 * i + 2]) || '?';
    }
    return out.join('');
  }, Palette);
  check(digits.length === Width * Height, 'the canvas is 640 x 480');
  const colours = new Int8Array(Width * Height);
  for (let i = 0; i < Width * Height; ++i) colours[i] = digits[i] === '?' ? -1 : parseInt(digits[i], 16);
  return colours;
}

// The colour numbers of an indexed 8-bit PNG of the headless program's shots.
function pngColours(file) {
  const bytes = fs.readFileSync(file);
  let at = 8;
  const data = [];
  let width = 0, height = 0, depth = 0, type = 0;
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const kind = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      type = body[9];
    } else if (kind === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  check(width === Width && height === Height && depth === 8 && type === 3, file + ' is a 640 x 480 indexed PNG');
  const raw = zlib.inflateSync(Buffer.concat(data));
  const colours = new Int8Array(Width * Height);
  const previous = new Uint8Array(Width);
  const row = new Uint8Array(Width);
  for (let y = 0; y < Height; ++y) {
    const filter = raw[y * (Width + 1)];
    for (let x = 0; x < Width; ++x) {
      const value = raw[y * (Width + 1) + 1 + x];
      const left = x > 0 ? row[x - 1] : 0, up = previous[x], upLeft = x > 0 ? previous[x - 1] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft, pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      row[x] = (value + predicted) & 0xff;
    }
    colours.set(row, y * Width);
    previous.set(row);
  }
  return colours;
}

// "" when the two pictures are equal, else where and how many pixels differ.
function pictureDifference(expected, got) {
  let count = 0, first = -1;
  for (let i = 0; i < expected.length; ++i) {
    if (expected[i] === got[i]) continue;
    if (first < 0) first = i;
    ++count;
  }
  if (count === 0) return '';
  const x = first % Width, y = Math.floor(first / Width);
  return count + ' pixels differ, the first at (' + x + ', ' + y + '): expected colour ' + expected[first] +
    ', got ' + got[first];
}

// The native program (the headless backend) on a script; its status.
function nativeRun(args, folder) {
  const snorvels = process.env.SNORVELS_BINARY || path.join(__dirname, '..', '..', 'build', 'snorvels');
  if (!fs.existsSync(snorvels)) skip('no native program at ' + snorvels + ' (set SNORVELS_BINARY)');
  const run = childProcess.spawnSync(snorvels, args, {cwd: path.dirname(snorvels), encoding: 'utf8'});
  check(run.status === 0, 'the headless run ended with status ' + run.status + ': ' + run.stderr);
  return run;
}

// Runs one test body with a browser, closes it however the body ends.
async function withBrowser(body, extra) {
  await withBrowsers(body, {browsers: ['chromium'], ...(Array.isArray(extra) ? {chromium: extra} : extra)});
}

// Runs the test body in each of `options.browsers` that is here, one after the other;
// `needs.browserName` tells the body which. A failure in one is reported with its name and
// the other still plays.
async function withBrowsers(body, options = {}) {
  const needs = requirements(options.browsers || ['chromium', 'firefox']);
  for (const name of needs.browsers) {
    let browser;
    try {
      browser = await launch(needs, options, name);
    } catch (error) {
      // A user who is not root needs the kernel's user namespaces for chromium's sandbox.
      if (name === 'chromium' && /sandbox/i.test(String(error))) {
        if (needs.browsers.length === 1) skip('chromium cannot start its sandbox here: ' + String(error).split('\n')[0]);
        console.log('skipped in chromium: it cannot start its sandbox here');
        continue;
      }
      fail(name + ' did not start: ' + (error.stack || String(error)));
      continue;
    }
    try {
      await body(browser, {...needs, browserName: name});
    } catch (error) {
      fail('in ' + name + ': ' + (error.stack || String(error)));
    } finally {
      await browser.close();
    }
  }
}

module.exports = {
  PictureFiles, Width, Height, skip, fail, check, serve, launch, openPage, sleep, waitFor, settle, press,
  canvasColours, pngColours, pictureDifference, nativeRun, withBrowser, withBrowsers, browserPath,
};
