// "Run": hd61700-run on the image of the last assembly, with its options as typed. The
// image is the object text that assembly wrote, which holds the bytes with their address
// and the START address, read by hd61700-run as any object text; a .pas text holds no
// address, so the Intel HEX of /h goes before it. The run sees the page's files and every
// file that assembly wrote (the .sym of /y for --symbols, say).

import { showArguments } from "./arguments.js";

const ObjectText = /\.(bas|pbf|ql)$/i;
const IntelHex = /\.hex$/i;
const Pascal = /\.pas$/i;

// The image of the last assembly, or null.
function lastImage(app) {
  const outputs = app.lastAssembly?.outputs ?? [];
  return outputs.find((f) => ObjectText.test(f.name)) ??
    outputs.find((f) => IntelHex.test(f.name)) ??
    outputs.find((f) => Pascal.test(f.name)) ?? null;
}

const About =
  "with hd61700-run: its bytes at their address, from START. Options: --call, --reg, " +
  "--mem, --expect-reg, --dump, --trace, --tests FILE (a file under Files), --symbols " +
  "prog.sym (after /y) ... A run can take seconds: up to 100,000,000 steps (--max-steps); " +
  "Stop ends it.";

export const simulator = {
  key: "run",
  program: "hd61700-run",
  action: "Run",
  optionsLabel: "Run options",
  placeholder: "--call CHECK --reg $6=3 --expect-reg $2=6,0",
  note: `Runs the last assembly's image ${About}`,

  describe(app) {
    const image = lastImage(app);
    return image ? `Runs ${image.name}, the last assembly's image, ${About}` : this.note;
  },

  check() {
    return null;
  },

  input(app) {
    const image = lastImage(app);
    if (image === null) {
      app.say(app.lastAssembly
        ? "The last assembly wrote no image to run (it stopped at an error, or the program has no bytes)."
        : "Nothing to run yet: assemble the program first.");
    }
    return image;
  },

  async run(app, args, image) {
    if (Pascal.test(image.name) && !args.includes("--org")) {
      return app.say(`${image.name} holds no address: give --org ADDR (where its first byte ` +
        "stands) in Run options, or assemble with /h as well.");
    }
    const command = [this.program, image.name, ...args];
    const written = new Set(app.lastAssembly.outputs.map((f) => f.name));
    const files = app.workspace.runFiles().filter((f) => !written.has(f.name));
    files.push(...app.lastAssembly.outputs);
    const result = await app.runProgram(command, files);
    app.runResult.show({ command: showArguments(command), result });
    app.say(`Ran ${image.name}: exit status ${result.status}.`);
  },
};
