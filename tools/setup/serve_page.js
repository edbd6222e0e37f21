// Serves the page's folder on this computer only, as any static web host would serve it.
//
//   node tools/setup/serve_page.js [FOLDER [PORT]]      (default build-web beside tools/, port 8000;
//                                                  port 0 takes a free one)
//
// Prints the address to open. Only the folder's own files are served, with the types a
// browser needs for them (WebAssembly as application/wasm compiles as it loads, a manifest
// as application/manifest+json), gzip-compressed for a browser that takes it (the program
// and the picture files shrink to less than a third); pictures that are compressed already
// go as they are.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
};
const Compressed = new Set(['.png', '.zip']);

function takesGzip(request) {
  return /(^|,)\s*gzip\s*(;\s*q=(?!0(\.0*)?\s*(,|$))[\d.]+)?\s*(,|$)/.test(request.headers['accept-encoding'] || '');
}

// Resolves to {url, server} once it listens on 127.0.0.1. `types` overrides the type sent
// for a file name's extension (the tests play a server that sends the wrong one).
function servePage(folder, port = 0, types = {}) {
  const root = fs.realpathSync(folder);
  const server = http.createServer((request, response) => {
    let file = null;
    try {
      const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
      file = fs.realpathSync(path.join(root, name.endsWith('/') ? name + 'index.html' : name));
    } catch (error) {
      file = null;  // no such file, or a name that is not one
    }
    if (!file || !file.startsWith(root + path.sep) || !fs.statSync(file).isFile()) {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      response.end('not found\n');
      return;
    }
    const extension = path.extname(file);
    const headers = {
      'Content-Type': types[extension] || Types[extension] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      'Vary': 'Accept-Encoding',
    };
    const gzip = !Compressed.has(extension) && takesGzip(request);
    if (gzip) headers['Content-Encoding'] = 'gzip';
    response.writeHead(200, headers);
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    const stream = fs.createReadStream(file);
    (gzip ? stream.pipe(zlib.createGzip()) : stream).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve({url: `http://127.0.0.1:${server.address().port}/`, server}));
  });
}

module.exports = {servePage};

if (require.main === module) {
  const folder = process.argv[2] || path.join(__dirname, '..', '..', 'build-web');
  const port = Number(process.argv[3] || 8000);
  if (!fs.existsSync(path.join(folder, 'index.html'))) {
    console.error(`serve_page: no page in ${folder} (make web builds it)`);
    process.exit(2);
  }
  servePage(folder, port).then(({url}) => {
    console.log(`The game is at ${url} (Ctrl+C ends the server)`);
  }, (error) => {
    console.error(`serve_page: ${error.message}`);
    process.exit(1);
  });
}
