#!/usr/bin/env python3
"""After WebBuild: the player built to WebAssembly, run under node, renders the first 60 s of each composed module
sample for sample as the native player does; the browser build composes the same module files."""
import shutil
import subprocess
import sys
import time
import wave
from pathlib import Path

MODULES = ["title.xm", "mainmusic.xm", "kelv_remi.xm"]
SECONDS = 60
FRAME_BYTES = 4  # 16-bit stereo


def timed(command):
    start = time.monotonic()
    subprocess.run(command, check=True)
    return time.monotonic() - start


def first_difference(a, b):
    """The first frame where the two renders differ, or None when they are the same."""
    if a == b:
        return None
    for i in range(0, min(len(a), len(b)), FRAME_BYTES):
        if a[i:i + FRAME_BYTES] != b[i:i + FRAME_BYTES]:
            return i // FRAME_BYTES
    return min(len(a), len(b)) // FRAME_BYTES


def main():
    xmrender, native_assets, web, work = (Path(arg) for arg in sys.argv[1:5])
    for tool in ("emcc", "node"):
        if not shutil.which(tool):
            print(f"WebPlayerBitExact: skipped: {tool} is not installed here (scripts/web installs emscripten)")
            return 77
    work.mkdir(parents=True, exist_ok=True)
    failures = 0
    for name in MODULES:
        module = native_assets / name
        native_file, web_file = work / (name + ".wav"), work / (name + ".pcm")
        native_seconds = timed([xmrender, module, native_file, "--seconds", str(SECONDS)])
        web_seconds = timed(["node", web / "bin/xmrender_pcm.js", module, web_file, str(SECONDS)])
        with wave.open(str(native_file)) as native_wave:
            native = native_wave.readframes(native_wave.getnframes())
        web_samples = web_file.read_bytes()
        frame = first_difference(native, web_samples)
        if len(native) != SECONDS * 44100 * FRAME_BYTES:
            print(f"{name}: the native render has {len(native) // FRAME_BYTES} frames, not {SECONDS * 44100}")
            failures += 1
        elif frame is not None:
            print(f"{name}: the WebAssembly render differs from the native one first at frame {frame} "
                  f"({frame / 44100:.3f} s; {len(web_samples) // FRAME_BYTES} frames against {len(native) // FRAME_BYTES})")
            failures += 1
        else:
            print(f"{name}: {SECONDS} s the same bit for bit; rendered in {native_seconds:.2f} s native, "
                  f"{web_seconds:.2f} s WebAssembly under node")
        # The page plays what the browser build composed, so that must be the shows' own module.
        if (web / "assets" / name).read_bytes() != module.read_bytes():
            print(f"{name}: the browser build composed a different module from the native build's")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
