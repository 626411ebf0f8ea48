#!/usr/bin/env python3
"""Writes the demo's pictures (PNG), sounds (WAV) and music (Ogg Vorbis)
from simple shapes and tones. Pictures and sounds use only the standard
library; the music is encoded through libsndfile (Debian's libsndfile1,
installed by scripts/setup.sh). Run from anywhere:
    python3 content/generate_assets.py
The files it writes are committed; rerunning gives the same pictures and
sounds, and music that sounds the same (an Ogg stream carries a random
serial number)."""
import ctypes
import ctypes.util
import math
import os
import struct
import wave
import zlib

ROOT = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), y counted from the top row."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(ROOT, "pictures", path), "wb") as f:
        f.write(data)


def write_wav(path, seconds, sample, rate=22050):
    """sample(t) -> float in -1..1."""
    frames = bytearray()
    for i in range(int(seconds * rate)):
        v = max(-1.0, min(1.0, sample(i / rate)))
        frames.extend(struct.pack("<h", int(v * 32000)))
    with wave.open(os.path.join(ROOT, "sounds", path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


class SfInfo(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int), ("channels", ctypes.c_int),
                ("format", ctypes.c_int), ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]


SF_FORMAT_OGG, SF_FORMAT_VORBIS, SFM_WRITE, SFC_SET_VBR_ENCODING_QUALITY = 0x200000, 0x0060, 0x20, 0x1300


def write_ogg(path, seconds, sample, rate=22050, quality=0.4):
    """sample(t) -> float in -1..1; mono Ogg Vorbis through libsndfile."""
    lib = ctypes.CDLL(ctypes.util.find_library("sndfile") or "libsndfile.so.1")
    lib.sf_open.restype = ctypes.c_void_p
    lib.sf_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(SfInfo)]
    lib.sf_command.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    lib.sf_write_float.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_float), ctypes.c_int64]
    lib.sf_close.argtypes = [ctypes.c_void_p]
    info = SfInfo(0, rate, 1, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0, 0)
    f = lib.sf_open(os.path.join(ROOT, "sounds", path).encode(), SFM_WRITE, ctypes.byref(info))
    if not f:
        raise SystemExit("libsndfile cannot write %s" % path)
    q = ctypes.c_double(quality)
    lib.sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, ctypes.byref(q), ctypes.sizeof(q))
    frames = int(seconds * rate)
    data = (ctypes.c_float * frames)(*[max(-1.0, min(1.0, sample(i / rate))) for i in range(frames)])
    lib.sf_write_float(f, data, frames)
    lib.sf_close(f)


def note(n):
    """Frequency of a note counted in semitones from A4."""
    return 440.0 * 2 ** (n / 12)


def music(t):
    """A calm 16-second loop: four chords (Am, F, C, G) as soft pads over a
    bass, with a plucked arpeggio. Every part ends where it starts, so the
    loop has no seam."""
    chords = [(-12, -9, -5), (-16, -12, -9), (-9, -5, -2), (-14, -10, -7)]
    bar = int(t / 4) % 4
    u = t - 4 * int(t / 4)  # seconds into the bar
    swell = math.sin(math.pi * u / 4) ** 2
    pad = sum(math.sin(2 * math.pi * note(n) * t) for n in chords[bar]) / 3
    bass = math.sin(2 * math.pi * note(chords[bar][0] - 12) * t)
    step = int(u / 0.5)
    pluck_at = u - 0.5 * step
    arpeggio = chords[bar][step % 3] + 12
    pluck = math.exp(-pluck_at * 9) * math.sin(2 * math.pi * note(arpeggio) * t) * min(1.0, (4 - u) * 8)
    return 0.22 * pad * swell + 0.16 * bass * (0.6 + 0.4 * swell) + 0.12 * pluck


def disc(size, color, ring=None):
    c = (size - 1) / 2

    def px(x, y):
        d = math.hypot(x - c, y - c)
        if ring is not None:
            return color if ring[0] <= d <= ring[1] else (0, 0, 0, 0)
        return color if d <= c else (0, 0, 0, 0)
    return px


def crosshair(x, y):
    c = 15.5
    d = math.hypot(x - c, y - c)
    on_ring = 11 <= d <= 13
    on_cross = (abs(x - c) < 1 or abs(y - c) < 1) and 4 <= d <= 15
    return (255, 255, 255, 230) if on_ring or on_cross else (0, 0, 0, 0)


def heart(x, y):
    u, v = (x - 15.5) / 13, (15.5 - y) / 13 + 0.2
    inside = (u * u + v * v - 0.6) ** 3 - u * u * v ** 3 * 1.1 <= 0
    return (220, 40, 50, 255) if inside else (0, 0, 0, 0)


def bullet(x, y):
    if 5 <= x <= 10 and 4 <= y <= 29:
        tip = y < 9 and abs(x - 7.5) > (y - 3) * 0.6
        return (0, 0, 0, 0) if tip else ((230, 190, 60, 255) if y < 22 else (170, 120, 40, 255))
    return (0, 0, 0, 0)


def shell(x, y):
    # A shotgun shell: red body on a brass base.
    if 4 <= x <= 11 and 3 <= y <= 28:
        return (200, 40, 30, 255) if y < 21 else (210, 170, 70, 255)
    return (0, 0, 0, 0)


def grenade(x, y):
    # A green ball with a grey lever on top.
    if math.hypot(x - 15.5, y - 18.5) <= 11:
        return (60, 110, 50, 255) if (x + y) % 6 else (40, 80, 35, 255)
    if 12 <= x <= 19 and 3 <= y <= 8:
        return (150, 150, 150, 255)
    return (0, 0, 0, 0)


