// The page: the editor with its tabs, the list of added files, one panel for each program
// (its options and its button), and the results of the last run.

import { splitArguments } from "./arguments.js";
import { preload, runProgram, stop } from "./bridge.js";
import { displayText, editableText } from "./bytes.js";
import { pageName } from "./diagnostics.js";
import { Editor } from "./editor.js";
import { loadGrammar } from "./grammar.js";
import { programs } from "./programs.js";
import { Results } from "./results.js";
import { RunResult } from "./run_result.js";
import { nameProblem, Workspace } from "./workspace.js";

const $ = (id) => document.getElementById(id);

const workspace = new Workspace();
const editor = new Editor($("editor"), null);
const statusLine = $("status");

// The open tabs: null for the main source, else an added file's name.
const tabs = { open: [null], current: null, views: new Map() };
let selected = null; // the added file selected in the list, or null
let busy = false;

function say(text) {
  statusLine.textContent = workspace.storageFailed
    ? `${text} (The browser's storage is full or switched off: some of the work will not survive a reload.)`
    : text;
}

// --- tabs and the editor

function tabLabel(name) {
  return name === null ? workspace.sourceName || "(no name)" : name;
}

function renderTabs() {
  const list = $("tabs");
  list.replaceChildren();
  for (const name of tabs.open) {
    const tab = document.createElement("div");
    tab.className = "tab";
    const button = document.createElement("button");
    button.type = "button";
    button.setAttribute("role", "tab");
    button.setAttribute("aria-selected", String(name === tabs.current));
    button.setAttribute("aria-controls", "editor-panel");
    button.textContent = tabLabel(name);
    button.addEventListener("click", () => showTab(name));
    tab.append(button);
    if (name !== null) {
      const close = document.createElement("button");
      close.type = "button";
      close.className = "close";
      close.setAttribute("aria-label", `Close ${name}`);
      close.textContent = "\u00d7";
      close.addEventListener("click", () => closeTab(name));
      tab.append(close);
    }
    list.append(tab);
  }
}

function showTab(name) {
  tabs.views.set(tabs.current, editor.view());
  tabs.current = name;
  const file = name === null ? null : workspace.file(name);
  const text = name === null ? workspace.source : editableText(file.bytes);
  const binary = $("binary-view");
  if (text === null) {
    $("editor").hidden = true;
    binary.hidden = false;
    binary.textContent = `${name}: ${file.bytes.length} bytes, not UTF-8 text: kept as it was added.`;
    const preview = document.createElement("pre");
    preview.textContent = displayText(file.bytes.subarray(0, 4096));
    if (!file.bytes.includes(0)) binary.append(preview);
  } else {
    binary.hidden = true;
    $("editor").hidden = false;
    editor.show(text, tabs.views.get(name));
  }
  if (name === null) setSelected(null);
  renderTabs();
}

function openFile(name) {
  if (!tabs.open.includes(name)) tabs.open.push(name);
  showTab(name);
}

function closeTab(name) {
  tabs.open = tabs.open.filter((n) => n !== name);
  tabs.views.delete(name);
  if (tabs.current === name) showTab(null);
  else renderTabs();
}

editor.onInput = (text) => {
  if (tabs.current === null) workspace.setSource(text);
  else workspace.setFileText(tabs.current, text);
  if (workspace.storageFailed) say("Not kept.");
};

// Shows a place that a message names; false when the page has no such text file.
function goTo(file, line) {
  const name = pageName(file);
  if (name === workspace.sourceName) {
    showTab(null);
  } else if (workspace.isText(name)) {
    openFile(name);
  } else {
    return false;
  }
  editor.goToLine(line);
  return true;
}

// --- the added files

function setSelected(name) {
  selected = name;
  for (const button of document.querySelectorAll("#file-list button.file")) {
    button.setAttribute("aria-pressed", String(button.dataset.name === name));
  }
  programsChanged();
}

function renderFiles() {
  const list = $("file-list");
  list.replaceChildren();
  if (selected !== null && !workspace.file(selected)) selected = null;
  for (const file of workspace.files) {
    const li = document.createElement("li");
    const button = document.createElement("button");
    button.type = "button";
    button.className = "file";
    button.dataset.name = file.name;
    button.textContent = file.name;
    button.setAttribute("aria-pressed", String(file.name === selected));
    button.addEventListener("click", () => {
      if (selected === file.name) {
        setSelected(null);
      } else {
        openFile(file.name);
        setSelected(file.name);
      }
    });
    const size = document.createElement("span");
    size.className = "size";
    size.textContent = `${file.bytes.length} B`;
    const remove = document.createElement("button");
    remove.type = "button";
    remove.className = "close";
    remove.setAttribute("aria-label", `Remove ${file.name}`);
    remove.textContent = "\u00d7";
    remove.addEventListener("click", () => {
      if (tabs.open.includes(file.name)) closeTab(file.name);
      workspace.removeFile(file.name);
      say(`Removed ${file.name}.`);
    });
    li.append(button, size, remove);
    list.append(li);
  }
  $("no-files").hidden = workspace.files.length > 0;
  programsChanged();
}
workspace.onFilesChanged(renderFiles);

async function addFiles(fileList) {
  const added = [];
  for (const file of fileList) {
    if (file.name === workspace.sourceName) {
      say(`${file.name} is the source's name: not added.`);
      continue;
    }
    workspace.putFile(file.name, new Uint8Array(await file.arrayBuffer()));
    added.push(file.name);
  }
  if (added.length > 0) say(`Added ${added.join(", ")}.`);
}

