// The programs the page offers, in the order of their buttons. Each has its key (for its
// saved options), its program's name, the button's name, the label and note of its
// options field, check(args) (a reason to refuse the options, or null), an optional
// describe(app) (the note as it stands now), an optional setup(panel, button, app), an
// optional input(app) (what it runs on, or null when there is none yet), and
// run(app, args, input).

import { assembler } from "./assemble.js";
import { disassembler } from "./disassemble.js";
import { simulator } from "./simulate.js";

export const programs = [assembler, disassembler, simulator];
