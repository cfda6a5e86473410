// Files are bytes; the editor holds text. A file is shown as text only when it is UTF-8
// (or else Shift-JIS, which the assembler passes through), and it keeps its own bytes
// until it is edited.

const utf8 = new TextDecoder("utf-8", { fatal: true });
const shiftJis = new TextDecoder("shift_jis", { fatal: true });
const encoder = new TextEncoder();

export function encodeText(text) {
  return encoder.encode(text);
}

// The text of a file for the editor, or null when it is no text (a picture, an image).
export function editableText(bytes) {
  if (bytes.includes(0)) return null;
  try {
    return utf8.decode(bytes);
  } catch {
    return null;
  }
}

// Any bytes as text for reading: UTF-8, else Shift-JIS, else one character a byte.
export function displayText(bytes) {
  for (const decoder of [utf8, shiftJis]) {
    try {
      return decoder.decode(bytes);
    } catch {
      // the next reading
    }
  }
  return Array.from(bytes, (b) => String.fromCharCode(b)).join("");
}

export function toBase64(bytes) {
  let text = "";
  for (let i = 0; i < bytes.length; i += 0x8000) {
    text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return btoa(text);
}

export function fromBase64(text) {
  return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
}
