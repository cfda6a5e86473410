// What the user works on: the main source with its name, and the files added beside it
// (for #INCLUDE and #INCBIN, or to disassemble). Every change is kept in the browser's
// storage at once; listeners hear of changes to the list of files.

import { editableText, encodeText } from "./bytes.js";
import * as storage from "./storage.js";

export const DefaultSourceName = "prog.asm";

// A name the in-memory file system can hold inside a run's directory: relative, with no
// empty, "." or ".." part. Returns the reason when it is not one, else null.
export function nameProblem(name) {
  if (name === "") return "the name is empty";
  if (name.startsWith("/")) return "the name must not start with /";
  if (name.split("/").some((part) => part === "" || part === "." || part === "..")) {
    return "the name must have no empty, . or .. part";
  }
  return null;
}

export class Workspace {
  constructor() {
    this.sourceName = storage.loadSetting("source-name", DefaultSourceName);
    this.source = storage.loadSetting("source", "");
    this.files = storage.loadFiles();
    this.listeners = [];
    this.storageFailed = false;
  }

  // Calls `listener()` after every change of the list of added files.
  onFilesChanged(listener) {
    this.listeners.push(listener);
  }

  changed() {
    for (const listener of this.listeners) listener();
  }

  kept(ok) {
    if (!ok) this.storageFailed = true;
    return ok;
  }

  setSource(text) {
    this.source = text;
    return this.kept(storage.saveSetting("source", text));
  }

  setSourceName(name) {
    this.sourceName = name;
    return this.kept(storage.saveSetting("source-name", name));
  }

  option(key) {
    return storage.loadSetting(`options:${key}`, "");
  }

  setOption(key, text) {
    return this.kept(storage.saveSetting(`options:${key}`, text));
  }

  file(name) {
    return this.files.find((f) => f.name === name) ?? null;
  }

  // Adds a file, or replaces the one of that name. False when the storage could not keep
  // it (it stays in the page until a reload).
  putFile(name, bytes) {
    const existing = this.file(name);
    if (existing) existing.bytes = bytes;
    else this.files.push({ name, bytes });
    const ok = storage.saveFile({ name, bytes }) && storage.saveFileList(this.files);
    this.changed();
    return this.kept(ok);
  }

  // An edited text file: saved, without redrawing the list.
  setFileText(name, text) {
    const file = this.file(name);
    if (!file) return true;
    file.bytes = encodeText(text);
    return this.kept(storage.saveFile(file));
  }

  removeFile(name) {
    this.files = this.files.filter((f) => f.name !== name);
    storage.forgetFile(name);
    storage.saveFileList(this.files);
    this.changed();
  }

  // A name like `wanted` that neither the source nor an added file has yet.
  freeName(wanted) {
    const dot = wanted.lastIndexOf(".");
    const stem = dot > 0 ? wanted.slice(0, dot) : wanted;
    const extension = dot > 0 ? wanted.slice(dot) : "";
    let name = wanted;
    for (let n = 2; name === this.sourceName || this.file(name); n++) {
      name = `${stem}-${n}${extension}`;
    }
    return name;
  }

  isText(name) {
    const file = this.file(name);
    return file !== null && editableText(file.bytes) !== null;
  }

  // Every file of a run: the added ones and the source.
  runFiles() {
    return [...this.files, { name: this.sourceName, bytes: encodeText(this.source) }];
  }
}
