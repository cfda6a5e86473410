// The page in a real browser (Chromium, headless, driven by playwright-core), served on
// 127.0.0.1 from a sub-folder: what it assembles, disassembles and runs must be the very
// bytes of the native programs, its messages must lead to their lines, a reload must keep
// the work, a long run must be stoppable, and it must fit a phone's screen.
//
//   HDAS_WEB_DIR       the built page (build-wasm/web)
//   HDAS_NATIVE_DIR    the folder of the native hd61700-as, hd61700-dis and hd61700-run (build)
//   HDAS_NODE_MODULES  the node_modules folder that holds playwright-core
//   HDAS_CHROMIUM      the browser (default: chromium on the PATH)
//   HDAS_SCREENSHOT    where the README's screenshot is written

import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync, cpSync } from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { serve } from "./static_server.mjs";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const webDir = process.env.HDAS_WEB_DIR ?? path.join(repo, "build-wasm/web");
const nativeDir = process.env.HDAS_NATIVE_DIR ?? path.join(repo, "build");
const modules = process.env.HDAS_NODE_MODULES ?? path.join(repo, "node_modules");
const screenshot = process.env.HDAS_SCREENSHOT ?? path.join(repo, "build-wasm/screenshot.png");
const examples = path.join(repo, "examples");

const { chromium } = createRequire(path.join(modules, "noop.js"))("playwright-core");

function chromiumPath() {
  if (process.env.HDAS_CHROMIUM) return process.env.HDAS_CHROMIUM;
  return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
}

