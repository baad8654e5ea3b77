#!/usr/bin/env python3
"""Draws the HUD's sprites into content/Sprites: rounded panels, pills, rings, the swipe hint's
finger and small icons. White shapes (the Image colour tints them) unless a sprite has colours
of its own. Standard library only; re-run after a change: python3 tools/sprites/make-sprites.py"""
import math
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "Sprites")
SS = 4  # samples per pixel along each axis


def png(path, w, h, rgba):
    raw = b"".join(b"\x00" + bytes(rgba[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def render(w, h, shade):
    """shade(x, y) -> (r, g, b, a) in 0..1 at a point in pixel units (y down); supersampled."""
    out = bytearray(w * h * 4)
    for py in range(h):
        for px in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    r, g, b, a = shade(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SS * SS
            a = acc[3] / n
            i = (py * w + px) * 4
            if a > 0:
                out[i:i + 4] = bytes(int(round(min(1, c / acc[3]) * 255)) for c in acc[:3]) + bytes([int(round(a * 255))])
    return out


def rounded_box(x, y, cx, cy, hw, hh, r):
    """Signed distance to a rounded rectangle centred at (cx, cy)."""
    qx = abs(x - cx) - hw + r
    qy = abs(y - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def capsule(x, y, ax, ay, bx, by, r):
    pax, pay, bax, bay = x - ax, y - ay, bx - ax, by - ay
    t = max(0, min(1, (pax * bax + pay * bay) / (bax * bax + bay * bay)))
    return math.hypot(pax - bax * t, pay - bay * t) - r


WHITE = (1, 1, 1, 1)
CLEAR = (0, 0, 0, 0)


def fill(d):
    return WHITE if d <= 0 else CLEAR


def panel(name, w, h, r):
    png(os.path.join(OUT, name + ".png"), w, h, render(w, h, lambda x, y: fill(rounded_box(x, y, w / 2, h / 2, w / 2, h / 2, r))))


def ring(name, size, thickness):
    c = size / 2

    def shade(x, y):
        d = math.hypot(x - c, y - c)
        return fill(max(d - c, (c - thickness) - d))

    png(os.path.join(OUT, name + ".png"), size, size, render(size, size, shade))


def disc(name, size):
    c = size / 2
    png(os.path.join(OUT, name + ".png"), size, size, render(size, size, lambda x, y: fill(math.hypot(x - c, y - c) - c)))


def dial_ring(name, size):
    """The level clock's face: a dark disc with a white ring on it; the Image colour tints the
    ring (green, red when the budget runs low) and barely shows on the dark face."""
    c = size / 2
    face = (0.16, 0.16, 0.18, 1)
    green = WHITE

    def shade(x, y):
        d = math.hypot(x - c, y - c)
        if d > c:
            return CLEAR
        return green if c * 0.62 <= d <= c * 0.9 else face

    png(os.path.join(OUT, name + ".png"), size, size, render(size, size, shade))


def finger(name):
    """A pointing hand seen from the back: index finger up, white with a dark outline."""
    w, h = 160, 220
    ink = (0.16, 0.18, 0.24, 1)

    def hand(x, y, grow):
        d = capsule(x, y, 62, 40, 62, 120, 19 + grow)  # index finger
        d = min(d, rounded_box(x, y, 82, 160, 52 + grow, 46 + grow, 30 + grow))  # palm and folded fingers
        d = min(d, capsule(x, y, 40, 150, 20, 118, 15 + grow))  # thumb
        d = min(d, rounded_box(x, y, 84, 205, 40 + grow, 14 + grow, 8 + grow))  # wrist
        return d

    def shade(x, y):
        if hand(x, y, 0) <= 0:
            # the nail and the knuckle creases, thin dark strokes
            if abs(math.hypot(x - 62, y - 40) - 9) < 1.6 and y < 44:
                return ink
            for ky in (128, 150):
                if abs(y - ky) < 1.6 and 96 < x < 128:
                    return ink
            return WHITE
        if hand(x, y, 7) <= 0:
            return ink
        return CLEAR

    png(os.path.join(OUT, name + ".png"), w, h, render(w, h, shade))


def student(name):
    """A small standing figure: the boarded count's icon."""
    w, h = 64, 88

    def shade(x, y):
        d = math.hypot(x - 32, y - 20) - 17
        d = min(d, rounded_box(x, y, 32, 62, 22, 24, 14))
        return fill(d)

    png(os.path.join(OUT, name + ".png"), w, h, render(w, h, shade))


def restart(name):
    s = 96
    c = s / 2

    def shade(x, y):
        d = math.hypot(x - c, y - c)
        angle = math.degrees(math.atan2(y - c, x - c)) % 360
        arc = max(abs(d - 30) - 7, 0) if not (300 < angle < 350) else 99
        # the arrow head at the arc's open end, pointing along the turn
        ax, ay = c + 30 * math.cos(math.radians(300)), c + 30 * math.sin(math.radians(300))
        tri = max(abs(x - ax) + (y - ay) * 0.9 - 16, -(y - ay) - 12) if True else 99
        return fill(min(arc if arc > 0 else -1, tri))

    png(os.path.join(OUT, name + ".png"), s, s, render(s, s, shade))


def speaker(name, on):
    s = 96

    def shade(x, y):
        body = rounded_box(x, y, 26, 48, 10, 13, 3)
        # the cone: a trapezoid from x 30 to 52
        if 30 <= x <= 54:
            half = 13 + (x - 30) * (27 - 13) / 24
            cone = abs(y - 48) - half
        else:
            cone = 99
        d = min(body, cone)
        if on:
            for radius in (14, 28):
                dd = math.hypot(x - 54, y - 48)
                if x > 58 and abs(dd - radius - 4) < 4.5 and abs(y - 48) < radius * 0.85:
                    d = -1
        else:
            for sx in (1, -1):
                t = capsule(x, y, 64, 36, 86, 60, 4.5) if sx > 0 else capsule(x, y, 64, 60, 86, 36, 4.5)
                d = min(d, t)
        return fill(d)

    png(os.path.join(OUT, name + ".png"), s, s, render(s, s, shade))


def main():
    os.makedirs(OUT, exist_ok=True)
    panel("TopBar", 1020, 250, 48)
    panel("Card", 900, 520, 56)
    panel("Pill", 640, 170, 85)
    panel("Track", 560, 48, 24)
    panel("Notice", 900, 200, 40)
    disc("Round", 128)
    ring("Ring", 200, 30)
    dial_ring("DialRing", 200)
    finger("Finger")
    student("Student")
    restart("Restart")
    speaker("SoundOn", True)
    speaker("SoundOff", False)
    print("make-sprites: wrote", len(os.listdir(OUT)), "sprites into", os.path.normpath(OUT), file=sys.stderr)


if __name__ == "__main__":
    main()
