// The source editor: a plain textarea (so that typing, selection, undo, the keyboard and
// screen readers work as everywhere) over a highlighted copy of its text, with line
// numbers beside it. The copy and the numbers follow the textarea's scrolling.

export class Editor {
  constructor(root, grammar) {
    this.grammar = grammar;
    this.textarea = root.querySelector("textarea");
    this.highlight = root.querySelector(".highlight");
    this.gutter = root.querySelector(".gutter");
    this.gutterText = root.querySelector(".gutter pre");
    this.lineCount = 0;
    this.pending = false;
    this.onInput = () => {};
    this.textarea.addEventListener("input", () => {
      this.render();
      this.onInput(this.textarea.value);
    });
    this.textarea.addEventListener("scroll", () => this.follow());
  }

  setGrammar(grammar) {
    this.grammar = grammar;
    this.render();
  }

  get text() {
    return this.textarea.value;
  }

  // Shows another file's text, with its caret and scrolling as they were left.
  show(text, view = { selection: 0, top: 0, left: 0 }) {
    this.textarea.value = text;
    this.textarea.setSelectionRange(view.selection, view.selection);
    this.render(true);
    this.textarea.scrollTop = view.top;
    this.textarea.scrollLeft = view.left;
    this.follow();
  }

  view() {
    return {
      selection: this.textarea.selectionStart,
      top: this.textarea.scrollTop,
      left: this.textarea.scrollLeft,
    };
  }

  // Puts the caret at the start of a line (counted from 1) and that line in sight.
  goToLine(line) {
    const lines = this.textarea.value.split("\n");
    const index = Math.min(Math.max(line, 1), lines.length) - 1;
    let offset = 0;
    for (let i = 0; i < index; i++) offset += lines[i].length + 1;
    this.textarea.focus();
    this.textarea.setSelectionRange(offset, offset + lines[index].length);
    const lineHeight = parseFloat(getComputedStyle(this.textarea).lineHeight) || 20;
    this.textarea.scrollTop = Math.max(0, index * lineHeight - this.textarea.clientHeight / 3);
    this.textarea.scrollLeft = 0;
    this.follow();
  }

  follow() {
    const { scrollTop, scrollLeft } = this.textarea;
    this.highlight.style.transform = `translate(${-scrollLeft}px, ${-scrollTop}px)`;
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
    const lines = this.textarea.value.split("\n");
    const fragment = document.createDocumentFragment();
    lines.forEach((line, i) => {
      if (i > 0) fragment.append("\n");
      if (!this.grammar) {
        fragment.append(line);
        return;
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
    });
    // A last empty line still takes its height.
    fragment.append("\n ");
    this.highlight.replaceChildren(fragment);
    if (lines.length !== this.lineCount) {
      this.lineCount = lines.length;
      this.gutterText.textContent = Array.from({ length: lines.length }, (_, i) => i + 1).join("\n");
    }
    this.follow();
  }
}
