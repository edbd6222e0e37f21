// Serves the page's folder on this computer only, as any static web host would serve it.
//
//   node tools/setup/serve_page.js [FOLDER [PORT]]      (default build-web beside tools/, port 8000;
//                                                  port 0 takes a free one)
//
// Prints the address to open. Only the folder's own files are served, with the types a
// browser needs for them (WebAssembly must come as application/wasm to compile as it loads).
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
};

// Resolves to {url, server} once it listens on 127.0.0.1.
function servePage(folder, port = 0) {
  const root = fs.realpathSync(folder);
  const server = http.createServer((request, response) => {
    let file = null;
    try {
      const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
      file = fs.realpathSync(path.join(root, name === '/' ? 'index.html' : name));
    } catch (error) {
      file = null;  // no such file, or a name that is not one
    }
    if (!file || !file.startsWith(root + path.sep) || !fs.statSync(file).isFile()) {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      response.end('not found\n');
      return;
    }
    response.writeHead(200, {'Content-Type': Types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache'});
    fs.createReadStream(file).pipe(response);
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
