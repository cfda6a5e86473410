// Tokenises with the TextMate engine of VS Code (vscode-textmate on vscode-oniguruma):
//   node textmate_check.mjs GRAMMAR TEST_LINES NODE_MODULES EXAMPLE...
// The test lines (from hdas_reference --test-lines) must give every mnemonic a keyword
// scope, labels, registers, numbers, strings, file names and comments theirs; every
// example program must tokenise, its comment lines as comments and its known mnemonics as
// keywords.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const [grammarPath, linesPath, modules, ...examples] = process.argv.slice(2);
const require = createRequire(path.join(path.resolve(modules), 'x.js'));
const textmate = require('vscode-textmate');
const oniguruma = require('vscode-oniguruma');

await oniguruma.loadWASM(fs.readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm')).buffer);
const registry = new textmate.Registry({
  onigLib: Promise.resolve({
    createOnigScanner: (sources) => new oniguruma.OnigScanner(sources),
    createOnigString: (text) => new oniguruma.OnigString(text),
  }),
  loadGrammar: async (scope) =>
    scope === 'source.hd61700'
      ? textmate.parseRawGrammar(fs.readFileSync(grammarPath, 'utf8'), grammarPath)
      : null,
});
const grammar = await registry.loadGrammar('source.hd61700');

const failures = [];
const fail = (where, message) => failures.push(`${where}: ${message}`);

function tokenise(lines) {
  let stack = textmate.INITIAL;
  return lines.map((line) => {
    const result = grammar.tokenizeLine(line, stack);
    stack = result.ruleStack;
    return result.tokens;
  });
}

function scopesAt(tokens, column) {
  const token = tokens.find((t) => t.startIndex <= column && column < t.endIndex);
  return token ? token.scopes : [];
}

// Every character of text[from, to) has a scope starting with `prefix`.
function expectScope(where, line, tokens, from, to, prefix) {
  for (let c = from; c < to; ++c) {
    const scopes = scopesAt(tokens, c);
    if (!scopes.some((s) => s.startsWith(prefix))) {
      fail(where, `'${line.slice(from, to)}' at ${c}: ${prefix} expected, got ${scopes.join(' ')}`);
      return;
    }
  }
}

const statement = /^(\s*(?:([A-Za-z@_][A-Za-z0-9@_]*):)?\s*)(\S+)/;
const mnemonics = new Set();
const lines = fs.readFileSync(linesPath, 'latin1').split('\n').filter((l) => l !== '');
const checks = lines.indexOf('; checks');
const tokens = tokenise(lines);
lines.forEach((line, i) => {
  const where = `test line ${i + 1}`;
  if (i < checks) {
    const m = statement.exec(line);
    mnemonics.add(m[3].toUpperCase());
    expectScope(where, line, tokens[i], m[1].length, m[1].length + m[3].length, 'keyword');
    if (m[2]) expectScope(where, line, tokens[i], line.indexOf(m[2]), line.indexOf(m[2]) + m[2].length, 'entity.name.label');
    expectScope(where, line, tokens[i], line.indexOf('$1'), line.indexOf('$1') + 2, 'variable.language.register');
    if (line.includes(';')) expectScope(where, line, tokens[i], line.indexOf(';'), line.length, 'comment');
    if (line.includes('&H1F')) expectScope(where, line, tokens[i], line.indexOf('&H1F'), line.indexOf('&H1F') + 4, 'constant.numeric');
  } else if (line.includes('"A;B"')) {
    const at = line.indexOf('"A;B"');
    expectScope(where, line, tokens[i], at, at + 5, 'string');
    if (tokens[i].some((t) => t.startIndex >= at && t.startIndex < at + 5 && t.scopes.some((s) => s.startsWith('comment')))) {
      fail(where, 'the ; of "A;B" starts a comment');
    }
    expectScope(where, line, tokens[i], line.indexOf('&H1F'), line.indexOf('&H1F') + 4, 'constant.numeric');
    expectScope(where, line, tokens[i], line.lastIndexOf(';'), line.length, 'comment');
    expectScope(where, line, tokens[i], line.indexOf('DB'), line.indexOf('DB') + 2, 'keyword.control.directive');
  } else if (line.includes('#INCLUDE (')) {
    // A file name is one word: its "/" is no operator and its digits no number.
    const at = line.indexOf('lib/');
    expectScope(where, line, tokens[i], line.indexOf('#INCLUDE'), line.indexOf('#INCLUDE') + 8, 'keyword.control.directive');
    expectScope(where, line, tokens[i], at, line.indexOf(')'), 'string');
    if (tokens[i].some((t) => t.startIndex < line.indexOf(')') && t.endIndex > at &&
                              t.scopes.some((s) => s.startsWith('keyword.operator') || s.startsWith('constant.numeric')))) {
      fail(where, 'the file name holds an operator or a number');
    }
    expectScope(where, line, tokens[i], line.indexOf(';'), line.length, 'comment');
  }
});
if (mnemonics.size < 140) fail(linesPath, `only ${mnemonics.size} mnemonics`);

let exampleLines = 0;
for (const file of examples) {
  const text = fs.readFileSync(file, 'latin1').split(/\r?\n/);
  const result = tokenise(text);
  text.forEach((line, i) => {
    const where = `${path.basename(file)}:${i + 1}`;
    ++exampleLines;
    const end = result[i].length ? result[i][result[i].length - 1].endIndex : 0;
    if (end < line.length) fail(where, 'not tokenised to its end');
    if (/^\s*;/.test(line)) expectScope(where, line, result[i], line.indexOf(';'), line.length, 'comment');
    const m = statement.exec(line);
    if (m && !m[3].startsWith(';') && mnemonics.has(m[3].toUpperCase())) {
      expectScope(where, line, result[i], m[1].length, m[1].length + m[3].length, 'keyword');
    }
  });
}

for (const f of failures) console.log(f);
console.log(`${lines.length} test lines and ${exampleLines} lines of ${examples.length} examples tokenised, ${failures.length} failures`);
process.exit(failures.length ? 1 : 0);
