// "Assemble": hd61700-as on the main source, with the options as typed and /g, whose
// messages the page shows as places to go to.

import { showArguments } from "./arguments.js";
import { nameProblem } from "./workspace.js";

// The assembler takes 15 arguments: the source's name, the page's /g, and these.
const MostOptions = 13;

export const assembler = {
  key: "as",
  program: "hd61700-as",
  action: "Assemble",
  optionsLabel: "Options",
  placeholder: "/p /r NAME=VALUE",
  note:
    "As on the command line: /p /q /s, /w, /r /b /h /y /d, /kc /eu, /o NAME, /i DIR, " +
    `NAME=VALUE; at most ${MostOptions} (the page adds /g). Ctrl+Enter assembles.`,

  check(args) {
    if (args.length > MostOptions) {
      return `${args.length} options: the field takes at most ${MostOptions}, since the ` +
        "assembler takes 15 arguments with the source name and the page's own /g.";
    }
    return null;
  },

  async run(app, args) {
    const { workspace } = app;
    const name = workspace.sourceName;
    const problem = nameProblem(name);
    if (problem) return app.say(`Source name: ${problem}.`);
    if (workspace.file(name)) {
      return app.say(`Source name: ${name} is also the name of an added file; rename one of them.`);
    }
    const command = [this.program, name, "/g", ...args];
    const result = await app.runProgram(command, workspace.runFiles());
    app.lastAssembly = { outputs: result.outputs };
    app.programsChanged();
    const listing = result.outputs.find((f) => f.name.toLowerCase().endsWith(".lst")) ?? null;
    app.results.show({ command: showArguments(command), result, listing, downloads: result.outputs });
    app.say(result.status === 0 ? "Assembled." : `Assembly stopped with exit status ${result.status}.`);
  },
};
