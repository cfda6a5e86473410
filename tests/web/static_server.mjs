// A static file server on 127.0.0.1 for the page's tests: serves one folder under a
// sub-folder of the host (as a page on any static host would be), nothing else.

import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import path from "node:path";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".wasm": "application/wasm",
  ".png": "image/png",
};

// Resolves to { url, close() }; url ends in "/".
export function serve(folder, mount) {
  const root = path.resolve(folder);
  const server = createServer(async (request, response) => {
    const { pathname } = new URL(request.url, "http://127.0.0.1");
    let relative = pathname.startsWith(mount) ? decodeURIComponent(pathname.slice(mount.length)) : null;
    if (relative === "") relative = "index.html";
    const file = relative === null ? null : path.resolve(root, relative);
    if (file === null || !file.startsWith(root + path.sep)) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, { "Content-Type": types[path.extname(file)] ?? "application/octet-stream" });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}${mount}`,
        close: () => new Promise((done) => server.close(done)),
      });
    });
  });
}
