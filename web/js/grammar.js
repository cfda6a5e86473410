// Highlighting from the TextMate grammar that editors/ holds for VS Code (generated from
// the assembler's tables, so the page knows the same words). Its rules are plain "match"
// rules; at each place in a line the rule whose match starts first wins, the earlier rule
// among equals, as TextMate itself decides.

// TextMate's case-insensitive groups `(?i:...)` and `(?i)` spelled with character classes,
// which every browser's regular expressions read.
export function portableRegex(source) {
  let out = "";
  const insensitive = []; // for each open group: whether it switched case off
  let depth = 0; // open case-insensitive groups
  for (let i = 0; i < source.length; i++) {
    const ch = source[i];
    if (ch === "\\") {
      out += source.slice(i, i + 2);
      i++;
    } else if (source.startsWith("(?i:", i)) {
      out += "(?:";
      insensitive.push(true);
      depth++;
      i += 3;
    } else if (source.startsWith("(?i)", i)) {
      depth++; // to the end of the pattern
      i += 3;
    } else if (ch === "(") {
      out += ch;
      insensitive.push(false);
    } else if (ch === ")") {
      out += ch;
      if (insensitive.pop()) depth--;
    } else if (ch === "[") {
      const end = source.indexOf("]", i + 1);
      const set = source.slice(i, end + 1);
      const body = set.slice(1, -1);
      const plain = !body.includes("\\") && !body.startsWith("^");
      out += depth > 0 && plain ? `[${body}${body.toLowerCase()}${body.toUpperCase()}]` : set;
      i = end;
    } else if (depth > 0 && /[A-Za-z]/.test(ch)) {
      out += `[${ch.toUpperCase()}${ch.toLowerCase()}]`;
    } else {
      out += ch;
    }
  }
  return out;
}

// The kind of a token, from its TextMate scope: the class the page colours it by.
export function kindOf(scope) {
  const parts = scope.split(".");
  if (parts[0] === "comment") return "comment";
  if (parts[0] === "string") return "string";
  if (scope.startsWith("entity.name.label")) return "label";
  if (scope.startsWith("keyword.other.mnemonic")) return "mnemonic";
  if (scope.startsWith("keyword.control")) return "directive";
  if (parts[0] === "constant" && parts[1] === "numeric") return "number";
  if (parts[0] === "constant" || parts[0] === "variable") return "register";
  if (parts[0] === "keyword") return "operator";
  return null;
}

function flatten(grammar) {
  const rules = [];
  const visit = (patterns) => {
    for (const pattern of patterns) {
      if (pattern.include?.startsWith("#")) {
        visit(grammar.repository[pattern.include.slice(1)]?.patterns ?? []);
      } else if (pattern.match) {
        const captures = {};
        for (const [group, capture] of Object.entries(pattern.captures ?? {})) {
          captures[group] = kindOf(capture.name ?? "");
        }
        rules.push({
          regex: new RegExp(portableRegex(pattern.match), "dg"),
          kind: pattern.name ? kindOf(pattern.name) : null,
          captures,
        });
      }
    }
  };
  visit(grammar.patterns);
  return rules;
}

// [{ text, kind }] for one line; kind null for plain text.
function tokenizeLine(rules, line) {
  const tokens = [];
  let plainFrom = 0;
  const plainUpTo = (end) => {
    if (end > plainFrom) tokens.push({ text: line.slice(plainFrom, end), kind: null });
    plainFrom = Math.max(plainFrom, end);
  };
  for (let pos = 0; pos <= line.length;) {
    let best = null;
    let bestRule = null;
    for (const rule of rules) {
      rule.regex.lastIndex = pos;
      const match = rule.regex.exec(line);
      if (match && (best === null || match.index < best.index)) {
        best = match;
        bestRule = rule;
      }
    }
    if (best === null) break;
    const start = best.index;
    const end = start + best[0].length;
    const groups = Object.entries(bestRule.captures)
      .map(([group, kind]) => ({ span: best.indices[group], kind }))
      .filter((g) => g.span && g.kind && g.span[1] > g.span[0]);
    if (bestRule.kind) {
      plainUpTo(start);
      tokens.push({ text: line.slice(start, end), kind: bestRule.kind });
      plainFrom = end;
    } else {
      for (const { span, kind } of groups.sort((a, b) => a.span[0] - b.span[0])) {
        if (span[0] < plainFrom) continue;
        plainUpTo(span[0]);
        tokens.push({ text: line.slice(span[0], span[1]), kind });
        plainFrom = span[1];
      }
    }
    pos = end > pos ? end : pos + 1;
  }
  plainUpTo(line.length);
  return tokens;
}

// The highlighter of a grammar read from its JSON text: { tokenizeLine(line) }.
export function makeHighlighter(grammar) {
  const rules = flatten(grammar);
  return { tokenizeLine: (line) => tokenizeLine(rules, line) };
}

export async function loadGrammar(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status}`);
  return makeHighlighter(await response.json());
}
