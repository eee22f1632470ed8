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
    // Its own process group, so that a kill takes its renderer and helper
    // processes too, as a crash of the browser would.
    { stdio: ["ignore", "ignore", "pipe"], detached: true });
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

// Kills the browser with every process it started and waits until they are
// all gone: a helper left behind would go on writing into the profile.
export async function killBrowser(run) {
  const group = run.child.pid;
  if (run.child.exitCode === null && run.child.signalCode === null) {
    const gone = new Promise((r) => run.child.once("exit", r));
    try { process.kill(-group, "SIGKILL"); } catch { run.child.kill("SIGKILL"); }
    await gone;
  }
  for (let i = 0; i < 100; ++i) {
    try { process.kill(-group, 0); } catch { return; }
    try { process.kill(-group, "SIGKILL"); } catch { }
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`processes of the browser's group ${group} outlived 5 s`);
}