// A native run in a scratch folder holding `files`; returns its status, console text,
// messages and every file it wrote.
function native(program, args, files) {
  const dir = mkdtempSync(path.join(os.tmpdir(), "hdas-native-"));
  try {
    for (const [name, bytes] of Object.entries(files)) writeFileSync(path.join(dir, name), bytes);
    const run = spawnSync(path.join(nativeDir, program), args, { cwd: dir });
    const written = {};
    for (const name of readdirSync(dir)) {
      if (!(name in files)) written[name] = readFileSync(path.join(dir, name));
    }
    return { status: run.status, stdout: run.stdout, stderr: run.stderr, written };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The options each example's end-to-end fixtures give it (the example alone when none).
function exampleRuns() {
  const cases = path.join(repo, "tests/e2e/cases");
  const runs = [];
  for (const source of readdirSync(examples).filter((n) => n.endsWith(".asm")).sort()) {
    const stem = source.slice(0, -4);
    const fixtures = readdirSync(cases).filter((n) => n.startsWith(`example-${stem}-`)).sort();
    const optionLists = fixtures.map((f) =>
      readFileSync(path.join(cases, f, "args"), "utf8").split("\n").filter((l) => l !== "").slice(1));
    for (const options of optionLists.length > 0 ? optionLists : [[]]) runs.push({ source, options });
  }
  return runs;
}

// The files beside the examples that they include.
const exampleInputs = readdirSync(examples)
  .filter((n) => /\.(inc|bmp)$/.test(n))
  .map((n) => path.join(examples, n));

let browser;
let server;

before(async () => {
  server = await serve(webDir, "/tools/hd61700/");
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

async function openPage(context) {
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(message.text());
  });
  page.problems = problems;
  const started = Date.now();
  await page.goto(server.url);
  await page.locator("body[data-ready=true]").waitFor();
  page.readyAfter = Date.now() - started;
  return page;
}

async function runCount(page) {
  return Number((await page.locator("body").getAttribute("data-runs")) ?? 0);
}

async function whenRun(page, action) {
  const before = await runCount(page);
  await action();
  await page.waitForFunction((n) => Number(document.body.dataset.runs ?? 0) > n, before);
}

async function assemble(page, { name, source, options = "" }) {
  await page.getByRole("textbox", { name: "Source name", exact: true }).fill(name);
  await page.getByRole("tab", { name, exact: true }).click();
  await page.getByRole("textbox", { name: "Source", exact: true }).fill(source);
  await page.getByRole("textbox", { name: "Options", exact: true }).fill(options);
  await whenRun(page, () => page.getByRole("button", { name: "Assemble", exact: true }).click());
}

// The files the last run offers: { name: bytes }.
async function downloads(page) {
  const links = page.getByRole("region", { name: "Files written" }).getByRole("link");
  const files = {};
  for (const link of await links.all()) {
    const name = await link.textContent();
    const bytes = await link.evaluate(async (a) => Array.from(new Uint8Array(await (await fetch(a.href)).arrayBuffer())));
    files[name] = Buffer.from(bytes);
  }
  return files;
}

async function editorLine(page) {
  return page.getByRole("textbox", { name: "Source", exact: true }).evaluate((t) => {
    return t.value.slice(0, t.selectionStart).split("\n").length;
  });
}

describe("the page", () => {
  test("assembles every example with its fixtures' options to the native program's bytes", async () => {
    const context = await browser.newContext();
    const page = await openPage(context);
    console.log(`# ready ${page.readyAfter} ms after the request`);
    await page.getByLabel("Add files").setInputFiles(exampleInputs);
    for (const input of exampleInputs) {
      await page.getByRole("button", { name: path.basename(input), exact: true }).waitFor();
    }
    const inputs = Object.fromEntries(exampleInputs.map((f) => [path.basename(f), readFileSync(f)]));
    for (const { source, options } of exampleRuns()) {
      const text = readFileSync(path.join(examples, source), "utf8");
      await assemble(page, { name: source, source: text, options: options.join(" ") });
      const expected = native("hd61700-as", [source, ...options], { ...inputs, [source]: Buffer.from(text) });
      const what = `${source} ${options.join(" ")}`;
      assert.equal(expected.status, 0, what);
      const got = await downloads(page);
      assert.deepEqual(Object.keys(got).sort(), Object.keys(expected.written).sort(), what);
      for (const name of Object.keys(got)) assert.ok(got[name].equals(expected.written[name]), `${what}: ${name}`);
      const consoleText = await page.locator("#console-text").textContent();
      assert.equal(consoleText, expected.stdout.toString("utf8"), what);
      const listing = await page.getByRole("region", { name: "Listing" }).locator("pre").textContent();
      const lst = Object.keys(got).find((n) => n.endsWith(".lst"));
      assert.equal(listing, got[lst].toString("utf8"), what);
    }
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  test("an error in an included file leads the editor to that file and line", async () => {
    const context = await browser.newContext();
    const page = await openPage(context);
    await page.getByRole("textbox", { name: "New file name" }).fill("defs.inc");
    await page.getByRole("button", { name: "New file" }).click();
    await page.getByRole("textbox", { name: "Source", exact: true }).fill("COUNT: EQU 3\n        LD $0,NOWHERE\n");
    await page.getByRole("textbox", { name: "Source name", exact: true }).fill("main.asm");
    await page.getByRole("tab", { name: "main.asm", exact: true }).click();
    const source = page.getByRole("textbox", { name: "Source", exact: true });
    await source.fill("        ORG &H7000\n#INCLUDE (defs.inc)\n        RTN\n");
    // Ctrl+Enter assembles.
    await whenRun(page, () => source.press("Control+Enter"));
    const errors = page.getByRole("region", { name: "Errors" });
    const place = errors.getByRole("button", { name: /^defs\.inc:2: error: / });
    await place.click();
    await assert.doesNotReject(page.getByRole("tab", { name: "defs.inc", selected: true }).waitFor());
    assert.ok(await source.evaluate((t) => t === document.activeElement));
    assert.equal(await source.inputValue(), "COUNT: EQU 3\n        LD $0,NOWHERE\n");
    assert.equal(await editorLine(page), 2);
    // The include line in the main source is a place too.
    await errors.getByRole("button", { name: /main\.asm:2/ }).click();
    await page.getByRole("tab", { name: "main.asm", selected: true }).waitFor();
    assert.equal(await editorLine(page), 2);
    // The editor highlights the grammar's words.
    assert.deepEqual(await page.locator(".highlight span").allTextContents(),
                     ["ORG", "&H7000", "#INCLUDE", "defs.inc", "RTN"]);
    await context.close();
  });

  test("a reload keeps the source, its name, the options and the files", async () => {
    const context = await browser.newContext();
    const page = await openPage(context);
    const bitmap = path.join(examples, "logo.bmp");
    await page.getByLabel("Add files").setInputFiles([bitmap]);
    await page.getByRole("textbox", { name: "Source name", exact: true }).fill("keep.asm");
    await page.getByRole("tab", { name: "keep.asm", exact: true }).click();
    await page.getByRole("textbox", { name: "Source", exact: true }).fill("; kept\n        RTN\n");
    await page.getByRole("textbox", { name: "Options", exact: true }).fill("/p /r");
    await page.reload();
    await page.locator("body[data-ready=true]").waitFor();
    assert.equal(await page.getByRole("textbox", { name: "Source name", exact: true }).inputValue(), "keep.asm");
    assert.equal(await page.getByRole("textbox", { name: "Source", exact: true }).inputValue(), "; kept\n        RTN\n");
    assert.equal(await page.getByRole("textbox", { name: "Options", exact: true }).inputValue(), "/p /r");
    await page.getByRole("button", { name: "logo.bmp", exact: true }).waitFor();
    // The picture's bytes came through the storage unchanged: the assembly includes them.
    await assemble(page, { name: "keep.asm", source: '        ORG &H7000\n        #INCBIN (logo.bmp)\n', options: "/b" });
    const expected = native("hd61700-as", ["keep.asm", "/b"], {
      "keep.asm": '        ORG &H7000\n        #INCBIN (logo.bmp)\n', "logo.bmp": readFileSync(bitmap) });
    assert.ok((await downloads(page))["keep.bin"].equals(expected.written["keep.bin"]));
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  test("disassembles an example's .bas as the native hd61700-dis does", async () => {
    const context = await browser.newContext();
    const page = await openPage(context);
    const source = readFileSync(path.join(examples, "checksum.asm"));
    const bas = native("hd61700-as", ["checksum.asm"], { "checksum.asm": source }).written["checksum.bas"];
    const expected = native("hd61700-dis", ["checksum.bas"], { "checksum.bas": bas });
    assert.equal(expected.status, 0);
    const scratch = mkdtempSync(path.join(os.tmpdir(), "hdas-web-"));
    try {
      writeFileSync(path.join(scratch, "checksum.bas"), bas);
      // Selected in the list of files...
      await page.getByLabel("Add files").setInputFiles([path.join(scratch, "checksum.bas")]);
      await page.getByRole("button", { name: "checksum.bas", exact: true }).click();
      const disassemble = page.getByRole("button", { name: "Disassemble", exact: true });
      await whenRun(page, () => disassemble.click());
      await page.getByRole("tab", { name: "checksum.asm", selected: true }).waitFor();
      const editor = page.getByRole("textbox", { name: "Source", exact: true });
      assert.equal(await editor.inputValue(), expected.stdout.toString("utf8"));
      // ...or picked with the button's file picker, with options as typed.
      const withAddresses = native("hd61700-dis", ["checksum.bas", "--addresses"], { "checksum.bas": bas });
      await page.getByRole("tab", { name: "prog.asm" }).click();
      await page.getByRole("textbox", { name: "Disassembler options" }).fill("--addresses");
      const chooser = page.waitForEvent("filechooser");
      await disassemble.click();
      await whenRun(page, async () => (await chooser).setFiles(path.join(scratch, "checksum.bas")));
      await page.getByRole("tab", { name: "checksum-2.asm", selected: true }).waitFor();
      assert.equal(await editor.inputValue(), withAddresses.stdout.toString("utf8"));
    } finally {
      rmSync(scratch, { recursive: true, force: true });
    }
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  test("runs the assembled image as the native hd61700-run runs the .bin", async () => {
    const context = await browser.newContext();
    const page = await openPage(context);
    const run = page.getByRole("button", { name: "Run", exact: true });
    const status = page.getByRole("status");
    await run.click();
    await status.filter({ hasText: "Nothing to run yet: assemble the program first." }).waitFor();
    const testsFile = path.join(examples, "checksum.tests");
    await page.getByLabel("Add files").setInputFiles([testsFile]);
    const source = readFileSync(path.join(examples, "checksum.asm"), "utf8");
    await assemble(page, { name: "checksum.asm", source, options: "/y" });
    const built = native("hd61700-as", ["checksum.asm", "/b", "/y"], { "checksum.asm": Buffer.from(source) }).written;
    const files = { "checksum.bin": built["checksum.bin"], "checksum.sym": built["checksum.sym"],
                    "checksum.tests": readFileSync(testsFile) };
    const runOptions = page.getByRole("textbox", { name: "Run options" });
    const caption = page.getByRole("region", { name: "Run result" }).locator(".caption");
    const runs = [
      { options: ["--symbols", "checksum.sym", "--tests", "checksum.tests"], status: 0 },
      // the final state, and the trace on standard error
      { options: ["--symbols", "checksum.sym", "--call", "CHECK", "--reg", "$6=1", "--reg", "IX=0x6000",
                  "--mem", "0x6000=5", "--trace"], status: 0 },
      { options: ["--symbols", "checksum.sym", "--expect-mem", "RESULT=44,2", "--dump", "RESULT,2"], status: 4 },
      { options: ["--max-steps", "5"], status: 3 },
      // bad options: the native messages
      { options: ["--frobnicate"], status: 1 },
      { options: ["--call", "CHECK"], status: 1 },
      { options: ["--reg", "$6=0x100"], status: 1 },
    ];
    for (const { options, status: expectedStatus } of runs) {
      const what = options.join(" ");
      const expected = native("hd61700-run", ["checksum.bin", "--org", "0x7000", ...options], files);
      assert.equal(expected.status, expectedStatus, what);
      await runOptions.fill(options.join(" "));
      await whenRun(page, () => run.click());
      assert.match(await caption.textContent(), new RegExp(`^hd61700-run checksum\\.bas .* exit status ${expectedStatus}$`), what);
      assert.equal(await page.locator("#run-output").textContent(), expected.stdout.toString("utf8"), what);
      assert.equal(await page.locator("#run-errors").textContent(), expected.stderr.toString("utf8"), what);
    }
    // A .pas text holds no address: the run asks for one.
    await assemble(page, { name: "checksum.asm", source, options: "/s /y" });
    await runOptions.fill("--symbols checksum.sym --tests checksum.tests");
    await whenRun(page, () => run.click());
    await status.filter({ hasText: "checksum.pas holds no address: give --org ADDR" }).waitFor();
    await runOptions.fill("--org 0x7000 --symbols checksum.sym --tests checksum.tests");
    await whenRun(page, () => run.click());
    assert.equal(await page.locator("#run-output").textContent(),
                 native("hd61700-run", ["checksum.bin", "--org", "0x7000", ...runs[0].options], files).stdout.toString("utf8"));
    // After an assembly that stopped at an error there is no image to run.
    await assemble(page, { name: "checksum.asm", source: "        LD $0,NOWHERE\n" });
    await run.click();
    await status.filter({ hasText: "The last assembly wrote no image to run" }).waitFor();
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  test("a long run can be stopped, and the page runs the next one", async () => {
    const context = await browser.newContext();
    const page = await openPage(context);
    const source = "        ORG &H7000\nLOOP:   JR LOOP\n";
    await assemble(page, { name: "loop.asm", source });
    const runOptions = page.getByRole("textbox", { name: "Run options" });
    const run = page.getByRole("button", { name: "Run", exact: true });
    // Hours of steps: only a page that answers during the run takes the click on Stop.
    await runOptions.fill("--max-steps 1000000000000");
    await run.click();
    await whenRun(page, () => page.getByRole("button", { name: "Stop", exact: true }).click());
    assert.equal(await page.getByRole("status").textContent(), "hd61700-run was stopped.");
    assert.ok(await page.getByRole("button", { name: "Stop", exact: true }).isHidden());
    await runOptions.fill("--max-steps 1000");
    await whenRun(page, () => run.click());
    const bin = native("hd61700-as", ["loop.asm", "/b"], { "loop.asm": Buffer.from(source) }).written["loop.bin"];
    const expected = native("hd61700-run", ["loop.bin", "--org", "0x7000", "--max-steps", "1000"], { "loop.bin": bin });
    assert.equal(expected.status, 3);
    assert.equal(await page.locator("#run-output").textContent(), expected.stdout.toString("utf8"));
    assert.equal(await page.locator("#run-errors").textContent(), expected.stderr.toString("utf8"));
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  test("fits a phone's screen without horizontal scrolling", async () => {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const page = await openPage(context);
    const source = readFileSync(path.join(examples, "logo.asm"), "utf8");
    await page.getByLabel("Add files").setInputFiles(exampleInputs);
    await assemble(page, { name: "logo.asm", source, options: "/q /b /h /y /d /r" });
    const widths = await page.evaluate(() => ({
      page: document.documentElement.scrollWidth,
      body: document.body.scrollWidth,
      view: window.innerWidth,
    }));
    assert.ok(widths.page <= widths.view && widths.body <= widths.view, JSON.stringify(widths));
    await context.close();
  });

  test("takes the README's screenshot", async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 860 }, colorScheme: "light" });
    const page = await openPage(context);
    await page.getByLabel("Add files").setInputFiles([path.join(examples, "checksum.tests")]);
    await assemble(page, { name: "checksum.asm", source: readFileSync(path.join(examples, "checksum.asm"), "utf8"), options: "/y" });
    await page.getByRole("textbox", { name: "Run options" }).fill("--symbols checksum.sym --tests checksum.tests");
    await whenRun(page, () => page.getByRole("button", { name: "Run", exact: true }).click());
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: screenshot });
    console.log(`# screenshot: ${screenshot}`);
    await context.close();
  });
});
