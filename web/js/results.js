// What a run leaves for the user: its console text, its messages (each place a button
// that takes the editor there), the listing, and a download link for every file it
// wrote. Everything from the run is shown as text, never read as HTML.

import { displayText } from "./bytes.js";
import { parseDiagnostics } from "./diagnostics.js";

export class Results {
  constructor(elements, goTo) {
    this.elements = elements; // { caption, console, errors, listing, downloads }
    this.goTo = goTo; // (file, line) => shown, or false when the page has no such file
    this.urls = [];
  }

  clearDownloads() {
    for (const url of this.urls) URL.revokeObjectURL(url);
    this.urls = [];
    this.elements.downloads.replaceChildren();
  }

  // `command` is the command line as shown; `result` is what runProgram gave back.
  // `listing` is the listing's file or null; `downloads` the files to offer.
  show({ command, result, listing, downloads, consoleText }) {
    const { caption, errors } = this.elements;
    caption.textContent = `${command} \u2014 exit status ${result.status}`;
    this.elements.console.textContent = consoleText ?? displayText(result.console);
    this.showErrors(displayText(result.errors));
    this.elements.listing.textContent = listing ? displayText(listing.bytes) : "";
    this.clearDownloads();
    for (const file of downloads) this.offer(file);
    errors.closest("section").dataset.count = String(errors.querySelectorAll("li").length);
  }

  showErrors(text) {
    const list = this.elements.errors;
    list.replaceChildren();
    const items = parseDiagnostics(text);
    if (items.length === 0) {
      const li = document.createElement("li");
      li.className = "none";
      li.textContent = "No messages.";
      list.append(li);
      return;
    }
    for (const item of items) {
      const li = document.createElement("li");
      if (item.severity) li.className = item.severity;
      if (item.file === null) {
        li.textContent = item.text;
      } else {
        const button = document.createElement("button");
        button.type = "button";
        button.className = "place";
        button.textContent = item.text;
        button.addEventListener("click", () => {
          if (!this.goTo(item.file, item.line)) {
            button.title = `${item.file} is not among the page's files`;
          }
        });
        li.append(button);
      }
      list.append(li);
    }
  }

  offer(file) {
    const url = URL.createObjectURL(new Blob([file.bytes], { type: "application/octet-stream" }));
    this.urls.push(url);
    const li = document.createElement("li");
    const link = document.createElement("a");
    link.href = url;
    link.download = file.name.split("/").pop();
    link.textContent = file.name;
    const size = document.createElement("span");
    size.className = "size";
    size.textContent = ` ${file.bytes.length} bytes`;
    li.append(link, size);
    this.elements.downloads.append(li);
  }
}
