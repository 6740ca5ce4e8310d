// The web page as a listener meets it, in headless Chromium: radiosim at 9600 baud and the
// headless program started here, the page loaded, the frequency shown, the meter moving with the
// radio's signal, Scan started by its button and a new hit row shown; screenshots at a desktop
// and a phone size. Exits non-zero on the first failure; 77 (skipped) only when playwright-core
// is not installed and CI is not set.

import {spawn} from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import {fileURLToPath} from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const SKIP = 77;

if (!fs.existsSync(path.join(here, "node_modules", "playwright-core"))) {
  if (process.env.CI) {
    console.error("playwright-core is missing in tests/web/node_modules: run scripts/setup.sh");
    process.exit(1);
  }
  console.log("skipped: playwright-core is not installed (scripts/setup.sh runs npm ci in tests/web)");
  process.exit(SKIP);
}
const {chromium} = await import("playwright-core");

const sorvanta = process.env.SV_SORVANTA_BIN;
const radiosim = process.env.SV_RADIOSIM;
if (!sorvanta || !radiosim) {
  console.error("SV_SORVANTA_BIN and SV_RADIOSIM must name the built programs");
  process.exit(1);
}

function which(name) {
  for (const dir of (process.env.PATH || "").split(":")) {
    const p = path.join(dir, name);
    try {
      fs.accessSync(p, fs.constants.X_OK);
      return p;
    } catch {}
  }
  return null;
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "sv-webpage-"));
const shots = process.env.SV_WEB_SHOTS || scratch;
const children = [];
let browser = null;

function start(argv, env, name) {
  const out = fs.openSync(path.join(scratch, name + ".out"), "w");
  const child = spawn(argv[0], argv.slice(1), {env: {...process.env, ...env}, stdio: ["ignore", out, out]});
  children.push(child);
  return child;
}

async function until(what, ok, ms = 15000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await ok();
    if (value) return value;
    if (Date.now() > end) throw new Error("timed out: " + what);
    await new Promise((r) => setTimeout(r, 50));
  }
}

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer();
    s.listen(0, "127.0.0.1", () => {
      const port = s.address().port;
      s.close(() => resolve(port));
    });
  });
}

async function cleanUp() {
  if (browser) await browser.close().catch(() => {});
  for (const child of children.reverse()) {
    if (child.exitCode !== null || child.signalCode !== null) continue;
    child.kill("SIGTERM");
    await new Promise((r) => {
      const t = setTimeout(() => {
        child.kill("SIGKILL");
        r();
      }, 10000);
      child.once("exit", () => {
        clearTimeout(t);
        r();
      });
    });
  }
  if (!process.env.SV_KEEP_SCRATCH) fs.rmSync(scratch, {recursive: true, force: true});
}

function check(cond, what) {
  if (!cond) throw new Error("failed: " + what);
}

