// The work kept in the browser's storage, so that a reload finds it again: the source,
// its name, the options of each program, and the added files with their bytes. Each piece
// is saved as soon as it changes. The keys carry the page's folder, so that two copies of
// the page on one host keep their work apart.

import { fromBase64, toBase64 } from "./bytes.js";

const prefix = `hd61700-as:${location.pathname.replace(/[^/]*$/, "")}:`;

function read(key) {
  try {
    return localStorage.getItem(prefix + key);
  } catch {
    return null;
  }
}

// False when the storage refused (full, or switched off).
function write(key, value) {
  try {
    if (value === null) localStorage.removeItem(prefix + key);
    else localStorage.setItem(prefix + key, value);
    return true;
  } catch {
    return false;
  }
}

export function loadSetting(key, fallback) {
  return read(`setting:${key}`) ?? fallback;
}

export function saveSetting(key, value) {
  return write(`setting:${key}`, value);
}

// The added files in the order they were added: [{ name, bytes }].
export function loadFiles() {
  let names;
  try {
    names = JSON.parse(read("files") ?? "[]");
  } catch {
    names = [];
  }
  const files = [];
  for (const name of Array.isArray(names) ? names : []) {
    const data = read(`file:${name}`);
    if (typeof name === "string" && data !== null) {
      try {
        files.push({ name, bytes: fromBase64(data) });
      } catch {
        // a damaged entry is passed over
      }
    }
  }
  return files;
}

export function saveFile(file) {
  return write(`file:${file.name}`, toBase64(file.bytes));
}

export function forgetFile(name) {
  write(`file:${name}`, null);
}

export function saveFileList(files) {
  return write("files", JSON.stringify(files.map((f) => f.name)));
}
