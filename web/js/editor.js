// The source editor: a plain textarea (so that typing, selection, undo, the keyboard and
// screen readers work as everywhere) over a highlighted copy of its text, with line
// numbers beside it. The copy and the numbers follow the textarea's scrolling.

// Only the lines in sight (and a margin) are highlighted, so that a long source types
// as fast as a short one.
const Margin = 30;

export class Editor {
  constructor(root, grammar) {
    this.grammar = grammar;
    this.textarea = root.querySelector("textarea");
    this.highlight = root.querySelector(".highlight");
    this.gutterText = root.querySelector(".gutter pre");
    this.lines = [""];
    this.first = 0; // the first line drawn
    this.last = 0; // one past the last line drawn
    this.lineCount = 0;
    this.pending = false;
    this.onInput = () => {};
    this.textarea.addEventListener("input", () => {
      this.lines = this.textarea.value.split("\n");
      this.render();
      this.onInput(this.textarea.value);
    });
    this.textarea.addEventListener("scroll", () => {
      this.follow();
      const [first, last] = this.range();
      if (first < this.first || last > this.last) this.render();
    });
  }

  setGrammar(grammar) {
    this.grammar = grammar;
    this.render(true);
  }

  get text() {
    return this.textarea.value;
  }

  // Shows another file's text, with its caret and scrolling as they were left.
  show(text, view = { selection: 0, top: 0, left: 0 }) {
    this.textarea.value = text;
    this.lines = text.split("\n");
    this.textarea.setSelectionRange(view.selection, view.selection);
    this.textarea.scrollTop = view.top;
    this.textarea.scrollLeft = view.left;
    this.render(true);
  }

  view() {
    return {
      selection: this.textarea.selectionStart,
      top: this.textarea.scrollTop,
      left: this.textarea.scrollLeft,
    };
  }

  lineHeight() {
    return parseFloat(getComputedStyle(this.textarea).lineHeight) || 20;
  }

  // Selects a line (counted from 1), caret at its start, and brings it in sight.
  goToLine(line) {
    const index = Math.min(Math.max(line, 1), this.lines.length) - 1;
    let offset = 0;
    for (let i = 0; i < index; i++) offset += this.lines[i].length + 1;
    this.textarea.focus();
    this.textarea.setSelectionRange(offset, offset + this.lines[index].length, "backward");
    const top = index * this.lineHeight() - this.textarea.clientHeight / 3;
    this.textarea.scrollTop = Math.max(0, top);
    this.textarea.scrollLeft = 0;
    this.render(true);
  }

  // The lines to draw for the present scrolling: [first, last).
  range() {
    const height = this.lineHeight();
    const top = Math.floor(this.textarea.scrollTop / height);
    const shown = Math.ceil(this.textarea.clientHeight / height) + 1;
    return [Math.max(0, top - Margin), Math.min(this.lines.length, top + shown + Margin)];
  }

  follow() {
    const { scrollTop, scrollLeft } = this.textarea;
    const y = this.first * this.lineHeight() - scrollTop;
    this.highlight.style.transform = `translate(${-scrollLeft}px, ${y}px)`;
    this.gutterText.style.transform = `translateY(${-scrollTop}px)`;
  }

  render(now = false) {
    if (now) {
      this.draw();
      return;
    }
    if (this.pending) return;
    this.pending = true;
    requestAnimationFrame(() => {
      this.pending = false;
      this.draw();
    });
  }

  draw() {
    [this.first, this.last] = this.range();
    const fragment = document.createDocumentFragment();
    for (let i = this.first; i < this.last; i++) {
      const line = this.lines[i];
      if (i > this.first) fragment.append("\n");
      if (!this.grammar) {
        fragment.append(line);
        continue;
      }
      for (const token of this.grammar.tokenizeLine(line)) {
        if (token.kind === null) {
          fragment.append(token.text);
        } else {
          const span = document.createElement("span");
          span.className = `t-${token.kind}`;
          span.textContent = token.text;
          fragment.append(span);
        }
      }
    }
    this.highlight.replaceChildren(fragment);
    if (this.lines.length !== this.lineCount) {
      this.lineCount = this.lines.length;
      this.gutterText.textContent = Array.from({ length: this.lineCount }, (_, i) => i + 1).join("\n");
    }
    this.follow();
  }
}
