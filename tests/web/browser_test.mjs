// The browser edition in headless Chromium, from the page's load to the
// quiz's way out, with the issue's own masthead as the reference picture:
//
//   node browser_test.mjs WEB_DIR MASTHEAD_565.rgb MASTHEAD_555.rgb
//
// WEB_DIR is what `make web` assembled; the two pictures are topa.jpg as the
// viewer shows it in each pixel layout (qrx export), 640 x 100 pixels of red,
// green, blue bytes. The run with NO SOUND shows the 5-5-5 layout.
// Prints the figures it measured on the way (sizes, first frame, frame rate,
// main-thread share, memory) and ends with status 1 on the first failure.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const require = createRequire(path.resolve(process.env.QRX_WEB_NODE_MODULES, 'x.js'));
const { chromium } = require('playwright-core');

const [webDir, masthead565File, masthead555File] = process.argv.slice(2);
const mastheads = {565: fs.readFileSync(masthead565File), 555: fs.readFileSync(masthead555File)};
const CHROMIUM = process.env.QRX_CHROMIUM || '/usr/lib/chromium/chromium';
const FRAME_W = 640;
const MASTHEAD_ROWS = 100;
const STRIP_TOP = 430;

function fail(message) {
  console.error('test-web: FAIL: ' + message);
  process.exitCode = 1;
  throw new Error(message);
}
function check(ok, message) { if (!ok) fail(message); }
const figures = {};

// --- The page, served from WEB_DIR on 127.0.0.1 ---
const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
               '.json': 'application/json', '.png': 'image/png'};
const server = http.createServer((req, res) => {
  const name = path.normalize(decodeURIComponent(new URL(req.url, 'http://page').pathname)).replace(/^\/+/, '') ||
               'index.html';
  fs.readFile(path.join(webDir, name), (err, data) => {
    if (err) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, {'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream'});
    res.end(data);
  });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

// --- What the page's audio puts out: every connection to a destination goes
// through an analyser the test reads ---
function tapAudio() {
  window.qrxTaps = [];
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      const tap = this.context.createAnalyser();
      tap.fftSize = 2048;
      connect.call(tap, target);
      window.qrxTaps.push(tap);
      return connect.call(this, tap, ...rest);
    }
    return connect.call(this, target, ...rest);
  };
}

// The loudest RMS any tap saw over `ms` milliseconds.
async function audioLevel(page, ms) {
  return page.evaluate(async (ms) => {
    let peak = 0;
    const end = performance.now() + ms;
    const buf = new Float32Array(2048);
    while (performance.now() < end) {
      for (const tap of window.qrxTaps) {
        tap.getFloatTimeDomainData(buf);
        let sum = 0;
        for (const v of buf) sum += v * v;
        peak = Math.max(peak, Math.sqrt(sum / buf.length));
      }
      await new Promise((r) => setTimeout(r, 40));
    }
    return peak;
  }, ms);
}

// --- The canvas ---
async function pixels(page, top, rows) {
  const b64 = await page.evaluate(([top, rows]) => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, top, c.width, rows).data;
    let s = '';
    for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
    return btoa(s);
  }, [top, rows]);
  return Buffer.from(b64, 'base64');
}
const frame = (page) => pixels(page, 0, 480);
const showsMasthead = async (page, layout = 565) => (await pixels(page, 0, MASTHEAD_ROWS)).equals(mastheads[layout]);

async function waitFor(what, condition, ms = 15000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await condition()) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  fail('timed out waiting for ' + what);
}

// Waits until the canvas differs from `before` in rows [top, top + rows) and
// then holds still for a few frames (a page slide has ended).
async function waitForChange(page, what, before, top = 0, rows = 480) {
  let last = null;
  let still = 0;
  await waitFor(what, async () => {
    const now = await pixels(page, top, rows);
    still = last && now.equals(last) ? still + 1 : 0;
    last = now;
    return !now.equals(before) && still >= 3;
  });
  return last;
}

async function key(page, code) {
  await page.keyboard.down(code);
  await page.waitForTimeout(80);
  await page.keyboard.up(code);
}

