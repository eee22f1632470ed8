// Starts Debian's Chromium headless with a DevTools port and connects
// Playwright to it. The browser is a child of this process, so that a test
// can kill it as a crash or a swiped-away browser would end it.
import { chromium } from "playwright-core";
import { spawn } from "node:child_process";

export const CHROMIUM = process.env.COIN_CHROMIUM || "/usr/bin/chromium";

export async function startBrowser(profile, executable = CHROMIUM) {
  const child = spawn(executable, [
    "--headless=new", "--remote-debugging-port=0", `--user-data-dir=${profile}`,
    // Playwright adds this too when it starts Chromium; a root user needs it.
    ...(process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : []),
    "--no-first-run", "--no-default-browser-check", "--disable-quic",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "about:blank"],
    { stdio: ["ignore", "ignore", "pipe"] });
  const ws = await new Promise((resolve, reject) => {
    let text = "";
    const timer = setTimeout(() => reject(new Error("no DevTools address in 30 s")), 30000);
    child.stderr.on("data", (d) => {
      text += d;
      const m = /DevTools listening on (ws:\S+)/.exec(text);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    child.on("error", (e) => { clearTimeout(timer); reject(e); });
    child.on("exit", (code) => { clearTimeout(timer); reject(new Error(`exited with ${code}: ${text.slice(-400)}`)); });
  });
  const browser = await chromium.connectOverCDP(ws);
  return { child, browser, context: browser.contexts()[0] };
}

// Kills the browser and waits until it is gone.
export async function killBrowser(run) {
  if (run.child.exitCode !== null || run.child.signalCode !== null) return;
  const gone = new Promise((r) => run.child.once("exit", r));
  run.child.kill("SIGKILL");
  await gone;
}
