// The music's way out of the page. Loaded twice: as the AudioWorklet module
// that plays the music, and as a plain script of the page for browsers
// without worklets (the page then plays the same queue through a
// ScriptProcessorNode).
'use strict';

// Frames over which the last sample falls to silence when nothing new comes.
const TAIL_FRAMES = 256;

// A ring buffer of stereo frames fed with interleaved chunks. When it runs
// dry it repeats its last frame, falling linearly to silence over
// TAIL_FRAMES, so music that stops ends without a click.
class MusicQueue {
  constructor(frames) {
    this.left = new Float32Array(frames);
    this.right = new Float32Array(frames);
    this.start = 0;
    this.count = 0;
    this.last = [0, 0];
    this.fade = 0;
  }

  get capacity() { return this.left.length; }

  push(samples) {
    const n = Math.min(samples.length >> 1, this.capacity - this.count);
    let w = (this.start + this.count) % this.capacity;
    for (let i = 0; i < n; ++i) {
      this.left[w] = samples[2 * i];
      this.right[w] = samples[2 * i + 1];
      if (++w === this.capacity) w = 0;
    }
    this.count += n;
  }

  flush() { this.count = 0; }

  pull(outLeft, outRight) {
    for (let i = 0; i < outLeft.length; ++i) {
      let l, r;
      if (this.count > 0) {
        l = this.left[this.start];
        r = this.right[this.start];
        if (++this.start === this.capacity) this.start = 0;
        --this.count;
        this.last[0] = l;
        this.last[1] = r;
        this.fade = TAIL_FRAMES;
      } else {
        const k = this.fade / TAIL_FRAMES;
        l = this.last[0] * k;
        r = this.last[1] * k;
        if (this.fade > 0) --this.fade;
      }
      outLeft[i] = l;
      if (outRight) outRight[i] = r;
    }
  }
}

// Queue sizes in frames: the output asks for more below LOW_FRAMES, enough
// to fill it to HIGH_FRAMES (about a quarter of a second at 44,100 Hz, what
// the page may take between two answers while it opens an article).
const LOW_FRAMES = 8192;
const HIGH_FRAMES = 12288;

if (typeof registerProcessor === 'function') {
  // Messages in: {flush}, {samples: Float32Array interleaved, idle}, {close}.
  // Messages out: {want: frames}, one at a time until answered. An idle
  // answer (nothing plays) stops the asking until the next flush.
  registerProcessor('qrx-music', class extends AudioWorkletProcessor {
    constructor() {
      super();
      this.queue = new MusicQueue(2 * HIGH_FRAMES);
      this.asked = false;
      this.idle = false;
      this.closed = false;
      this.port.onmessage = (e) => {
        const m = e.data;
        if (m.flush) {
          this.queue.flush();
          this.idle = false;
        }
        if (m.samples) {
          this.queue.push(m.samples);
          this.asked = false;
          if (m.idle) this.idle = true;
        }
        if (m.close) this.closed = true;
      };
    }

    process(inputs, outputs) {
      const out = outputs[0];
      this.queue.pull(out[0], out[1]);
      if (!this.asked && !this.idle && this.queue.count < LOW_FRAMES) {
        this.asked = true;
        this.port.postMessage({want: HIGH_FRAMES - this.queue.count});
      }
      return !this.closed;
    }
  });
} else {
  globalThis.MusicQueue = MusicQueue;
  globalThis.MUSIC_QUEUE_FRAMES = {low: LOW_FRAMES, high: HIGH_FRAMES};
}
