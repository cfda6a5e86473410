// The messages a program writes on standard error, read as editors read them: a line
// "FILE:LINE: error: ..." (or warning, note) and the "In file included from FILE:LINE,"
// lines before it point at a place in a file; any other line is a message alone.

const located = /^(.+?):(\d+): (error|warning|note): /;
const includedFrom = /^(?:In file included from|\s+from) (.+):(\d+)[,:]$/;

// [{ text, file, line, severity }]; file and line are null for a message alone, severity
// is null for an include line.
export function parseDiagnostics(text) {
  const items = [];
  for (const line of text.split("\n")) {
    if (line === "") continue;
    let match = located.exec(line);
    if (match) {
      items.push({ text: line, file: match[1], line: Number(match[2]), severity: match[3] });
      continue;
    }
    match = includedFrom.exec(line);
    if (match) {
      items.push({ text: line, file: match[1], line: Number(match[2]), severity: null });
    } else {
      items.push({ text: line, file: null, line: null, severity: null });
    }
  }
  return items;
}

// A path as the page names its files: without a leading "./".
export function pageName(path) {
  return path.replace(/^(?:\.\/)+/, "");
}
