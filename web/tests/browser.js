// The processes of a browser test run: the page server on 127.0.0.1 and Debian's Chromium,
// headless, driven over a pipe (no debugging port). Every process started here is stopped
// by its id when the run ends, also on failure.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const children = new Set();
function stopAll() {
  for (const child of children) {
    try { process.kill(child.pid, 'SIGTERM'); } catch (e) { /* gone */ }
  }
  children.clear();
}
process.on('exit', stopAll);
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => { stopAll(); process.exit(1); });
}

// Serves dir on a free loopback port; resolves with the address and a stop function.
function startServer(dir, port = 0) {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [path.join(__dirname, '..', 'serve.py'), dir, String(port)],
                        { stdio: ['ignore', 'pipe', 'inherit'] });
    children.add(child);
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) {
        resolve({
          url: m[0], port: Number(m[1]),
          stop: () => new Promise((done) => {
            if (child.exitCode !== null) { children.delete(child); done(); return; }
            child.once('exit', () => { children.delete(child); done(); });
            process.kill(child.pid, 'SIGTERM');
          })
        });
      }
    });
    child.once('exit', (code) => reject(new Error(`the page server stopped (${code}): ${out}`)));
  });
}

// Debian's Chromium on PATH, or the one CHROMIUM names.
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    const file = path.join(dir, 'chromium');
    if (dir && fs.existsSync(file)) return file;
  }
  return '/usr/bin/chromium';
}

// language: the browser's own, as a player's system would set it ("fr-FR").
async function startBrowser(language = 'en-US') {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', `--lang=${language}`,
                `--accept-lang=${language},${language.split('-')[0]}`,
                '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
                '--disable-extensions', '--disable-component-update', '--disable-sync', '--disable-quic',
                // Only the loopback server is reachable: every other name (the back-end, the
                // connectivity probe, store links) fails at once, without a lookup.
                '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'];
  // Chromium's sandbox cannot start as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    pipe: true,
    args,
    env: { ...process.env, LANGUAGE: language.replace('-', '_'), LANG: `${language.replace('-', '_')}.UTF-8` }
  });
  const proc = browser.process();
  if (proc) {
    children.add(proc);
    proc.once('exit', () => children.delete(proc));
  }
  return browser;
}

// A fresh profile (storage, service workers) with a phone-sized touch page.
async function phonePage(browser, viewport = { width: 320, height: 480 }) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ deviceScaleFactor: 2, isMobile: true, hasTouch: true, ...viewport });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  // The back-end and the connectivity probe are out of reach here; the game keeps quiet about
  // that by design, the browser does not.
  page.on('console', (m) => {
    if (m.type() === 'error' && !/^Failed to load resource: net::ERR_/.test(m.text())) errors.push(m.text());
  });
  return { context, page, errors };
}

// The fields of /proc/PID/stat after the command's name, or null once the process is gone.
function statFields(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  } catch (e) {
    return null;
  }
}

// CPU seconds of every Chromium process (renderer, GPU, browser), from /proc.
function browserCpuSeconds(rootPid) {
  const tick = 100;  // USER_HZ on Linux
  // The browser and its descendants (zygote, renderers), level by level.
  const pids = [rootPid];
  for (let grew = true; grew;) {
    grew = false;
    for (const entry of fs.readdirSync('/proc')) {
      if (!/^\d+$/.test(entry) || pids.includes(Number(entry))) continue;
      const fields = statFields(entry);
      if (fields && pids.includes(Number(fields[1]))) { pids.push(Number(entry)); grew = true; }
    }
  }
  let total = 0;
  for (const pid of pids) {
    const fields = statFields(pid);
    if (fields) total += (Number(fields[11]) + Number(fields[12])) / tick;
  }
  return total;
}

module.exports = { startServer, startBrowser, phonePage, stopAll, browserCpuSeconds };
