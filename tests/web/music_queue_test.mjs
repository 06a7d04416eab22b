// The page's music queue (platform/web/page/audio.js) on its own, in Node:
// frames come out in order across the ring's end, what does not fit is
// dropped, a flush empties it, and a dry queue falls from its last frame to
// silence over 256 frames.
//   node music_queue_test.mjs AUDIO_JS
import assert from 'node:assert/strict';
import fs from 'node:fs';
import vm from 'node:vm';

const scope = {};
scope.globalThis = scope;
vm.runInNewContext(fs.readFileSync(process.argv[2], 'utf8'), scope);
const {MusicQueue} = scope;

// Interleaved stereo frames: left = n, right = -n, from `first`.
function frames(first, count) {
  const s = new Float32Array(2 * count);
  for (let i = 0; i < count; ++i) {
    s[2 * i] = first + i;
    s[2 * i + 1] = -(first + i);
  }
  return s;
}

function pull(queue, count) {
  const left = new Float32Array(count);
  const right = new Float32Array(count);
  queue.pull(left, right);
  return [Array.from(left), Array.from(right)];
}

const cases = {
  'frames come out in order across the end of the ring'() {
    const q = new MusicQueue(8);
    q.push(frames(1, 6));
    assert.deepEqual(pull(q, 5)[0], [1, 2, 3, 4, 5]);
    q.push(frames(7, 6));  // wraps: 6 already queued + 6 = 7 of room
    assert.equal(q.count, 7);
    const [left, right] = pull(q, 7);
    assert.deepEqual(left, [6, 7, 8, 9, 10, 11, 12]);
    assert.deepEqual(right, [-6, -7, -8, -9, -10, -11, -12]);
  },
  'a chunk larger than the room left keeps its first frames'() {
    const q = new MusicQueue(4);
    q.push(frames(1, 3));
    q.push(frames(10, 3));
    assert.equal(q.count, 4);
    assert.deepEqual(pull(q, 4)[0], [1, 2, 3, 10]);
  },
  'a flush drops what was queued; the next chunk follows the last frame played'() {
    const q = new MusicQueue(8);
    q.push(frames(1, 4));
    pull(q, 2);
    q.flush();
    assert.equal(q.count, 0);
    q.push(frames(50, 2));
    assert.deepEqual(pull(q, 2)[0], [50, 51]);
  },
  'a dry queue repeats its last frame, falling to silence over 256 frames'() {
    const q = new MusicQueue(8);
    q.push(frames(256, 1));
    const [left, right] = pull(q, 300);
    assert.equal(left[0], 256);
    for (let i = 1; i <= 256; ++i) assert.equal(left[i], 256 - (i - 1), `frame ${i}`);
    assert.equal(right[1], -256);
    assert.ok(left.slice(257).every((v) => v === 0), 'silence after the fade');
  },
  'a queue that never played is silent'() {
    const q = new MusicQueue(8);
    assert.ok(pull(q, 16).every((channel) => channel.every((v) => v === 0)));
  },
};

let failed = 0;
for (const [name, run] of Object.entries(cases)) {
  try {
    run();
  } catch (e) {
    failed++;
    console.error(`test-web: FAIL: music queue: ${name}: ${e.message}`);
  }
}
if (failed) process.exit(1);
console.log(`test-web: the music queue passed ${Object.keys(cases).length} cases`);
