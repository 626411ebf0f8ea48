// A static file server for the built web site, on the loopback address only
// (the page needs http: its script fetches the wasm and the content).
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
};

// Serves `root`; resolves with { server, url } once listening on a free port.
function serveSite(root) {
  const base = path.resolve(root);
  const server = http.createServer((request, response) => {
    const address = new URL(request.url, "http://127.0.0.1");
    let name = decodeURIComponent(address.pathname);
    if (name.endsWith("/")) name += "index.html";
    const file = path.resolve(base, "." + name);
    if (file !== base && !file.startsWith(base + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Cache-Control": "no-store",
      });
      response.end(body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

module.exports = { serveSite };