$("add-files").addEventListener("change", async (event) => {
  await addFiles(event.target.files);
  event.target.value = "";
});
document.addEventListener("dragover", (event) => event.preventDefault());
document.addEventListener("drop", (event) => {
  event.preventDefault();
  addFiles(event.dataTransfer.files);
});

$("new-file").addEventListener("submit", (event) => {
  event.preventDefault();
  const field = $("new-file-name");
  const name = field.value.trim();
  const problem = nameProblem(name);
  if (problem) return say(`New file: ${problem}.`);
  if (name === workspace.sourceName || workspace.file(name)) return say(`${name} is there already.`);
  workspace.putFile(name, new Uint8Array());
  field.value = "";
  openFile(name);
  editor.textarea.focus();
});

// --- the programs

const panels = [];

// A program's note, which may tell what it would run on now.
function noteOf(program) {
  return program.describe?.(app) ?? program.note;
}

function programsChanged() {
  for (const { program, field, note } of panels) {
    if (field.getAttribute("aria-invalid") !== "true") note.textContent = noteOf(program);
  }
}

// Shown while a run goes on for longer than a moment.
const stopButton = document.createElement("button");
stopButton.type = "button";
stopButton.className = "stop";
stopButton.textContent = "Stop";
stopButton.hidden = true;
let running = null; // the program of the run going on
stopButton.addEventListener("click", () => {
  if (running) stop(`${running.program} was stopped.`);
});

async function start(program, input = null) {
  if (busy) return;
  const panel = panels.find((p) => p.program === program);
  const args = splitArguments(panel.field.value);
  if (args === null) return say(`${program.optionsLabel}: a quote is left open.`);
  const problem = program.check(args);
  if (problem) return say(`${program.optionsLabel}: ${problem}`);
  if (input === null && program.input) {
    input = program.input(app);
    if (input === null) return; // the picker is open
  }
  busy = true;
  running = program;
  document.body.classList.add("busy");
  say(`Running ${program.program}\u2026`);
  const showStop = setTimeout(() => (stopButton.hidden = false), 300);
  try {
    await program.run(app, args, input);
  } catch (error) {
    say(error.message);
  } finally {
    clearTimeout(showStop);
    stopButton.hidden = true;
    running = null;
    // Counts the runs, for whoever waits for one to end.
    document.body.dataset.runs = String(Number(document.body.dataset.runs ?? 0) + 1);
    busy = false;
    document.body.classList.remove("busy");
  }
}

const app = {
  workspace,
  say,
  start,
  openFile,
  runProgram,
  programsChanged,
  selectedFile: () => (selected === null ? null : workspace.file(selected)),
  lastAssembly: null, // { outputs }: the files the last assembly wrote
  runResult: new RunResult({
    caption: $("run-caption"),
    streams: ["output", "errors"].map((which) => ({
      block: $(`run-${which}-block`),
      note: $(`run-${which}-note`),
      text: $(`run-${which}`),
      name: which === "output" ? "standard-output.txt" : "standard-error.txt",
    })),
    downloads: $("run-downloads"),
  }),
  results: new Results(
    {
      caption: $("console-caption"),
      console: $("console-text"),
      errors: $("error-list"),
      listing: $("listing-text"),
      downloads: $("download-list"),
    },
    goTo,
  ),
};

for (const program of programs) {
  const panel = document.createElement("div");
  panel.className = "program";
  const id = `options-${program.key}`;
  const label = document.createElement("label");
  label.htmlFor = id;
  label.textContent = program.optionsLabel;
  const field = document.createElement("input");
  field.type = "text";
  field.id = id;
  field.autocomplete = "off";
  field.spellcheck = false;
  field.setAttribute("autocapitalize", "off");
  field.placeholder = program.placeholder;
  field.value = workspace.option(program.key);
  const note = document.createElement("p");
  note.className = "note";
  note.id = `${id}-note`;
  field.setAttribute("aria-describedby", note.id);
  const button = document.createElement("button");
  button.type = "button";
  button.className = "run";
  button.textContent = program.action;
  button.addEventListener("click", () => start(program));
  field.addEventListener("input", () => {
    workspace.setOption(program.key, field.value);
    const args = splitArguments(field.value);
    const problem = args === null ? "a quote is left open." : program.check(args);
    field.setAttribute("aria-invalid", String(problem !== null));
    note.textContent = problem ?? noteOf(program);
    note.classList.toggle("problem", problem !== null);
  });
  field.addEventListener("keydown", (event) => {
    if (event.key === "Enter" && !event.ctrlKey && !event.metaKey) start(program);
  });
  const row = document.createElement("div");
  row.className = "row";
  row.append(field, button);
  panel.append(label, row, note);
  program.setup?.(panel, button, app);
  $("programs").append(panel);
  panels.push({ program, field, note });
}
$("programs").append(stopButton);
programsChanged();

document.addEventListener("keydown", (event) => {
  if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
    event.preventDefault();
    start(programs[0]);
  }
});

// --- start

const sourceName = $("source-name");
sourceName.value = workspace.sourceName;
sourceName.addEventListener("input", () => {
  workspace.setSourceName(sourceName.value);
  renderTabs();
});

renderFiles();
showTab(null);

Promise.all([
  preload(),
  loadGrammar(new URL("../hd61700.tmLanguage.json", import.meta.url)).then((grammar) => editor.setGrammar(grammar)),
]).then(
  () => {
    say("Ready.");
    document.body.dataset.ready = "true";
  },
  (error) => say(`The page could not load: ${error.message ?? error}`),
);