async function frameRate(page, cdp, ms) {
  const sample = async () => {
    const m = await cdp.send('Performance.getMetrics');
    const task = m.metrics.find((x) => x.name === 'TaskDuration').value;
    const [presented, now] = await page.evaluate(() => [Module.qrx.stats.presented, performance.now()]);
    return {task, presented, now};
  };
  const a = await sample();
  await page.waitForTimeout(ms);
  const b = await sample();
  const seconds = (b.now - a.now) / 1000;
  return {fps: (b.presented - a.presented) / seconds, busy: (b.task - a.task) / seconds};
}

async function startPage(browser, sound) {
  const context = await browser.newContext({viewport: {width: 960, height: 720}});
  await context.addInitScript(tapAudio);
  const page = await context.newPage();
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  page.on('pageerror', (e) => problems.push(e.message));
  return {context, page, problems, sound};
}

const browser = await chromium.launch({executablePath: CHROMIUM, args: ['--no-sandbox']});
try {
  // --- The sizes the reader's browser fetches ---
  const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(webDir, f)), {level: 9}).length;
  const issue = JSON.parse(fs.readFileSync(path.join(webDir, 'issue.json'), 'utf8'));
  figures.transfer_gzip_bytes = ['viewer.wasm', 'viewer.js', ...issue].reduce((n, f) => n + gz(f), 0);
  figures.page_gzip_bytes = ['index.html', 'page.js', 'page.css', 'audio.js'].reduce((n, f) => n + gz(f), 0);

  // --- With music: load to the quiz ---
  {
    const {context, page, problems} = await startPage(browser);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    await page.goto(url);
    await page.waitForSelector('#start:enabled');
    check(await page.isVisible('#settings'), 'the settings panel is not shown before the start');
    await page.selectOption('#sound', '0');
    // VSync on: the display's frames pace the presents once, not twice.
    await page.check('#vsync');
    await page.click('#start');

    // The intro: frames that change, before the contents' masthead.
    const seen = new Set();
    await waitFor('the contents after the intro', async () => {
      if (await showsMasthead(page)) return true;
      seen.add((await frame(page)).toString('base64'));
      return false;
    }, 60000);
    check(seen.size >= 3, `the intro showed ${seen.size} different frames`);
    const times = await page.evaluate(() => Module.qrx.stats);
    figures.start_enabled_ms = Math.round(times.readyAt);
    figures.first_frame_ms = Math.round(times.firstFrameAt);
    figures.start_to_first_frame_ms = Math.round(times.firstFrameAt - times.startAt);

    const level = await audioLevel(page, 1000);
    figures.music_rms = Number(level.toFixed(4));
    check(level > 0.01, `no music after the intro (RMS ${level})`);
    // F4 stops the music (it fades out within a few milliseconds) and plays
    // it again.
    await key(page, 'F4');
    await page.waitForTimeout(300);
    const stopped = await audioLevel(page, 500);
    check(stopped < 0.001, `music after F4 stopped it (RMS ${stopped})`);
    await key(page, 'F4');
    await page.waitForTimeout(300);
    const again = await audioLevel(page, 500);
    check(again > 0.01, `no music after F4 played it again (RMS ${again})`);

    await page.waitForTimeout(500);
    const rate = await frameRate(page, cdp, 3000);
    figures.frames_per_second = Number(rate.fps.toFixed(2));
    figures.main_thread_busy = Number(rate.busy.toFixed(3));
    check(Math.abs(rate.fps - 60) <= 2, `the canvas was presented ${rate.fps} times a second`);
    figures.wasm_memory_bytes = await page.evaluate(() => Module.HEAPU8.length);

    // Down and Return open the second article; Right turns its page.
    const contents = await frame(page);
    await key(page, 'ArrowDown');
    const moved = await waitForChange(page, 'the selection to move', contents);
    await key(page, 'Enter');
    const article = await waitForChange(page, 'an article to open', moved);
    await key(page, 'ArrowRight');
    const turned = await waitForChange(page, 'the page to turn', article);
    const strip = await pixels(page, STRIP_TOP, 480 - STRIP_TOP);
    await key(page, 'F2');
    await waitForChange(page, 'F2 to change the song strip', strip, STRIP_TOP, 480 - STRIP_TOP);
    await key(page, 'Escape');
    await waitForChange(page, 'Escape to leave the article', turned);
    await waitFor('the contents again', () => showsMasthead(page));

    // Esc opens the quiz; Up and Return answer it and end the magazine.
    const back = await frame(page);
    await key(page, 'Escape');
    await waitForChange(page, 'the quiz', back);
    await key(page, 'ArrowUp');
    await page.waitForTimeout(200);
    await key(page, 'Enter');
    await page.waitForSelector('#closing', {state: 'visible', timeout: 10000});
    check(await page.isVisible('#again'), 'the closing screen has no "read again" button');
    check(await page.textContent('#again') === 'read again', 'the button is not "read again"');
    check(await page.evaluate(() => Module.qrx.stats.exitStatus) === 0, 'the magazine did not end with status 0');
    check(problems.length === 0, 'console errors: ' + problems.join(' | '));
    await context.close();
  }

  // --- NO SOUND, kept by the page across a reload: silent, and written as
  // the settings file's 7 bytes; the 5-5-5 layout ---
  {
    const {context, page, problems} = await startPage(browser);
    await page.goto(url + '?layout=555');
    await page.waitForSelector('#start:enabled');
    await page.selectOption('#sound', '3');
    await page.check('#mmx');
    check(await page.isChecked('#background') && await page.isDisabled('#background'),
          'MMX does not hold Background on');
    await page.reload();
    await page.waitForSelector('#start:enabled');
    check(await page.inputValue('#sound') === '3', 'the sound choice was not kept');
    await page.click('#start');
    await waitFor('the contents without sound, in 5-5-5', () => showsMasthead(page, 555), 60000);
    const cfg = await page.evaluate(() => Array.from(Module.FS.readFile('qrx.cfg')));
    check(JSON.stringify(cfg) === JSON.stringify([3, 0, 0, 0, 0, 1, 1]), 'qrx.cfg holds ' + cfg);
    const level = await audioLevel(page, 1000);
    check(level === 0, `sound with NO SOUND (RMS ${level})`);

    // The right-hand Ctrl and Alt are keys of their own: with X they end the
    // magazine at once, the left-hand ones do not.
    const chord = async (ctrl, alt) => {
      await page.keyboard.down(ctrl);
      await page.keyboard.down(alt);
      await key(page, 'KeyX');
      await page.keyboard.up(alt);
      await page.keyboard.up(ctrl);
    };
    await chord('ControlLeft', 'AltLeft');
    await page.waitForTimeout(500);
    check(!(await page.isVisible('#closing')) && await showsMasthead(page, 555),
          'left Ctrl + left Alt + X left the contents');
    await chord('ControlRight', 'AltRight');
    await page.waitForSelector('#closing', {state: 'visible', timeout: 10000});
    check(await page.evaluate(() => Module.qrx.stats.exitStatus) === 0, 'the quick way out did not end with status 0');
    check(problems.length === 0, 'console errors: ' + problems.join(' | '));
    await context.close();
  }

  // --- A damaged archive: the viewer's message as the page's panel, its
  // caption and text, Return to close it, then the closing screen with the
  // fatal error's status ---
  {
    const {context, page} = await startPage(browser);
    const archive = fs.readFileSync(path.join(webDir, 'quorlix6.qrx'));
    await page.route('**/quorlix6.qrx', (route) => route.fulfill({body: archive.subarray(0, 12)}));
    await page.goto(url);
    await page.waitForSelector('#start:enabled');
    await page.selectOption('#sound', '0');
    await page.click('#start');
    await page.waitForSelector('#message', {state: 'visible', timeout: 10000});
    const caption = await page.textContent('#message-caption');
    const text = await page.textContent('#message-text');
    check(caption === '!Quorlix Issue Six!', 'the message panel\'s caption is ' + JSON.stringify(caption));
    check(text.includes('quorlix6.qrx'), 'the message does not name the archive: ' + JSON.stringify(text));
    check(!(await page.isVisible('#closing')), 'the closing screen came before the message was read');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#closing', {state: 'visible', timeout: 10000});
    check(await page.isHidden('#message'), 'the message panel stayed after Return');
    check(await page.evaluate(() => Module.qrx.stats.exitStatus) === 1, 'the fatal error did not end with status 1');
    // The keys are the page's again: Return on "read again" loads it anew.
    await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
    await page.waitForSelector('#settings', {state: 'visible'});
    await context.close();
  }
} catch (e) {
  if (!process.exitCode) { console.error('test-web: FAIL: ' + (e.stack || e)); process.exitCode = 1; }
} finally {
  await browser.close();
  server.close();
}
for (const [k, v] of Object.entries(figures)) console.log(`test-web: ${k} = ${v}`);
if (!process.exitCode) console.log('test-web: the browser edition passed');
