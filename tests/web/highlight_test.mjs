// The page's highlighter reads the VS Code grammar with the browser's regular
// expressions: every character of the examples and of the instruction fixtures of all
// three dialects must get the kind that VS Code's own engine (vscode-textmate on
// vscode-oniguruma) gives it.
//
//   HDAS_NODE_MODULES  the node_modules folder that holds vscode-textmate and vscode-oniguruma

import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

import { kindOf, makeHighlighter, portableRegex } from "../../web/js/grammar.js";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const modules = process.env.HDAS_NODE_MODULES ?? path.join(repo, "node_modules");
const require = createRequire(path.join(modules, "noop.js"));
const grammarPath = path.join(repo, "editors/vscode/syntaxes/hd61700.tmLanguage.json");
const grammarText = readFileSync(grammarPath, "utf8");

async function vscodeGrammar() {
  const textmate = require("vscode-textmate");
  const oniguruma = require("vscode-oniguruma");
  await oniguruma.loadWASM(readFileSync(require.resolve("vscode-oniguruma/release/onig.wasm")).buffer);
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (sources) => new oniguruma.OnigScanner(sources),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async () => textmate.parseRawGrammar(grammarText, grammarPath),
  });
  return { grammar: await registry.loadGrammar("source.hd61700"), initial: textmate.INITIAL };
}

function sources() {
  const files = readdirSync(path.join(repo, "examples"))
    .filter((n) => n.endsWith(".asm") || n.endsWith(".inc"))
    .map((n) => path.join(repo, "examples", n));
  const cases = path.join(repo, "tests/e2e/cases");
  for (const dir of readdirSync(cases).filter((n) => n.startsWith("insn-"))) {
    for (const n of readdirSync(path.join(cases, dir)).filter((n) => n.endsWith(".asm"))) {
      files.push(path.join(cases, dir, n));
    }
  }
  return files;
}

test("case-insensitive groups become character classes", () => {
  assert.equal(portableRegex("(?i:LD|JR)\\s"), "(?:[Ll][Dd]|[Jj][Rr])\\s");
  assert.equal(portableRegex("\\$(?i:S[XYZ])\\b"), "\\$(?:[Ss][XYZxyzXYZ])\\b");
  assert.equal(portableRegex("(?i)\\b(?:PE|IX)\\b"), "\\b(?:[Pp][Ee]|[Ii][Xx])\\b");
  assert.equal(portableRegex("&[Hh][0-9A-Fa-f]+(?i:H)"), "&[Hh][0-9A-Fa-f]+(?:[Hh])");
});

test("every character gets the kind VS Code gives it", async () => {
  const { grammar, initial } = await vscodeGrammar();
  const page = makeHighlighter(JSON.parse(grammarText));
  let compared = 0;
  const inputs = sources().map((file) => [path.relative(repo, file), readFileSync(file, "latin1")]);
  inputs.push(["(lines)", [
    'MSG:    DB "A;B",\'C\',&B101,&h1f,16 ; two strings',
    "        LD $SX,(IX+$5)",
    "        ld #1,$sy",
    "        JR +0",
    "        jr nz,LOOP",
    "lbl:    #if DEBUG",
    "        ADW $0,$1,JR L7010",
    "        PRE IX,&H6000 ; IX",
  ].join("\n")]);
  for (const [file, text] of inputs) {
    const lines = text.replace(/\r/g, "").split("\n");
    let stack = initial;
    lines.forEach((line, index) => {
      const result = grammar.tokenizeLine(line, stack);
      stack = result.ruleStack;
      const expected = [];
      for (const token of result.tokens) {
        const kinds = token.scopes.slice(1).map(kindOf).filter((k) => k !== null);
        for (let c = token.startIndex; c < Math.min(token.endIndex, line.length); c++) {
          expected.push(kinds.length > 0 ? kinds[kinds.length - 1] : null);
        }
      }
      const got = page.tokenizeLine(line).flatMap((t) => Array.from(t.text, () => t.kind));
      assert.deepEqual(got, expected, `${file}:${index + 1}: ${line}`);
      compared++;
    });
  }
  assert.ok(compared > 100, `only ${compared} lines`);
});
