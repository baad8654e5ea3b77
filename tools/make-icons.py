#!/usr/bin/env python3
"""Draws the web app's icons: the school bus head-on, on its road through the lawn, in the
town's own colours (the bus, road and lawn of tools/LevelImporter.cpp). Writes into web/icons/:
icon-192.png, icon-512.png (rounded squares), maskable-512.png (full bleed, the bus inside the
centre circle that every mask keeps), apple-touch-icon.png (180) and favicon-32.png.
Run it again after the town's colours change: python3 tools/make-icons.py [OUT_DIR]."""
import math
import pathlib
import struct
import sys
import zlib

# The town's palette (tools/LevelImporter.cpp).
LAWN = "#7CC36B"
GROUND = "#8BCB6E"
ROAD = "#5A6068"
STRIPE = "#F4F1E6"
BODY = "#F5B700"
ROOF = "#FFF3C4"
GLASS = "#24323F"
DOOR = "#3A4A5A"
BLACK = "#1B1B1B"
WHEEL = "#151515"
LAMP = "#FF6B35"


def rgb(text):
    return tuple(int(text[i:i + 2], 16) / 255 for i in (1, 3, 5))


def box(px, py, x0, y0, x1, y1, r):
    """Signed distance to a rounded rectangle (negative inside)."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def ellipse(px, py, cx, cy, rx, ry):
    return (math.hypot((px - cx) / rx, (py - cy) / ry) - 1) * min(rx, ry)


def road(px, py):
    # A road narrowing towards the horizon (y = 0.18), full width at the bottom.
    t = (py - 0.18) / 0.82
    if t < 0:
        return 1.0
    half = 0.08 + 0.34 * t
    return abs(px - 0.5) - half


def dashes(px, py):
    t = (py - 0.18) / 0.82
    if t < 0:
        return 1.0
    half = 0.004 + 0.016 * t
    # Dashes grow with the perspective: phase along sqrt(t).
    phase = (math.sqrt(t) * 6) % 1
    along = abs(phase - 0.5) - 0.25
    return max(abs(px - 0.5) - half, along * 0.1)


def bus_layers(px, py):
    """(distance, colour, alpha) from the back to the front, for a point in bus space (0..1)."""
    yield ellipse(px, py, 0.5, 0.86, 0.36, 0.05), (0, 0, 0), 0.28
    yield box(px, py, 0.23, 0.74, 0.35, 0.88, 0.035), rgb(WHEEL), 1
    yield box(px, py, 0.65, 0.74, 0.77, 0.88, 0.035), rgb(WHEEL), 1
    yield box(px, py, 0.20, 0.24, 0.80, 0.82, 0.08), rgb(BODY), 1
    yield box(px, py, 0.25, 0.21, 0.75, 0.30, 0.045), rgb(ROOF), 1
    yield circle(px, py, 0.33, 0.255, 0.022), rgb(LAMP), 1
    yield circle(px, py, 0.67, 0.255, 0.022), rgb(LAMP), 1
    yield box(px, py, 0.26, 0.34, 0.74, 0.56, 0.04), rgb(GLASS), 1
    # A glint across the windscreen.
    glint = max(box(px, py, 0.26, 0.34, 0.74, 0.56, 0.04), abs((px - 0.40) + (py - 0.45) * 0.8) - 0.035)
    yield glint, rgb(DOOR), 1
    yield box(px, py, 0.20, 0.61, 0.80, 0.645, 0.0), rgb(BLACK), 1
    yield box(px, py, 0.41, 0.665, 0.59, 0.75, 0.02), tuple(c * 0.86 for c in rgb(BODY)), 1
    yield circle(px, py, 0.305, 0.705, 0.04), rgb(ROOF), 1
    yield circle(px, py, 0.695, 0.705, 0.04), rgb(ROOF), 1
    yield box(px, py, 0.18, 0.78, 0.82, 0.835, 0.025), rgb(BLACK), 1


def draw(size, maskable):
    pixel = 1 / size
    # The bus fills most of a plain icon; a maskable one keeps it inside the centre circle
    # (radius 0.4 of the size) that every launcher's mask leaves visible.
    scale = 0.72 if maskable else 0.86
    offset = (1 - scale) / 2
    corner = 0.18
    rows = []
    for j in range(size):
        row = bytearray([0])
        py = (j + 0.5) * pixel
        for i in range(size):
            px = (i + 0.5) * pixel
            colour = rgb(LAWN) if py > 0.18 else rgb(GROUND)
            if py <= 0.18:
                # A light sky above the town's edge.
                colour = tuple(a + (b - a) * (py / 0.18) for a, b in zip(rgb("#BFE3F7"), rgb("#E6F4FB")))
            layers = [(road(px, py), rgb(ROAD), 1), (dashes(px, py), rgb(STRIPE), 1)]
            bx, by = (px - offset) / scale, (py - offset) / scale
            layers += [(d * scale, c, a) for d, c, a in bus_layers(bx, by)]
            for d, c, a in layers:
                cover = min(max(0.5 - d / pixel, 0), 1) * a
                if cover > 0:
                    colour = tuple(o + (n - o) * cover for o, n in zip(colour, c))
            alpha = 1.0
            if not maskable:
                alpha = min(max(0.5 - box(px, py, 0, 0, 1, 1, corner) / pixel, 0), 1)
            row += bytes(round(c * 255) for c in colour) + bytes([round(alpha * 255)])
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, raw):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "web" / "icons")
    out.mkdir(parents=True, exist_ok=True)
    for name, size, maskable in [("icon-192.png", 192, False), ("icon-512.png", 512, False),
                                 ("maskable-512.png", 512, True), ("apple-touch-icon.png", 180, True),
                                 ("favicon-32.png", 32, False)]:
        (out / name).write_bytes(png(size, draw(size, maskable)))
        print(f"make-icons: {out / name}")


if __name__ == "__main__":
    main()
