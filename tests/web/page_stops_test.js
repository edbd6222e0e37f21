// How a run of the page can end besides the game's end, in chromium and in firefox, and what
// the page says then: a missing picture file is a fatal stop, shown in a box over the page
// with the file's name and where it belongs; the address asks for what the command line
// would, ?help tells the page's own settings, and what this build cannot do (network play,
// headless runs) or a bad value is refused in the box in the address's words; opened as a
// file where the browser refuses to load its parts, the page tells to serve its folder; the
// first line tells the key that goes on; a reload asks first during a game, not before;
// without its speaker the page plays on and the bar says why there is no sound; a key with
// no code goes by what it types;
// Alt+Enter and the button ask for full screen; the game's keys are kept from the browser.
'use strict';

const fs = require('fs');
const path = require('path');
const h = require('./harness');

async function boxText(page) {
  await h.waitFor(page, () => !document.getElementById('box').hidden, 'the box over the page');
  return page.evaluate(() => ({
    text: document.getElementById('box-text').textContent,
    button: document.getElementById('box-button').textContent,
    status: window.snorvelsPage.lastStatus,
  }));
}

h.withBrowsers(async (browser, needs) => {
  // The page's folder with one picture file missing, as a host that lost it would serve it.
  const lacking = fs.mkdtempSync(path.join(needs.work, 'lacking-'));
  for (const file of fs.readdirSync(needs.webBuild)) {
    if (file !== 'PLAATJE2.ZV') fs.copyFileSync(path.join(needs.webBuild, file), path.join(lacking, file));
  }
  const speakerless = fs.mkdtempSync(path.join(needs.work, 'speakerless-'));
  for (const file of fs.readdirSync(needs.webBuild)) {
    if (file !== 'speaker.wasm') fs.copyFileSync(path.join(needs.webBuild, file), path.join(speakerless, file));
  }
  const broken = await h.serve(lacking);
  const whole = await h.serve(needs.webBuild);
  try {
    let page = await h.openPage(browser, broken.url);
    const fatal = await boxText(page);
    h.check(fatal.status === 1, 'a fatal stop ends the run with status 1: ' + fatal.status);
    h.check(/File not found/.test(fatal.text) && /PLAATJE2\.ZV \(HTTP 404\)/.test(fatal.text) &&
      /belong beside index\.html/.test(fatal.text) && !/SNORVELS_DATA|--/.test(fatal.text),
      'the box names the stop, the file and where it belongs on the server: ' + fatal.text);
    h.check(fatal.button === 'Reload', 'a fatal stop offers a reload, not a game: ' + fatal.button);
    await page.close();

    const refused = [
      {query: '?host', says: /\?host: this snorvels was built without network play/},
      {query: '?join=192.0.2.1&code=K7MQ2X9RTB4W', says: /\?join: this snorvels was built without network play/},
      {query: '?headless&script=keys.txt', says: /\?headless: this snorvels was built without headless runs/},
      {query: '?seed=seven', says: /\?seed takes a whole number from 0 to 4294967295, not 'seven'/},
      {query: '?first-pad=3', says: /\?first-pad takes 1 or 2/},
      {query: '?colour', says: /The page's address asks for 'colour', which the page does not know\.\n.*seed=N/s},
    ];
    for (const {query, says} of refused) {
      page = await h.openPage(browser, whole.url + query);
      const box = await boxText(page);
      h.check(box.status === 2 && says.test(box.text), query + ' is refused as the command line refuses it: ' +
        box.status + ' ' + box.text);
      await page.close();
    }

    // A page whose speaker is missing plays on, and the bar says why there is no sound.
    const mute = await h.serve(speakerless);
    page = await h.openPage(browser, mute.url + '?seed=3');
    await h.settle(page);
    await h.press(page, 'ENTER');
    await h.waitFor(page, () => /^No sound: the server did not send speaker\.wasm \(HTTP 404\): serve the page's whole folder/
      .test(document.getElementById('sound-note').textContent) && !document.getElementById('sound-note').hidden,
    'the bar to say why there is no sound', 10);
    h.check(await page.evaluate(() => document.getElementById('box').hidden), 'the game plays on without sound');
    await page.close();
    mute.server.close();

    page = await h.openPage(browser, whole.url + '?help');
    const help = await boxText(page);
    h.check(help.status === 0 && /The page's address takes its settings after a "\?"/.test(help.text) &&
      /seed=N/.test(help.text) && !/--|SNORVELS_DATA/.test(help.text), '?help tells the page\'s settings: ' + help.text);
    await page.close();

    // Opened as a file: chromium loads none of its parts from there; firefox plays.
    page = await h.openPage(browser, 'file://' + path.join(needs.webBuild, 'index.html'));
    await h.waitFor(page, () => !document.getElementById('box').hidden ||
      (window.snorvelsPage && window.snorvelsPage.presents > 0), 'the page from a file to play or to say why not');
    const fromFile = await page.evaluate(() => document.getElementById('box').hidden ? null :
      document.getElementById('box-text').textContent);
    h.check(fromFile === null || /Serve the page's folder instead: `make web-serve`/.test(fromFile),
      'a page from a file that cannot play tells to serve its folder: ' + fromFile);
    if (needs.browserName === 'chromium') h.check(fromFile !== null, 'chromium refuses the file\'s parts');
    console.log(needs.browserName + ' from a file: ' + (fromFile === null ? 'plays' : fromFile.split('\n')[0]));
    await page.close();

    // A reload asks first during a game, and not on the title.
    page = await h.openPage(browser, whole.url + '?seed=3');
    await h.settle(page);
    const firstLine = await page.evaluate(() => document.getElementById('first-line').textContent);
    h.check(/Enter/.test(firstLine) && /third screen shows both players' keys/.test(firstLine),
      'the first line tells the key that goes on and where the keys are: ' + firstLine);
    const offered = await page.evaluate(() => {
      const link = document.getElementById('opponent');
      return {text: link.textContent, query: new URL(link.href).search};
    });
    h.check(offered.text === 'Play against the computer' && offered.query === '?seed=3&computer=2',
      'the bar offers a game against the computer, keeping the address: ' + JSON.stringify(offered));
    const asked = [];
    page.on('dialog', (dialog) => {
      asked.push(dialog.type());
      dialog.dismiss().catch(() => {});
    });
    await h.press(page, 'ENTER');
    await h.settle(page);
    await page.reload();
    await h.settle(page);
    h.check(asked.length === 0, 'a reload before a game asks nothing: ' + asked.join());
    for (const line of ['ENTER', 'ENTER', 'ENTER', 'ENTER']) {
      await h.press(page, line);
      await h.settle(page);
    }
    await h.waitFor(page, () => window.snorvelsPage.touch.mode === 'play', 'the game');
    page.evaluate(() => location.reload()).catch(() => {});
    await h.waitFor(page, () => true, 'the page', 1);
    const until = Date.now() + 5000;
    while (asked.length === 0 && Date.now() < until) await h.sleep(50);
    h.check(asked.join() === 'beforeunload', 'a reload during a game asks first: ' + asked.join());
    await h.sleep(200);
    h.check(await page.evaluate(() => window.snorvelsPage.touch.mode === 'play'), 'the game goes on when the player stays');
    await page.close();

    page = await h.openPage(browser, whole.url + '?version');
    const version = await boxText(page);
    h.check(version.status === 0 && /^snorvels \d+\.\d+\.\d+/.test(version.text), '?version tells it: ' + version.text);
    await page.close();

    // Alt+Enter and the button ask for full screen (headless chromium has none to give: the
    // asking is recorded); Alt+Enter is no key of the game's, so the title stays.
    page = await h.openPage(browser, whole.url + '?seed=3', (p) => p.evaluateOnNewDocument(() => {
      window.fullScreenAsked = 0;
      Element.prototype.requestFullscreen = function () {
        window.fullScreenAsked += 1;
        return Promise.resolve();
      };
    }));
    await h.settle(page);
    const title = await h.canvasColours(page);
    await page.keyboard.down('AltLeft');
    await page.keyboard.press('Enter');
    await page.keyboard.up('AltLeft');
    await h.settle(page);
    h.check(await page.evaluate(() => window.fullScreenAsked) === 1, 'Alt+Enter asks for full screen');
    h.check(h.pictureDifference(title, await h.canvasColours(page)) === '', 'Alt+Enter is no key of the game');
    await page.click('#full-screen');
    h.check(await page.evaluate(() => window.fullScreenAsked) === 2, 'the button asks for full screen');
    h.check(await page.evaluate(() => document.activeElement.id !== 'full-screen'), 'the button leaves the keys to the game');
    await page.close();

    // ?mute goes with a game as --mute does. The game's keys are kept from the browser
    // (Tab would move the focus, the arrows and PgUp/PgDn scroll, Backspace went back); the
    // function keys stay the browser's too.
    page = await h.openPage(browser, whole.url + '?mute&seed=3');
    await h.settle(page);
    h.check(await page.evaluate(() => document.getElementById('box').hidden), 'a muted page plays');
    // A key without a code (some on-screen keyboards send none) is known by what it types:
    // Enter goes on from the title.
    const presents = await page.evaluate(() => window.snorvelsPage.presents);
    await page.evaluate(() => window.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter'})));
    await h.settle(page);
    h.check(await page.evaluate((before) => window.snorvelsPage.presents > before, presents),
      'a key without a code goes on as its key does');
    await page.evaluate(() => {
      window.prevented = {};
      window.addEventListener('keydown', (event) => { window.prevented[event.code] = event.defaultPrevented; });
    });
    const kept = ['Tab', 'Backspace', 'ArrowUp', 'ArrowLeft', 'PageUp', 'PageDown', 'Insert', 'Delete', 'Backquote',
      'Space', 'KeyW'];
    // WebDriver BiDi names these keys by what they type.
    const typed = needs.browserName === 'firefox' ? {Space: ' ', Backquote: '`', KeyW: 'w'} : {};
    for (const code of [...kept, 'F1']) await page.keyboard.press(typed[code] || code);
    const prevented = await page.evaluate(() => window.prevented);
    for (const code of kept) h.check(prevented[code] === true, code + ' is kept from the browser: ' + JSON.stringify(prevented));
    h.check(prevented.F1 === false, 'a function key stays the browser\'s: ' + JSON.stringify(prevented));
    console.log('a missing picture file, refused flags and --version end in the box as they should; the game\'s keys are kept from the browser');
  } finally {
    broken.server.close();
    whole.server.close();
  }
});
