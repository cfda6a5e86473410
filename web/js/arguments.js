// Options typed as on a command line: arguments are separated by white space, and a part
// in single or double quotes keeps its spaces (`/o "MY GAME"`), as a shell would read it.
// Returns the arguments, or null when a quote is left open.
export function splitArguments(text) {
  const args = [];
  let current = null;
  let quote = null;
  for (const ch of text) {
    if (quote !== null) {
      if (ch === quote) quote = null;
      else current += ch;
    } else if (ch === '"' || ch === "'") {
      quote = ch;
      current ??= "";
    } else if (/\s/.test(ch)) {
      if (current !== null) args.push(current);
      current = null;
    } else {
      current = (current ?? "") + ch;
    }
  }
  if (quote !== null) return null;
  if (current !== null) args.push(current);
  return args;
}

// A command line for the eye, each argument quoted where a shell would need it.
export function showArguments(args) {
  return args.map((a) => (a === "" || /[\s'"\\$&;|<>()*?]/.test(a) ? `'${a.replaceAll("'", "'\\''")}'` : a)).join(" ");
}
