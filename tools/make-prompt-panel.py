#!/usr/bin/env python3
# Draws the toast's panel, content/Sprites/PromptPanel.png: a white rounded rectangle with a
# soft edge, which the toast's image tints dark. The image draws a sprite stretched over its
# rectangle, so the picture has the panel's size in canvas units (800 x 150) and its corners
# stay round. Only the standard library: python3 tools/make-prompt-panel.py
import pathlib
import struct
import zlib

WIDTH, HEIGHT, RADIUS = 800, 150, 44


def coverage(x, y):
    # Distance from the pixel's centre to the rounded rectangle's edge, as a 1-pixel ramp.
    cx = min(max(x + 0.5, RADIUS), WIDTH - RADIUS)
    cy = min(max(y + 0.5, RADIUS), HEIGHT - RADIUS)
    d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
    return min(max(RADIUS - d + 0.5, 0.0), 1.0)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


rows = bytearray()
for y in range(HEIGHT):
    rows.append(0)  # no filter
    for x in range(WIDTH):
        rows += bytes((255, 255, 255, round(255 * coverage(x, y))))

png = b"\x89PNG\r\n\x1a\n"
png += chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
png += chunk(b"IEND", b"")
out = pathlib.Path(__file__).resolve().parent.parent / "content" / "Sprites" / "PromptPanel.png"
out.parent.mkdir(parents=True, exist_ok=True)
out.write_bytes(png)
print(f"{out}: {len(png)} bytes")
