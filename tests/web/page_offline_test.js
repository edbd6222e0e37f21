// The page installs and plays offline, in chromium and in firefox: served from a secure
// origin (this computer), its service worker keeps the page's files at the first visit; a
// new build (its service worker changed) takes over at the next visit and its cache
// replaces the old one; with the server gone, the page still opens and plays from the copy.
// Chromium finds nothing in the way of installing it as an app. The server sends the page
// gzip-compressed, each file with its type.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const h = require('./harness');

function copyFolder(from, to) {
  fs.mkdirSync(to);
  for (const file of fs.readdirSync(from)) fs.copyFileSync(path.join(from, file), path.join(to, file));
}

async function cacheNames(page) {
  return page.evaluate(async () => (await caches.keys()).filter((name) => name.startsWith('snorvels-')).sort());
}

function get(url, headers) {
  return new Promise((resolve, reject) => {
    http.get(url, {headers}, (response) => {
      response.resume();
      response.on('end', () => resolve(response.headers));
    }).on('error', reject);
  });
}

h.withBrowsers(async (browser, needs) => {
  const site = fs.mkdtempSync(path.join(needs.work, 'site-'));
  fs.rmdirSync(site);
  copyFolder(needs.webBuild, site);
  const built = /const Cache = '(snorvels-[0-9a-f]+)'/.exec(fs.readFileSync(path.join(site, 'service_worker.js'),
    'utf8'));
  h.check(built, 'the service worker names its cache after the build');
  const {url, server} = await h.serve(site);
  let closed = false;
  try {
    if (needs.browserName === 'chromium') {
      for (const [file, type] of [['', 'text/html'], ['snorvels.wasm', 'application/wasm'], ['icon-256.png', 'image/png'],
        ['manifest.webmanifest', 'application/manifest+json']]) {
        const headers = await get(url + file, {'Accept-Encoding': 'gzip, deflate'});
        h.check(headers['content-type'].startsWith(type), file + ' goes as ' + type + ': ' + headers['content-type']);
        h.check((headers['content-encoding'] === 'gzip') === (type !== 'image/png'),
          file + ' goes gzip-compressed unless it is a picture already: ' + headers['content-encoding']);
      }
    }
    const page = await h.openPage(browser, url + '?seed=3');
    await h.settle(page);
    await h.waitFor(page, () => navigator.serviceWorker && navigator.serviceWorker.controller !== null,
      'the service worker to take the page', 20);
    h.check(JSON.stringify(await cacheNames(page)) === JSON.stringify([built[1]]), 'the first visit keeps the ' +
      'build\'s files: ' + JSON.stringify(await cacheNames(page)));
    if (needs.browserName === 'chromium') {
      const session = await page.createCDPSession();
      const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
      h.check(installabilityErrors.length === 0, 'the page installs as an app: ' + JSON.stringify(installabilityErrors));
    }

    // A new build: its service worker differs, and the next visit finds it.
    const next = 'snorvels-0123456789abcdef';
    const worker = path.join(site, 'service_worker.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(built[1], next));
    await page.reload();
    await h.settle(page);
    await h.waitFor(page, async (name) => {
      const names = (await caches.keys()).filter((key) => key.startsWith('snorvels-'));
      return names.length === 1 && names[0] === name;
    }, 'the new build\'s cache to replace the old one', 20, next);

    // No server: the page opens and plays from the copy.
    server.close();
    server.closeAllConnections();
    closed = true;
    await page.reload();
    await h.settle(page);
    await h.press(page, 'ENTER');
    await h.settle(page);
    h.check(await page.evaluate(() => document.getElementById('box').hidden && window.snorvelsPage.presents > 1),
      'the page plays offline');
    h.check(page.errors.length === 0, 'no script errors: ' + page.errors.join('; '));
    console.log(needs.browserName + ': the page plays offline from its copy, and a new build replaces it');
  } finally {
    if (!closed) server.close();
  }
});
