// The programs in WebAssembly, in a worker of their own so that a long run leaves the page
// alive. A run takes a command line and the files it may read, writes them into a
// directory of its own on the module's in-memory file system, runs the program there,
// and hands back its exit status, its console text, its messages and every file it wrote,
// as bytes. Nothing of one run is left for the next.

import createHdas from "../hdas.js";

let modulePromise = null;
let runs = 0;

function load() {
  if (modulePromise === null) {
    modulePromise = createHdas().then((module) => {
      module.FS.mkdir("/run");
      return module;
    });
    // A module that failed to load is tried again on the next run.
    modulePromise.catch(() => (modulePromise = null));
  }
  return modulePromise;
}

function makeParents(FS, path) {
  const parts = path.split("/");
  let at = "";
  for (const part of parts.slice(0, -1)) {
    at = at === "" ? part : `${at}/${part}`;
    if (!FS.analyzePath(at).exists) FS.mkdir(at);
  }
}

// Every regular file under `dir` whose time is not 0: the files the run wrote.
function writtenFiles(FS, dir, prefix, found) {
  for (const name of FS.readdir(dir)) {
    if (name === "." || name === "..") continue;
    const path = `${dir}/${name}`;
    const stat = FS.stat(path);
    if (FS.isDir(stat.mode)) {
      writtenFiles(FS, path, `${prefix}${name}/`, found);
    } else if (FS.isFile(stat.mode) && stat.mtime.getTime() !== 0) {
      found.push({ name: prefix + name, bytes: FS.readFile(path) });
    }
  }
  return found;
}

function removeTree(FS, path) {
  const stat = FS.lstat(path);
  if (FS.isDir(stat.mode)) {
    for (const name of FS.readdir(path)) {
      if (name !== "." && name !== "..") removeTree(FS, `${path}/${name}`);
    }
    FS.rmdir(path);
  } else {
    FS.unlink(path);
  }
}

function encodeArguments(args) {
  const encoder = new TextEncoder();
  const parts = args.map((a) => encoder.encode(a));
  const bytes = new Uint8Array(parts.reduce((n, p) => n + p.length + 1, 0));
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length + 1;
  }
  return bytes;
}

// `args` is the whole command line, the program's name first; `files` are
// { name, bytes } with names relative to the run's directory.
// Returns { status, console, errors, outputs } (console and errors as bytes).
async function runProgram(args, files) {
  const module = await load();
  const { FS } = module;
  const id = ++runs;
  const dir = `/run/${id}`;
  const io = `/run/${id}.io`;
  FS.mkdir(dir);
  FS.mkdir(io);
  try {
    for (const file of files) {
      const path = `${dir}/${file.name}`;
      makeParents(FS, path);
      FS.writeFile(path, file.bytes);
      // What the run writes is told from what it was given by the time.
      FS.utime(path, 0, 0);
    }
    FS.writeFile(`${io}/arguments`, encodeArguments(args));
    FS.chdir(dir);
    let status;
    try {
      status = module.ccall("hdas_web_run", "number", ["string", "string", "string"],
                            [`${io}/arguments`, `${io}/console`, `${io}/errors`]);
    } catch (error) {
      // The module cannot be trusted after a trap: the next run loads it anew.
      modulePromise = null;
      throw new Error(`${args[0]} stopped unexpectedly (${error.message ?? error})`);
    }
    FS.chdir("/");
    if (status < 0) throw new Error(`${args[0]} could not be started`);
    return {
      status,
      console: FS.readFile(`${io}/console`),
      errors: FS.readFile(`${io}/errors`),
      outputs: writtenFiles(FS, dir, "", []).sort((a, b) => (a.name < b.name ? -1 : 1)),
    };
  } finally {
    if (modulePromise !== null) {
      FS.chdir("/");
      removeTree(FS, dir);
      removeTree(FS, io);
    }
  }
}

// A message { id, args, files } runs a program; the answer is { id, result } or
// { id, error }. A message without args only loads the module ({ id } when it is ready).
self.addEventListener("message", async ({ data }) => {
  try {
    if (data.args === undefined) {
      await load();
      self.postMessage({ id: data.id });
      return;
    }
    const result = await runProgram(data.args, data.files);
    const buffers = [result.console, result.errors, ...result.outputs.map((f) => f.bytes)].map((b) => b.buffer);
    self.postMessage({ id: data.id, result }, buffers);
  } catch (error) {
    self.postMessage({ id: data.id, error: String(error.message ?? error) });
  }
});
