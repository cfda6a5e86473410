// What a run of hd61700-run printed, in a region of its own: its standard output (the
// final state, or the tests' result) and its standard error (messages, the trace), as
// text. A stream longer than the page can show at once (a long trace) is shown by its
// end, and offered whole as a file.

import { displayText } from "./bytes.js";

const ShownBytes = 1 << 20;

// The last ShownBytes of `bytes`, from the start of a line.
function shownPart(bytes) {
  if (bytes.length <= ShownBytes) return { text: displayText(bytes), left: 0 };
  let from = bytes.length - ShownBytes;
  const newline = bytes.indexOf(0x0a, from - 1);
  from = newline < 0 ? from : newline + 1;
  return { text: displayText(bytes.subarray(from)), left: from };
}

export class RunResult {
  constructor(elements) {
    this.elements = elements; // { caption, streams: [{ block, note, text, name }], downloads }
    this.urls = [];
  }

  show({ command, result }) {
    const { caption, streams, downloads } = this.elements;
    caption.textContent = `${command} \u2014 exit status ${result.status}`;
    for (const url of this.urls) URL.revokeObjectURL(url);
    this.urls = [];
    downloads.replaceChildren();
    [result.console, result.errors].forEach((bytes, k) => {
      const stream = streams[k];
      const { text, left } = shownPart(bytes);
      stream.block.hidden = bytes.length === 0;
      stream.text.textContent = text;
      stream.note.hidden = left === 0;
      if (left > 0) {
        stream.note.textContent = `(${left.toLocaleString("en")} bytes before these are not shown: ` +
          `the whole ${bytes.length.toLocaleString("en")} bytes are in ${stream.name} below.)`;
        this.offer(downloads, stream.name, bytes);
      }
    });
  }

  offer(list, name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: "text/plain" }));
    this.urls.push(url);
    const li = document.createElement("li");
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    link.textContent = name;
    li.append(link);
    list.append(li);
  }
}
