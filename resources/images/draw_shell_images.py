#!/usr/bin/env python3
"""Draws the shell's bar and notice images (plain shapes, no outside artwork).

Run from this folder: python3 draw_shell_images.py
"""
import math
import struct
import zlib

SS = 4  # samples per pixel side


def write_png(path, width, height, rows, alpha=True):
    """Writes a PNG from rows of RGBA bytes (RGB bytes when not `alpha`)."""
    raw = bytearray()
    for row in rows:
        raw.append(0)
        raw.extend(row)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def png(path, width, height, pixel, ss=None):
    """Writes an RGBA PNG; pixel(x, y) gives (r, g, b, a) for a point in pixel units, sampled
    ss x ss times per pixel (SS when not given)."""
    ss = ss or SS
    rows = []
    for py in range(height):
        row = bytearray()
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(ss):
                for sx in range(ss):
                    r, g, b, a = pixel(px + (sx + 0.5) / ss, py + (sy + 0.5) / ss)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            alpha = acc[3] / (ss * ss)
            rgb = [int(round(acc[i] / acc[3])) for i in range(3)] if acc[3] > 0 else [0, 0, 0]
            row.extend(bytes(rgb + [int(round(alpha * 255))]))
        rows.append(row)
    write_png(path, width, height, rows)


def segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


def in_rounded_rect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return x0 <= x <= x1 and y0 <= y <= y1 and math.hypot(x - cx, y - cy) <= r


CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 1)


def back_arrow(x, y):
    # A white chevron pointing left, 12 x 21 points at 2x.
    w = 3.2
    if segment_distance(x, y, 19, 4, 6, 21) <= w or segment_distance(x, y, 6, 21, 19, 38) <= w:
        return WHITE
    return CLEAR


def tip_close(x, y):
    # A cross in a dark circle, 20 x 20 points at 2x, drawn over the notice's colour.
    c = 20
    if math.hypot(x - c, y - c) <= 15:
        d = 9
        if segment_distance(x, y, c - d / 1.4, c - d / 1.4, c + d / 1.4, c + d / 1.4) <= 2 or \
           segment_distance(x, y, c - d / 1.4, c + d / 1.4, c + d / 1.4, c - d / 1.4) <= 2:
            return WHITE
        return (140, 120, 60, 0.55)
    return CLEAR


def app_image(x, y):
    # The share picture: a white phone with a red coin on the app's red.
    red = (227, 56, 62, 1)
    if not in_rounded_rect(x, y, 0, 0, 120, 120, 24):
        return CLEAR
    if in_rounded_rect(x, y, 38, 16, 82, 104, 8):
        if in_rounded_rect(x, y, 42, 26, 78, 88, 2):
            if math.hypot(x - 60, y - 57) <= 12:
                return (255, 196, 0, 1)
            return (255, 236, 236, 1)
        if math.hypot(x - 60, y - 96) <= 4:
            return (200, 200, 200, 1)
        return WHITE
    return red


if __name__ == "__main__":
    png("ic_topbar_back_nor@2x.png", 24, 42, back_arrow)
    png("ic_tipclose@2x.png", 40, 40, tip_close)
    png("iPhone.png", 120, 120, app_image)
