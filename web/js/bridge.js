// The page's side of the programs: they run in a worker (worker.js), one run at a time,
// so that the page answers while a long one goes on, and stop() can end it. A stopped or
// broken worker is replaced by a new one at the next call.

let worker = null;
let nextId = 0;
const pending = new Map(); // id -> { resolve, reject }

function failAll(message) {
  for (const { reject } of pending.values()) reject(new Error(message));
  pending.clear();
}

function theWorker() {
  if (worker === null) {
    worker = new Worker(new URL("./worker.js", import.meta.url), { type: "module" });
    worker.addEventListener("message", ({ data }) => {
      const call = pending.get(data.id);
      if (!call) return;
      pending.delete(data.id);
      if (data.error !== undefined) call.reject(new Error(data.error));
      else call.resolve(data.result);
    });
    worker.addEventListener("error", (event) => {
      event.preventDefault();
      worker.terminate();
      worker = null;
      failAll(`The programs could not be loaded (${event.message ?? "the worker failed"})`);
    });
  }
  return worker;
}

function call(message) {
  return new Promise((resolve, reject) => {
    const id = ++nextId;
    pending.set(id, { resolve, reject });
    theWorker().postMessage({ id, ...message });
  });
}

// Starts loading the programs before the first run asks for them.
export function preload() {
  return call({});
}

// `args` is the whole command line, the program's name first; `files` are
// { name, bytes } with names relative to the run's directory.
// Resolves to { status, console, errors, outputs } (console and errors as bytes).
export function runProgram(args, files) {
  return call({ args, files });
}

// Ends the run that is going on: its promise is rejected with `message`.
export function stop(message) {
  if (worker === null) return;
  worker.terminate();
  worker = null;
  failAll(message);
}
