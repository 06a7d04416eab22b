// The page around the magazine: the settings panel and its Start button
// before the magazine runs, and, while it runs, what the browser backend
// asks of the page (Module.qrx): the canvas, the 60 Hz frame clock, the
// message panel, the music's output and the closing screen.
'use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  const stage = $('stage');
  const canvas = $('screen');
  const params = new URLSearchParams(location.search);

  // --- Settings: the configurator's four, kept in the browser's storage ---
  const SETTINGS_KEY = 'quorlix6.settings';
  const NO_SOUND = 3;
  const form = $('settings');
  const controls = {sound: $('sound'), vsync: $('vsync'), mmx: $('mmx'), background: $('background')};

  function storedSettings() {
    const s = {sound: 0, vsync: false, mmx: false, background: false};
    try {
      const kept = JSON.parse(localStorage.getItem(SETTINGS_KEY) || '{}');
      if ([0, 1, 2, 3].includes(kept.sound)) s.sound = kept.sound;
      for (const k of ['vsync', 'mmx', 'background']) if (typeof kept[k] === 'boolean') s[k] = kept[k];
    } catch (e) { /* storage unreadable or damaged: the defaults */ }
    return s;
  }

  // While MMX is on, Background is on and cannot be changed.
  function applyMmxRule() {
    if (controls.mmx.checked) controls.background.checked = true;
    controls.background.disabled = controls.mmx.checked;
  }

  function formSettings() {
    return {
      sound: Number(controls.sound.value), vsync: controls.vsync.checked,
      mmx: controls.mmx.checked, background: controls.background.checked,
    };
  }

  function keepSettings() {
    try { localStorage.setItem(SETTINGS_KEY, JSON.stringify(formSettings())); } catch (e) { /* private mode */ }
  }

  const initial = storedSettings();
  controls.sound.value = String(initial.sound);
  controls.vsync.checked = initial.vsync;
  controls.mmx.checked = initial.mmx;
  controls.background.checked = initial.background;
  applyMmxRule();
  controls.mmx.addEventListener('change', applyMmxRule);
  form.addEventListener('change', keepSettings);

  // --- The issue's files, fetched while the reader looks at the settings ---
  const issueFiles = fetch('issue.json')
    .then((r) => { if (!r.ok) throw new Error('issue.json: ' + r.status); return r.json(); })
    .then((names) => Promise.all(names.map((name) => fetch(name).then((r) => {
      if (!r.ok) throw new Error(name + ': ' + r.status);
      return r.arrayBuffer();
    }).then((bytes) => [name, new Uint8Array(bytes)]))));

  let runtimeReady;
  const runtime = new Promise((resolve) => { runtimeReady = resolve; });

  // --- Waking at the display's frames ---
  let interval = 1000 / 60;  // the display's frame interval, as measured
  let lastFrame = 0;

  // Resolves at the first display frame that starts no earlier than half a
  // frame before `notBefore` (page time); 0 takes the next frame.
  function nextFrame(notBefore) {
    return new Promise((resolve) => {
      const tick = (t) => {
        if (lastFrame && t - lastFrame < 100) interval += (t - lastFrame - interval) / 8;
        lastFrame = t;
        if (t < notBefore - interval / 2) requestAnimationFrame(tick);
        else resolve();
      };
      requestAnimationFrame(tick);
    });
  }

  // --- The canvas ---
  let context2d = null;
  const stats = {readyAt: 0, startAt: 0, presented: 0, firstFrameAt: 0, exitStatus: null};

  function openCanvas(width, height) {
    canvas.width = width;
    canvas.height = height;
    context2d = canvas.getContext('2d', {alpha: false});
    stage.classList.add('running');
    placeCanvas();
    return context2d !== null;
  }

  // A frame: the canvas takes rows [top, top + rows) of the RGBA pixels at
  // `pixels`; the other rows are as the last frame left them.
  function draw(heap, pixels, width, height, top, rows) {
    if (rows > 0) {
      const rgba = new Uint8ClampedArray(heap.buffer, pixels, width * height * 4);
      context2d.putImageData(new ImageData(rgba, width, height), 0, 0, 0, top, width, rows);
    }
    if (++stats.presented === 1) stats.firstFrameAt = performance.now();
  }

  // Whole multiples of 640 x 480 only, in a black border, when asked for.
  let integerScale = false;
  function placeCanvas() {
    canvas.classList.toggle('whole', integerScale);
    if (!integerScale) {
      canvas.style.width = canvas.style.height = '';
      return;
    }
    const ratio = window.devicePixelRatio || 1;
    const k = Math.max(1, Math.floor(Math.min(stage.clientWidth * ratio / canvas.width,
                                              stage.clientHeight * ratio / canvas.height)));
    canvas.style.width = canvas.width * k / ratio + 'px';
    canvas.style.height = canvas.height * k / ratio + 'px';
  }
  window.addEventListener('resize', placeCanvas);
  function setIntegerScale(on) {
    integerScale = on;
    placeCanvas();
  }

  function enterFullScreen() {
    if (!stage.requestFullscreen || params.has('windowed')) return;
    stage.requestFullscreen({navigationUI: 'hide'}).then(() => {
      // Where the browser allows it, Esc goes to the magazine too (held
      // down it still leaves full screen); every other key stays as it was.
      if (navigator.keyboard && navigator.keyboard.lock) return navigator.keyboard.lock(['Escape']).catch(() => {});
    }, () => { /* refused: the page stays as it is */ });
  }

  function leaveFullScreen() {
    if (navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
    if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(() => {});
  }

  // --- Message boxes: a panel with the box's caption and text ---
  function messageBox(caption, text) {
    const panel = $('message');
    const ok = $('message-ok');
    $('message-caption').textContent = caption;
    $('message-text').textContent = text;
    panel.hidden = false;
    stage.classList.remove('no-cursor');
    ok.focus();
    return new Promise((resolve) => {
      const close = () => {
        panel.hidden = true;
        panel.removeEventListener('keydown', onKey);
        ok.removeEventListener('click', close);
        resolve();
      };
      // The panel answers its own keys; the magazine's key handling does not
      // see them (it would keep Return from pressing the button).
      const onKey = (e) => {
        e.stopPropagation();
        if (e.code === 'Enter' || e.code === 'NumpadEnter' || e.code === 'Space' || e.code === 'Escape') {
          e.preventDefault();
          close();
        }
      };
      panel.addEventListener('keydown', onKey);
      ok.addEventListener('click', close);
    });
  }

  // --- Music: a worklet (or a script processor) asking for samples ---
  const OUTPUT_RATE = 44100;
  let audio = null;       // the AudioContext, made by the Start button
  let output = null;      // where the music node feeds in
  let worklet = null;     // resolves once the worklet module is loaded, false without one
  let music = null;       // the music node while the library is open
  let musicOpen = false;  // the library is open (its node may still be coming)

  function makeAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context({sampleRate: OUTPUT_RATE, latencyHint: 'interactive'});
    output = audio.createGain();
    output.connect(audio.destination);
    // ?audio=script plays through the fallback even where worklets exist.
    worklet = audio.audioWorklet && params.get('audio') !== 'script'
      ? audio.audioWorklet.addModule('audio.js').then(() => true, () => false) : Promise.resolve(false);
  }

  // Renders up to `frames` frames of the playing song as interleaved floats.
  function render(frames) {
    const parts = [];
    let total = 0;
    while (total < frames) {
      const n = Module._qrx_sound_render(Math.min(4096, frames - total));
      if (n <= 0) break;
      const start = Module._qrx_sound_samples() >> 1;
      parts.push(Module.HEAP16.slice(start, start + 2 * n));
      total += n;
    }
    const out = new Float32Array(2 * total);
    let at = 0;
    for (const p of parts) {
      for (let i = 0; i < p.length; ++i) out[at + i] = p[i] / 32768;
      at += p.length;
    }
    return out;
  }

  function answer(frames) {
    const samples = render(frames);
    music.port.postMessage({samples, idle: samples.length === 0}, [samples.buffer]);
  }

  // The music node: an AudioWorkletNode that asks for samples, or a
  // ScriptProcessorNode filling the same queue on the page's own thread.
  function makeMusicNode(withWorklet) {
    if (withWorklet) {
      const node = new AudioWorkletNode(audio, 'qrx-music', {numberOfInputs: 0, outputChannelCount: [2]});
      node.asks = true;
      node.port.onmessage = (e) => { if (music === node && e.data.want) answer(e.data.want); };
      return node;
    }
    const queue = new MusicQueue(2 * MUSIC_QUEUE_FRAMES.high);
    const node = audio.createScriptProcessor(2048, 0, 2);
    let idle = false;
    node.onaudioprocess = (e) => {
      const out = e.outputBuffer;
      if (!idle && queue.count < out.length + MUSIC_QUEUE_FRAMES.low) {
        const samples = render(MUSIC_QUEUE_FRAMES.high - queue.count);
        if (samples.length === 0) idle = true;
        queue.push(samples);
      }
      queue.pull(out.getChannelData(0), out.getChannelData(1));
    };
    node.port = {postMessage(m) { if (m.flush) { queue.flush(); idle = false; } }};
    return node;
  }

  // Returns the rate the output plays at, 0 without one. The worklet may
  // still be loading: the node comes when it has, and plays what is
  // playing by then.
  function audioOpen() {
    if (!audio || musicOpen) return 0;
    musicOpen = true;
    if (audio.state === 'suspended') audio.resume().catch(() => {});
    worklet.then((withWorklet) => {
      if (!musicOpen) return;
      music = makeMusicNode(withWorklet);
      music.connect(output);
      audioChanged();
    });
    return audio.sampleRate;
  }

  // What plays has changed: what is queued goes, the new sound comes at once.
  function audioChanged() {
    if (!music) return;
    music.port.postMessage({flush: true});
    if (music.asks) answer(MUSIC_QUEUE_FRAMES.high);
  }

  function audioLost() { return audio !== null && audio.state === 'closed'; }

  function audioClose() {
    musicOpen = false;
    if (!music) return;
    music.port.postMessage({close: true});
    music.disconnect();
    music = null;
  }

  // --- The end: the closing screen ---
  function closed(status) {
    stats.exitStatus = status;
    audioClose();
    leaveFullScreen();
    stage.classList.remove('running', 'no-cursor');
    $('closing-text').textContent = status === 0 ? 'The magazine has closed.'
                                                 : 'The magazine has closed (status ' + status + ').';
    $('closing').hidden = false;
    $('again').focus();
  }
  $('again').addEventListener('click', () => location.reload());

  // --- Start: the reader's gesture unlocks full screen and sound ---
  form.addEventListener('submit', async (e) => {
    e.preventDefault();
    stats.startAt = performance.now();
    $('start').disabled = true;
    keepSettings();
    const s = formSettings();
    enterFullScreen();
    if (s.sound !== NO_SOUND) makeAudio();
    let files;
    try {
      [files] = await Promise.all([issueFiles, runtime]);
    } catch (err) {
      $('loading').textContent = 'The issue could not be loaded: ' + err.message;
      $('loading').hidden = false;
      return;
    }
    for (const [name, bytes] of files) Module.FS.writeFile(name, bytes);
    Module._qrx_web_write_settings(s.sound, s.vsync ? 1 : 0, s.mmx ? 1 : 0, s.background ? 1 : 0);
    form.hidden = true;
    canvas.focus();
    Module.callMain([]);
  });

  Promise.all([issueFiles, runtime]).then(() => {
    stats.readyAt = performance.now();
    $('start').disabled = false;
    $('loading').hidden = true;
    $('start').focus();
  }, (err) => { $('loading').textContent = 'The issue could not be loaded: ' + err.message; });

  // The program could not load or stopped on a fault of its own: the
  // settings panel (before Start) or the closing screen says so.
  function aborted(what) {
    if (!form.hidden) {
      $('loading').textContent = 'The magazine could not be loaded: ' + what;
      $('loading').hidden = false;
      return;
    }
    audioClose();
    leaveFullScreen();
    stage.classList.remove('running', 'no-cursor');
    $('message').hidden = true;
    $('closing-text').textContent = 'The magazine stopped: ' + what;
    $('closing').hidden = false;
  }

  window.Module = {
    noInitialRun: true,
    canvas,
    onRuntimeInitialized: () => runtimeReady(),
    onAbort: aborted,
    qrx: {
      canvas, stats, pixelLayout: params.get('layout') === '555' ? '555' : '565',
      nextFrame, openCanvas, draw, setIntegerScale, leaveFullScreen, messageBox, closed,
      showCursor: (show) => stage.classList.toggle('no-cursor', !show),
      audioOpen, audioChanged, audioClose, audioLost,
      get audioContext() { return audio; },
    },
  };
})();
