// The page on touch screens, in chromium and in firefox. A phone held upright (390 x 844 at
// three device pixels to the CSS pixel): the picture fills the width (no whole step of
// device pixels fills 80 % of it), the controls lie below it; taps on the picture go on
// from the title, the story and the key overview, the options are typed on the touch
// keypad, player 1 walks, takes and strikes by his buttons and player 2 ends his walk to him
// with one thumb sliding from direction to direction, and the canvas equals the native shots.
// A tablet on its side shared by two: each player's controls beside the picture, player 1's
// on the left; the picture in whole device-pixel steps; one thumb holds player 1's
// direction while the other holds player 2's End, which ends the game after a second.
'use strict';

const h = require('./harness');
const {Seed, stages} = require('./duel');

const Phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const Tablet = {width: 1024, height: 768, deviceScaleFactor: 2, isMobile: true, hasTouch: true};
// The buttons of each player's controls that the duel's keys stand for.
const Controls = {
  1: {w: 'up', x: 'down', a: 'left', d: 'right', e: 'floor-up', c: 'floor-down', s: 'take', '`': 'inventory',
    TAB: 'use'},
  2: {UP: 'up', DOWN: 'down', LEFT: 'left', RIGHT: 'right', PGUP: 'floor-up', PGDN: 'floor-down', ENTER: 'take',
    INS: 'inventory', DEL: 'use'},
};
const Directions = new Set(['up', 'down', 'left', 'right']);
const KeypadCodes = {ENTER: 'Enter', ESC: 'Escape'};
// The end of player 2's walk that a sliding thumb plays.
const SlidTokens = 8;

// Where to touch: the middle of an element, or of a direction's part of a player's pad.
async function spot(page, player, control) {
  return page.evaluate((player, control, directions) => {
    const sides = [...document.querySelectorAll('.touch-side')].filter((side) => !side.hidden);
    const find = (selector) => sides.map((side) => side.querySelector(selector)).find(Boolean);
    if (directions.includes(control)) {
      const box = find('.touch-pad[data-player="' + player + '"]').getBoundingClientRect();
      const [dx, dy] = {up: [0, -1], down: [0, 1], left: [-1, 0], right: [1, 0]}[control];
      return {x: box.left + box.width * (0.5 + 0.35 * dx), y: box.top + box.height * (0.5 + 0.35 * dy)};
    }
    const selector = control.startsWith('code:') ? '.touch-key[data-code="' + control.slice(5) + '"]'
      : '.touch-' + control + '[data-player="' + player + '"]';
    const target = find(selector);
    if (!target || target.closest('[hidden]')) return null;
    const box = target.getBoundingClientRect();
    return {x: box.left + box.width / 2, y: box.top + box.height / 2};
  }, player, control, [...Directions]);
}

// The program has taken what the touch sent and waits again.
async function taken(page) {
  await h.waitFor(page, () => window.snorvelsPage.pendingEvents() === 0 && window.snorvelsPage.restingForKey,
    'the touch to be taken', 5);
}

// A tap, short of the repeat of a held direction.
async function tap(page, player, control) {
  const at = await spot(page, player, control);
  h.check(at, 'player ' + player + ' has a ' + control + ' control on this screen');
  const touch = await page.touchscreen.touchStart(at.x, at.y);
  await taken(page);
  await touch.end();
  await taken(page);
}

async function tapPicture(page) {
  const box = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return {x: b.left + b.width / 2, y: b.top + b.height / 2};
  });
  const touch = await page.touchscreen.touchStart(box.x, box.y);
  await touch.end();
  await h.settle(page);
}

// One line of the options screen on the keypad.
async function typeOnKeypad(page, line) {
  for (const token of line.split(' ')) await tap(page, 1, 'code:' + (KeypadCodes[token] || 'Digit' + token));
}

// A line of player 2's directions with one thumb that slides to the next direction and is
// lifted only to press the same one again.
async function slide(page, line) {
  let touch = null, last = null;
  for (const token of line.split(' ')) {
    const control = Controls[2][token];
    const at = await spot(page, 2, control);
    if (touch && control !== last) {
      await touch.move(at.x, at.y);
    } else {
      if (touch) await touch.end();
      touch = await page.touchscreen.touchStart(at.x, at.y);
    }
    last = control;
    await taken(page);
  }
  await touch.end();
  await taken(page);
}

async function compare(page, stage) {
  await h.settle(page);
  const difference = h.pictureDifference(h.pngColours(stage.shot), await h.canvasColours(page));
  h.check(difference === '', 'the page at "' + stage.name + '", played by touch: ' + difference);
}

async function layout(page) {
  return page.evaluate(() => {
    const rect = (element) => {
      const b = element.getBoundingClientRect();
      return {left: b.left, right: b.right, top: b.top, bottom: b.bottom, width: b.width, height: b.height};
    };
    return {
      picture: rect(document.getElementById('screen')),
      sides: [...document.querySelectorAll('.touch-side')].map((side) => ({
        players: [...side.querySelectorAll('.touch-pad')].map((pad) => Number(pad.dataset.player)),
        ...rect(side),
      })),
      width: window.innerWidth,
      height: window.innerHeight,
      ratio: window.devicePixelRatio,
    };
  });
}