def solid(color):
    return lambda x, y: color


def star(color):
    def px(x, y):
        a = math.atan2(y - 15.5, x - 15.5)
        r = math.hypot(x - 15.5, y - 15.5)
        edge = 8 + 6 * math.cos(5 * a) ** 2
        return color if r <= edge else (0, 0, 0, 0)
    return px


# ---- surface textures: light grey patterns the materials' colours tint ----------

def noise(x, y, seed):
    """A repeatable value in 0..1 for a whole-number point."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def smooth_noise(x, y, cell, seed, size):
    """Noise that tiles at `size`, blended between cells of `cell` pixels."""
    n = size // cell
    gx, gy = x / cell, y / cell
    x0, y0 = int(gx), int(gy)
    fx, fy = gx - x0, gy - y0
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

    def at(i, j):
        return noise(i % n, j % n, seed)
    top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx
    bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx
    return top * (1 - fy) + bottom * fy


def grey(v):
    v = max(0, min(255, int(v * 255)))
    return (v, v, v, 255)


def grass(x, y):
    v = 0.78 + 0.12 * smooth_noise(x, y, 16, 1, 64) + 0.1 * noise(x, y, 2)
    return grey(v)


def paving(x, y):
    """Stones in rows of 16 pixels, every other row shifted, with mortar joints."""
    row = y // 16
    sx = (x + (8 if row % 2 else 0)) % 16
    if y % 16 < 1 or sx < 1:
        return grey(0.55)
    stone = noise((x + (8 if row % 2 else 0)) // 16, row, 3)
    return grey(0.82 + 0.12 * stone + 0.05 * noise(x, y, 4))


def plaster(x, y):
    return grey(0.86 + 0.08 * smooth_noise(x, y, 8, 5, 64) + 0.04 * noise(x, y, 6))


def wood(x, y):
    """Planks across, 16 pixels high, with grain along them."""
    if y % 16 == 0:
        return grey(0.5)
    grain = 0.5 + 0.5 * math.sin(x * 0.35 + 6 * smooth_noise(x, y, 16, 7, 64))
    return grey(0.72 + 0.14 * grain + 0.08 * noise(y // 16, 0, 8))


def splash(x, y):
    """A blood-red blot with ragged edges, darker at its heart: the hurt
    picture a blow flashes on the screen."""
    c = 31.5
    dx, dy = x - c, y - c
    d = math.hypot(dx, dy)
    angle = math.atan2(dy, dx)
    edge = 22 + 5 * math.sin(5 * angle) + 3 * math.sin(11 * angle + 1.3) + 2 * smooth_noise(x, y, 6, 3, 64)
    if d > edge:
        return (0, 0, 0, 0)
    shade = 0.55 + 0.45 * (d / edge)
    return (int(170 * shade), int(12 * shade), int(10 * shade), int(255 * min(1.0, 1.4 - 0.5 * d / edge)))


def main():
    write_png("splash.png", 64, 64, splash)
    write_png("crosshair.png", 32, 32, crosshair)
    write_png("health.png", 32, 32, heart)
    write_png("ammo.png", 16, 32, bullet)
    write_png("shell.png", 16, 32, shell)
    write_png("grenade.png", 32, 32, grenade)
    write_png("white.png", 4, 4, solid((255, 255, 255, 255)))
    write_png("bar_empty.png", 4, 4, solid((60, 20, 20, 255)))
    write_png("bar_full.png", 4, 4, solid((80, 220, 80, 255)))
    write_png("panel.png", 4, 4, solid((10, 20, 40, 200)))
    write_png("target.png", 32, 32, disc(32, (230, 60, 40, 255)))
    write_png("rank_bronze.png", 32, 32, star((200, 120, 60, 255)))
    write_png("rank_silver.png", 32, 32, star((200, 200, 210, 255)))
    write_png("rank_gold.png", 32, 32, star((250, 210, 60, 255)))
    write_png("grass.png", 64, 64, grass)
    write_png("paving.png", 64, 64, paving)
    write_png("plaster.png", 64, 64, plaster)
    write_png("wood.png", 64, 64, wood)

    def decay(t, k):
        return math.exp(-t * k)
    write_wav("shoot.wav", 0.18, lambda t: decay(t, 25) * (math.sin(2 * math.pi * 180 * t) * 0.6 +
                                                          math.sin(2 * math.pi * 1375 * t * (1 - t)) * 0.4))
    write_wav("empty.wav", 0.06, lambda t: decay(t, 80) * math.sin(2 * math.pi * 2400 * t))
    write_wav("reload.wav", 0.3, lambda t: decay(t % 0.15, 40) * math.sin(2 * math.pi * 900 * t))
    write_wav("hit.wav", 0.12, lambda t: decay(t, 30) * math.sin(2 * math.pi * 440 * t))
    write_wav("hurt.wav", 0.25, lambda t: decay(t, 10) * math.sin(2 * math.pi * (220 - 300 * t) * t))
    write_wav("click.wav", 0.08, lambda t: decay(t, 60) * math.sin(2 * math.pi * 1200 * t) * 0.7)
    write_ogg("music.ogg", 16, music)
    write_wav("victory.wav", 0.9, lambda t: 0.5 * decay(t % 0.3, 6) *
              math.sin(2 * math.pi * [523.25, 659.25, 783.99][min(2, int(t / 0.3))] * t))


if __name__ == "__main__":
    main()
