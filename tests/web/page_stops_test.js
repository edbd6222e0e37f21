// How a run of the page can end besides the game's end: a missing picture file is a fatal
// stop, shown in a box over the page with the file's name; the address asks for what the
// command line would, and what this build cannot do (network play, headless runs) or a bad
// value is refused as the command line refuses it, in the box; Alt+Enter and the button ask
// for full screen; the game's keys are kept from the browser.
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

h.withBrowser(async (browser, needs) => {
  // The page's folder with one picture file missing, as a host that lost it would serve it.
  const lacking = path.join(needs.work, 'lacking');
  fs.mkdirSync(lacking);
  for (const file of fs.readdirSync(needs.webBuild)) {
    if (file !== 'PLAATJE2.ZV') fs.copyFileSync(path.join(needs.webBuild, file), path.join(lacking, file));
  }
  const broken = await h.serve(lacking);
  const whole = await h.serve(needs.webBuild);
  try {
    let page = await h.openPage(browser, broken.url);
    const fatal = await boxText(page);
    h.check(fatal.status === 1, 'a fatal stop ends the run with status 1: ' + fatal.status);
    h.check(/File not found/.test(fatal.text) && /PLAATJE2\.ZV/.test(fatal.text),
      'the box names the stop and the file: ' + fatal.text);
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
    await page.evaluate(() => {
      window.prevented = {};
      window.addEventListener('keydown', (event) => { window.prevented[event.code] = event.defaultPrevented; });
    });
    const kept = ['Tab', 'Backspace', 'ArrowUp', 'ArrowLeft', 'PageUp', 'PageDown', 'Insert', 'Delete', 'Backquote',
      'Space', 'KeyW'];
    for (const code of [...kept, 'F1']) await page.keyboard.press(code);
    const prevented = await page.evaluate(() => window.prevented);
    for (const code of kept) h.check(prevented[code] === true, code + ' is kept from the browser: ' + JSON.stringify(prevented));
    h.check(prevented.F1 === false, 'a function key stays the browser\'s: ' + JSON.stringify(prevented));
    console.log('a missing picture file, refused flags and --version end in the box as they should; the game\'s keys are kept from the browser');
  } finally {
    broken.server.close();
    whole.server.close();
  }
});
