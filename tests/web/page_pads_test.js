// Gamepads on the page, through the Gamepad API (headless chromium has none, so the test
// puts its own pad objects behind navigator.getGamepads): a pad plugged in after the page
// has loaded plays player 2; its D-pad walks him exactly as his arrow keys do (the canvas
// equals the native shot of the key walk); it rumbles when he loses lives; and Back held for
// a second ends the game; the next game, without a reload, knows the pad as well.
'use strict';

const h = require('./harness');
const {Seed, stages} = require('./duel');

// Player 2's keys as the D-pad buttons of the standard layout.
const DPad = {UP: 12, DOWN: 13, LEFT: 14, RIGHT: 15};
const Back = 8;
const A = 0;

// Before the page's own script: pads the test controls, and the rumbles asked of them.
function fakePads() {
  const pads = [null, null, null, null];
  window.testPads = {
    plugIn(index) {
      const pad = {
        index, id: 'test pad', connected: true, mapping: 'standard', timestamp: 0,
        buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0})),
        axes: [0, 0, 0, 0],
        vibrationActuator: {
          type: 'dual-rumble',
          playEffect(type, parameters) {
            window.testPads.rumbles.push({type, ...parameters});
            return Promise.resolve('complete');
          },
        },
      };
      pads[index] = pad;
      const event = new Event('gamepadconnected');
      event.gamepad = pad;
      window.dispatchEvent(event);
    },
    set(index, button, down) {
      pads[index].buttons[button] = {pressed: down, touched: down, value: down ? 1 : 0};
      pads[index].timestamp += 1;
    },
    rumbles: [],
  };
  Object.defineProperty(Navigator.prototype, 'getGamepads', {value: () => pads.slice(), configurable: true});
}

// A press and release, each held long enough for a display frame to see it and short
// of the repeat of a held direction.
async function tap(page, button) {
  await page.evaluate((b) => window.testPads.set(0, b, true), button);
  await h.waitFor(page, () => window.snorvelsPage.pendingEvents() === 0 && window.snorvelsPage.restingForKey,
    'the press to be taken', 5);
  await h.sleep(40);
  await page.evaluate((b) => window.testPads.set(0, b, false), button);
  await h.sleep(40);
}

h.withBrowser(async (browser, needs) => {
  const list = stages(needs.work);
  const {url, server} = await h.serve(needs.webBuild);
  try {
    const page = await h.openPage(browser, url + '?seed=' + Seed, (p) => p.evaluateOnNewDocument(fakePads));
    await h.settle(page);
    await page.evaluate(() => window.testPads.plugIn(0));
    const met = list.findIndex((stage) => stage.name === 'met');
    for (const stage of list.slice(1, met)) {
      for (const line of stage.lines) {
        await h.press(page, line);
        await h.settle(page);
      }
    }
    for (const token of list[met].lines[0].split(' ')) await tap(page, DPad[token]);
    await h.settle(page);
    const difference = h.pictureDifference(h.pngColours(list[met].shot), await h.canvasColours(page));
    h.check(difference === '', 'the pad walks player 2 as his keys do: ' + difference);

    // Player 1's first strike costs player 2 lives: his pad rumbles.
    await h.press(page, list[met + 1].lines[0]);
    await h.settle(page);
    const rumbles = await page.evaluate(() => window.testPads.rumbles);
    h.check(rumbles.length >= 1 && rumbles[0].type === 'dual-rumble' && rumbles[0].duration > 0,
      'the pad of the player who lost lives rumbles: ' + JSON.stringify(rumbles));

    // A tap of Back ends nothing; Back held for a second ends the game.
    await tap(page, Back);
    await h.settle(page);
    h.check(await page.evaluate(() => document.getElementById('box').hidden), 'a tap of Back ends nothing');
    await page.evaluate((b) => window.testPads.set(0, b, true), Back);
    await h.waitFor(page, () => !document.getElementById('box').hidden, 'Back held to end the game', 10);
    await page.evaluate((b) => window.testPads.set(0, b, false), Back);

    // The next game knows the pad as well: on the title screen its A goes on to the story.
    await page.click('#box-button');
    await h.settle(page);
    await tap(page, A);
    await h.settle(page);
    const story = list.find((stage) => stage.name === 'story');
    const again = h.pictureDifference(h.pngColours(story.shot), await h.canvasColours(page));
    h.check(again === '', 'the pad plays the next game too: ' + again);
    h.check(page.errors.length === 0, 'no script errors: ' + page.errors.join('; '));
    console.log('the pad walks, rumbles and ends the game as its table says');
  } finally {
    server.close();
  }
});
