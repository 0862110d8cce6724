// The system's sound device in a browser: Web Audio plays the looping buffer as a queue of short
// sound buffers scheduled ahead on the audio context's clock, and the position is read off it.
#include <emscripten/emscripten.h>

#include "platform/wave_device.h"

// Why a queue of buffers: an AudioWorklet would read the ring on the audio thread, but that
// needs the ring in shared memory, so threads and cross-origin isolation headers that a plain
// static file server does not send; a ScriptProcessorNode is fed on the page's thread at the
// audio deadline, so any slow frame of a show would drop sound. Buffers scheduled half a second
// ahead play on through page stalls that long, and need nothing from the server.

// The page's side. A page that has made an AudioContext in a click (browsers let sound start only
// after a gesture) leaves it in Module.audioContext for every device; otherwise the device makes
// its own, which a browser may hold suspended until the page's first gesture.
// clang-format off
EM_JS(int, WebWaveOpen, (int rate), {
  const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
  if (!Context) return 0;
  let context = Module.audioContext;
  const own = !context;
  if (own) {
    try { context = new Context({sampleRate: rate}); } catch (e) { return 0; }
  }
  // A context that a hidden page holds (hold_web.cpp) stays suspended until the page is shown.
  const held = Module.pageHold && Module.pageHold.since !== null;
  if (context.state === "suspended" && !held) context.resume();
  Module.waveDevices = Module.waveDevices || {devices: new Map(), next: 1};
  const id = Module.waveDevices.next++;
  Module.waveDevices.devices.set(id, {
    context, own, rate,
    lead: 0.5,           // seconds scheduled ahead of the clock
    chunk: 2048,         // frames in one scheduled buffer
    data: 0, frames: 0,  // the looping buffer: its address in the heap and its stereo frames
    start: 0,            // context time of the buffer's frame 0, counted without wrapping
    queued: 0,           // frames handed to the context so far
    heard: 0,            // frames played so far
    paused: false, sources: [], timer: 0,
    // Frames played by the clock, never past what was queued and never going back, not even
    // when a stall moved the schedule on: the player takes a smaller count for a wrap.
    played() {
      if (this.paused) return this.heard;
      const played = Math.round((this.context.currentTime - this.start) * this.rate);
      this.heard = Math.max(this.heard, Math.min(played, this.queued));
      return this.heard;
    },
    // Queues the buffer's next frames until the lead is covered. A page stalled past the lead
    // has let the queue run dry: the rest starts anew from now, so the position stays the
    // frames actually heard and the player refills nothing that is still to be played.
    topUp() {
      if (this.paused || !this.data) return;
      const now = this.context.currentTime;
      if (this.start + this.queued / this.rate < now + 0.01) this.start = now + 0.02 - this.queued / this.rate;
      while (this.start + this.queued / this.rate < now + this.lead) {
        const offset = this.queued % this.frames;
        const count = Math.min(this.chunk, this.frames - offset);
        const buffer = this.context.createBuffer(2, count, this.rate);
        const left = buffer.getChannelData(0), right = buffer.getChannelData(1);
        const pcm = HEAP16.subarray((this.data >> 1) + 2 * offset, (this.data >> 1) + 2 * (offset + count));
        for (let i = 0; i < count; ++i) {
          left[i] = pcm[2 * i] / 32768;
          right[i] = pcm[2 * i + 1] / 32768;
        }
        const source = this.context.createBufferSource();
        source.buffer = buffer;
        source.connect(this.context.destination);
        source.onended = () => { this.sources = this.sources.filter(s => s !== source); };
        source.start(this.start + this.queued / this.rate);
        this.sources.push(source);
        this.queued += count;
      }
    },
    silence() {
      for (const source of this.sources) {
        source.onended = null;
        source.stop();
        source.disconnect();
      }
      this.sources = [];
    },
  });
  return id;
});

EM_JS(void, WebWaveStart, (int id, const int16_t* data, uint32_t bytes), {
  const device = Module.waveDevices.devices.get(id);
  device.data = data;
  device.frames = bytes >>> 2;
  device.queued = 0;
  device.heard = 0;
  device.paused = false;
  device.start = device.context.currentTime + 0.05;
  device.topUp();
  device.timer = setInterval(() => device.topUp(), 20);
});

EM_JS(uint32_t, WebWavePosition, (int id), {
  const device = Module.waveDevices.devices.get(id);
  if (!device.data) return 0;
  return (device.played() * 4) % 4294967296;
});

// What was queued past the position is dropped and queued again from the ring on restart: the
// player refills only what lies behind the position, so those frames are still there.
EM_JS(void, WebWaveHold, (int id, bool held), {
  const device = Module.waveDevices.devices.get(id);
  if (!device.data || device.paused === held) return;
  if (held) {
    device.queued = device.played();
    device.paused = true;
    device.silence();
  } else {
    device.paused = false;
    device.start = device.context.currentTime + 0.02 - device.queued / device.rate;
    device.topUp();
  }
});

EM_JS(void, WebWaveStop, (int id), {
  const device = Module.waveDevices.devices.get(id);
  clearInterval(device.timer);
  device.silence();
  device.data = 0;
  device.queued = 0;
  device.heard = 0;
  device.paused = false;
});

EM_JS(void, WebWaveClose, (int id), {
  const device = Module.waveDevices.devices.get(id);
  if (device.own) device.context.close();
  Module.waveDevices.devices.delete(id);
});
// clang-format on

bool SystemWaveOpen(WaveDevice* device) {
  // The queue converts 16-bit stereo frames, the only format the player asks for.
  const WaveFormat& format = device->format;
  if (format.Channels != 2 || format.BitsPerSample != 16 || format.BlockAlign != 4) return false;
  device->systemDevice = static_cast<uint32_t>(WebWaveOpen(int(format.SamplesPerSec)));
  return device->systemDevice != 0;
}

void SystemWaveStart(WaveDevice* device, WaveHeader* header) {
  device->header = header;
  WebWaveStart(int(device->systemDevice), header->Data, LoopBytes(*device, *header));
}

void SystemWaveStop(WaveDevice* device) {
  WebWaveStop(int(device->systemDevice));
  device->header = nullptr;
}

void SystemWavePause(WaveDevice* device, bool paused) { WebWaveHold(int(device->systemDevice), paused); }

void SystemWaveClose(WaveDevice* device) {
  WebWaveClose(int(device->systemDevice));
  device->systemDevice = 0;
}

uint32_t SystemWavePosition(WaveDevice* device) { return WebWavePosition(int(device->systemDevice)); }
