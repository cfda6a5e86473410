// "Disassemble": hd61700-dis on a file: the one selected in the list of files, else one
// chosen with the file picker that the button opens, or one dropped on the button. The
// source it writes opens in a new tab, as a file of its own.

import { showArguments } from "./arguments.js";

function sourceNameFor(input) {
  const base = input.split("/").pop();
  const dot = base.lastIndexOf(".");
  return `${dot > 0 ? base.slice(0, dot) : base}.asm`;
}

export const disassembler = {
  key: "dis",
  program: "hd61700-dis",
  action: "Disassemble",
  optionsLabel: "Disassembler options",
  placeholder: "--data &H7000-&H7010 --symbols prog.sym",
  note:
    "Reads an object text (.bas .pbf .ql .pas), Intel HEX or a raw image: the file " +
    "selected under Files, or one you pick or drop on the button. Options: --org, --raw, " +
    "--word, --dialect, --symbols FILE, --data START-END, --addresses, -o FILE.",

  describe(app) {
    const selected = app.selectedFile();
    return selected
      ? `Disassembles ${selected.name}, selected under Files (select it again to pick another file).`
      : this.note;
  },

  check() {
    return null;
  },

  // The button's input: the selected file, else the picker's or a dropped file.
  setup(panel, button, app) {
    const picker = document.createElement("input");
    picker.type = "file";
    picker.hidden = true;
    picker.tabIndex = -1;
    panel.append(picker);
    picker.addEventListener("change", async () => {
      const [file] = picker.files;
      picker.value = "";
      if (file) app.start(this, { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) });
    });
    this.pick = () => picker.click();
    button.addEventListener("dragover", (event) => {
      event.preventDefault();
      event.stopPropagation();
      button.classList.add("drop");
    });
    button.addEventListener("dragleave", () => button.classList.remove("drop"));
    button.addEventListener("drop", async (event) => {
      event.preventDefault();
      event.stopPropagation();
      button.classList.remove("drop");
      const [file] = event.dataTransfer.files;
      if (file) app.start(this, { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) });
    });
  },

  input(app) {
    const selected = app.selectedFile();
    if (selected) return selected;
    this.pick();
    return null;
  },

  async run(app, args, input) {
    const { workspace } = app;
    const command = [this.program, input.name, ...args];
    const files = workspace.runFiles().filter((f) => f.name !== input.name);
    files.push(input);
    const result = await app.runProgram(command, files);
    const informational = args.includes("--help") || args.includes("--version");
    const sources = [];
    if (result.status === 0 && !informational && result.console.length > 0) {
      sources.push({ name: sourceNameFor(input.name), bytes: result.console });
    }
    // A source written with -o.
    for (const file of result.outputs) sources.push(file);
    const opened = [];
    for (const source of sources) {
      const name = workspace.freeName(source.name);
      workspace.putFile(name, source.bytes);
      opened.push({ name, bytes: source.bytes });
    }
    const consoleText = sources.length > 0 && !informational && result.outputs.length === 0
      ? `(the source is in the new tab ${opened[0].name})\n`
      : undefined;
    app.results.show({ command: showArguments(command), result, listing: null, downloads: opened, consoleText });
    if (opened.length > 0) app.openFile(opened[opened.length - 1].name);
    app.say(result.status === 0 ? `Disassembled ${input.name}.` : `${input.name} was not disassembled (exit status ${result.status}).`);
  },
};