async function main() {
  const home = path.join(scratch, "home");
  const config = path.join(home, ".config", "sorvanta");
  fs.mkdirSync(config, {recursive: true});
  const link = path.join(config, "com1");
  start([radiosim, "--protocol", "kenwood", "--link", link, "--log", path.join(scratch, "sim.log"), "--baud", "9600",
         "--freq", "146.52", "--signal", "146.52:9:1500:1500", "--signal", "162.55:7:1000:1000"], {}, "sim");
  await until("radiosim's terminal", () => fs.existsSync(link), 10000);
  fs.writeFileSync(path.join(config, "SORVANTA.INI"),
                   "[Radio0]\nNAME=Simulator\nPROTOCOL=2\nPORT=1\nBAUD=4\nDETECT=2\n[GLOBALS]\nLOGGING=1\n" +
                       "[Web]\nSTATION=Shack\n");
  const frq = path.join(scratch, "channels.frq");
  fs.writeFileSync(frq, "1 146.52 FM 0 0 VALID NODELAY \n2 162.55 FM 0 0 VALID NODELAY \n");
  const port = await freePort();
  const program = path.join(scratch, "program.out");
  start([sorvanta, "--headless", frq, "--web", "127.0.0.1:" + port],
        {HOME: home, XDG_CONFIG_HOME: "", XDG_STATE_HOME: "", XDG_DATA_HOME: "", DISPLAY: "", WAYLAND_DISPLAY: ""},
        "program");
  await until("the page's port", () => fs.readFileSync(program, "utf8").includes("web page open on"));
  const url = "http://127.0.0.1:" + port + "/";

  const executablePath = which("chromium");
  check(executablePath, "chromium on the PATH (scripts/setup.sh installs it)");
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  browser = await chromium.launchPersistentContext(path.join(scratch, "profile"), {
    executablePath, args, headless: true, viewport: {width: 1280, height: 900}});
  const page = browser.pages()[0] || (await browser.newPage());
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => m.type() === "error" && errors.push(m.text()));

  await page.goto(url);
  await until("the frequency", async () => (await page.textContent("#freq")) === "146.52000");
  await until("the station", async () => (await page.textContent("#station")) === "Shack");
  await until("the radio answering", async () => (await page.textContent("#answering")) === "radio answering");
  // The meter moves with the signal: on 1.5 s, off 1.5 s.
  const width = () => page.$eval("#meterbar", (e) => Number(e.dataset.lit || 0));
  await until("the meter up", async () => (await width()) > 50 && (await page.textContent("#signal")) !== "S0");
  await until("the meter down", async () => (await width()) === 0 && (await page.textContent("#signal")) === "S0");
  await until("the meter up again", async () => (await width()) > 50);
  const rowsBefore = await page.$$eval("#hits tr", (rows) => rows.length);

  await page.click("#op-scan");
  await until("Scan started", async () =>
    ((await page.getAttribute("#op-scan", "class")) || "").includes("active") &&
    (await (await fetch(url + "api/state")).json()).operation === "scan");
  await until("a new hit row", async () => (await page.$$eval("#hits tr", (rows) => rows.length)) > rowsBefore);
  const firstRow = await page.textContent("#hits tr");
  check(/(001146\.52000|002162\.55000)/.test(firstRow), "the hit row shows a scanned channel: " + firstRow);
  await until("the log shows Scan", async () => (await page.textContent("#log")).includes("Starting Scan Mode"));
  await page.waitForTimeout(1200);  // a few hits and the chart, as a listener would see them
  fs.mkdirSync(shots, {recursive: true});
  await page.screenshot({path: path.join(shots, "web-desktop.png"), fullPage: true});

  const phone = await browser.newPage();
  await phone.setViewportSize({width: 390, height: 844});
  await phone.goto(url);
  await until("the phone's frequency", async () => /^1[46]\d\.\d{5}$/.test(await phone.textContent("#freq")));
  await until("the phone's hit rows", async () => (await phone.$$eval("#hits tr", (rows) => rows.length)) > 0);
  await phone.waitForTimeout(300);
  await phone.screenshot({path: path.join(shots, "web-phone.png"), fullPage: true});
  // Big enough to press with a thumb.
  const box = await phone.locator("#op-scan").boundingBox();
  check(box && box.height >= 44, "the Scan button's height on a phone: " + JSON.stringify(box));
  const overflow = await phone.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  check(overflow <= 0, "the phone page scrolls sideways by " + overflow + " px");

  check(errors.length === 0, "no script errors: " + errors.join("; "));
  console.log("web page test passed; screenshots in " + shots);
}

let status = 0;
try {
  await main();
} catch (e) {
  console.error(e.stack || String(e));
  for (const name of ["program.out", "sim.out"]) {
    try {
      console.error("--- " + name + "\n" + fs.readFileSync(path.join(scratch, name), "utf8").slice(-3000));
    } catch {}
  }
  status = 1;
}
await cleanUp();
process.exit(status);
