// The page shows the window's pixels: for a fixed seed and the same keys, the canvas equals
// the native headless program's shot at every screen of a whole duel (title, story, key
// overview, options, the game, after moves, each strike, the winner's closing screen), the
// canvas is shown in whole steps (shrunk in a page smaller than it), with no touch controls on
// a screen without touch, and after the closing
// screen the page plays again without a reload, from the title screen on.
'use strict';

const h = require('./harness');
const {Seed, stages} = require('./duel');

// The closing screen sweeps until a key: it never rests at a key poll, but its picture
// stands still.
async function closingShown(page) {
  await h.waitFor(page, () => {
    const p = window.snorvelsPage;
    return performance.now() - p.presentedAt > 300;
  }, 'the closing screen to stand still');
}

async function compare(page, stage) {
  const difference = h.pictureDifference(h.pngColours(stage.shot), await h.canvasColours(page));
  h.check(difference === '', 'the page at "' + stage.name + '": ' + difference);
}

h.withBrowser(async (browser, needs) => {
  const list = stages(needs.work);
  const {url, server} = await h.serve(needs.webBuild);
  try {
    const page = await h.openPage(browser, url + '?seed=' + Seed);
    for (const stage of list) {
      for (const line of stage.lines) {
        await h.press(page, line);
        if (stage.name !== 'closing') await h.settle(page);
      }
      if (stage.name === 'closing') {
        await closingShown(page);
      } else if (stage.lines.length === 0) {
        await h.settle(page);
      }
      await compare(page, stage);
    }

    // Whole steps of device pixels, the picture centred in the page.
    const fit = await page.evaluate(() => {
      const box = document.getElementById('screen').getBoundingClientRect();
      return {width: box.width, height: box.height, left: box.left, right: window.innerWidth - box.right};
    });
    h.check(fit.width === 640 && fit.height === 480, 'scale 1 in an 800 x 560 page: ' + JSON.stringify(fit));
    h.check(Math.abs(fit.left - fit.right) <= 1, 'the picture is centred: ' + JSON.stringify(fit));
    // A screen without touch has no touch controls, though the mouse clicked on it.
    await page.click('#screen');
    h.check(await page.evaluate(() => document.querySelectorAll('.touch-side').length === 0 &&
      !document.body.classList.contains('touch')), 'no touch controls without a touch screen');
    await page.setViewport({width: 1400, height: 1100});
    await h.waitFor(page, () => document.getElementById('screen').getBoundingClientRect().width === 1280,
      'the picture to fit the larger page at scale 2');
    // Smaller than one step, it is shrunk to fit whole.
    await page.setViewport({width: 480, height: 600});
    await h.waitFor(page, () => {
      const box = document.getElementById('screen').getBoundingClientRect();
      return box.width === 480 && box.height === 360 && box.bottom <= window.innerHeight;
    }, 'the picture to shrink into a page narrower than it');
    await page.setViewport({width: 800, height: 560});

    // A key ends the closing screen; the page says the game is over and plays again.
    await h.press(page, 'ENTER');
    await h.waitFor(page, () => !document.getElementById('box').hidden, 'the box at the end of the run');
    const said = await page.evaluate(() => document.getElementById('box').innerText);
    h.check(/game is over/.test(said) && /Play again/.test(said), 'the end box offers another game: ' + said);
    await page.click('#box-button');
    await h.waitFor(page, () => document.getElementById('box').hidden, 'the box to go');
    await h.settle(page);
    await compare(page, {name: 'title, played again', shot: list[0].shot});
    for (const stage of list.slice(1, 4)) {
      for (const line of stage.lines) await h.press(page, line);
      await h.settle(page);
      await compare(page, {name: stage.name + ', played again', shot: stage.shot});
    }
    h.check(page.errors.length === 0, 'no script errors: ' + page.errors.join('; '));
    console.log('the page equals the headless shots at ' + list.length + ' screens, and plays again');
  } finally {
    server.close();
  }
});