function apart(a, b) {
  return a.right <= b.left + 0.5 || b.right <= a.left + 0.5 || a.bottom <= b.top + 0.5 || b.bottom <= a.top + 0.5;
}

async function phone(browser, url, list) {
  const page = await browser.newPage();
  await page.setViewport(Phone);
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(url);
  await h.settle(page);
  const byName = (name) => list.find((stage) => stage.name === name);
  // Title, story, key overview: a tap on the picture goes on (the first shows the controls
  // on a browser that did not tell of its touch screen).
  for (let i = 0; i < 3; ++i) await tapPicture(page);
  await compare(page, byName('options'));
  const seen = await layout(page);
  h.check(seen.sides.length === 2, 'a phone shows controls: ' + JSON.stringify(seen));
  h.check(seen.picture.width >= 0.97 * seen.width && seen.picture.width <= seen.width,
    'the picture fills the phone\'s width, not a whole step of ' + seen.ratio + ' device pixels: ' +
    JSON.stringify(seen.picture));
  for (const side of seen.sides) {
    h.check(apart(side, seen.picture) && side.top >= seen.picture.bottom - 0.5, 'the controls lie below the ' +
      'picture, never over it: ' + JSON.stringify(seen));
  }
  // The keypad for the first settings, the keyboard for the rest.
  const settings = byName('options set').lines;
  for (const line of settings.slice(0, 2)) await typeOnKeypad(page, line);
  for (const line of settings.slice(2)) {
    await h.press(page, line);
    await h.settle(page);
  }
  await compare(page, byName('options set'));
  await typeOnKeypad(page, 'ENTER');
  await compare(page, byName('game'));
  const p1 = await layout(page);
  h.check(p1.sides[0].players[0] === 1 && p1.sides[0].left < p1.sides[1].left,
    'player 1\'s controls on the left: ' + JSON.stringify(p1.sides));
  for (const token of byName('first moves').lines[0].split(' ')) await tap(page, 1, Controls[1][token]);
  await compare(page, byName('first moves'));
  for (const line of byName('gathered').lines) {
    await h.press(page, line);
    await h.settle(page);
  }
  // The keyboard for the first part of the walk, the sliding thumb for the rest.
  const walk = byName('met').lines[0].split(' ');
  await h.press(page, walk.slice(0, -SlidTokens).join(' '));
  await h.settle(page);
  await slide(page, walk.slice(-SlidTokens).join(' '));
  await compare(page, byName('met'));
  for (const token of byName('strike 1').lines[0].split(' ')) await tap(page, 1, Controls[1][token]);
  await compare(page, byName('strike 1'));
  h.check(page.errors.length === 0, 'no script errors: ' + page.errors.join('; '));
  await page.close();
}

async function tablet(browser, url) {
  const page = await browser.newPage();
  await page.setViewport(Tablet);
  await page.goto(url);
  await h.settle(page);
  for (let i = 0; i < 3; ++i) await tapPicture(page);
  await typeOnKeypad(page, 'ENTER');
  await h.waitFor(page, () => window.snorvelsPage.touch.mode === 'play', 'the game');
  await h.settle(page);
  const seen = await layout(page);
  const [left, right] = seen.sides;
  h.check(left.players.join() === '1' && right.players.join() === '2' && left.right <= seen.picture.left + 0.5 &&
    right.left >= seen.picture.right - 0.5, 'player 1\'s controls left of the picture, player 2\'s right of it: ' +
    JSON.stringify(seen));
  const steps = seen.picture.width * seen.ratio / 640;
  h.check(Number.isInteger(steps) && seen.picture.height * seen.ratio === 480 * steps,
    'whole device-pixel steps where they fill the room: ' + JSON.stringify(seen.picture) + ' at ' + seen.ratio);
  // Two thumbs, two players: player 1 walks on while player 2 holds End.
  const walk = await spot(page, 1, 'right');
  const end = await spot(page, 2, 'end');
  const walking = await page.touchscreen.touchStart(walk.x, walk.y);
  const ending = await page.touchscreen.touchStart(end.x, end.y);
  await h.sleep(300);
  h.check(await page.evaluate(() => document.getElementById('box').hidden), 'End held a moment ends nothing yet');
  await h.waitFor(page, () => !document.getElementById('box').hidden, 'End held a second to end the game', 5);
  await ending.end();
  await walking.end();
  await page.close();
}

h.withBrowsers(async (browser, needs) => {
  const list = stages(needs.work);
  const {url, server} = await h.serve(needs.webBuild);
  try {
    await phone(browser, url + '?seed=' + Seed, list);
    await tablet(browser, url + '?seed=' + Seed);
    console.log(needs.browserName + ': a phone plays the duel by touch as the native shots show it; a tablet ' +
      'takes two players\' thumbs at once');
  } finally {
    server.close();
  }
});
