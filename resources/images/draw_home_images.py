#!/usr/bin/env python3
"""Draws the home feed's images and the demo's ad and banner pictures (plain shapes, no outside
artwork).

Run from this folder: python3 draw_home_images.py
"""
import math
import os
import struct
import zlib

import draw_shell_images as shell


def png(path, width, height, pixel, ss=1):
    """Writes an RGBA PNG; pixel(x, y) gives (r, g, b, a) with a in 0..1."""
    shell.png(path, width, height, pixel, ss)


CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 1)
RED = (227, 56, 62, 1)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3)) + (1,)


def placeholder(x, y, w=160, h=92):
    # Light grey with a picture glyph: a frame, a sun and a hill.
    base = (236, 236, 236, 1)
    cx, cy = w / 2, h / 2
    if abs(x - cx) < 22 and abs(y - cy) < 16 and (abs(x - cx) > 19 or abs(y - cy) > 13):
        return (200, 200, 200, 1)
    if math.hypot(x - (cx + 8), y - (cy - 5)) < 4:
        return (200, 200, 200, 1)
    if abs(y - cy) < 13 and abs(x - cx) < 19 and y - cy > 6 - (12 - abs(x - cx + 6)) * 0.8:
        return (200, 200, 200, 1)
    return base


def share_icon(x, y):
    # Three dots joined by two strokes, white.
    pts = [(34, 12), (14, 22), (34, 32)]
    for px, py in pts:
        if math.hypot(x - px, y - py) < 5:
            return WHITE
    for (ax, ay), (bx, by) in ((pts[0], pts[1]), (pts[1], pts[2])):
        dx, dy = bx - ax, by - ay
        t = max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        if math.hypot(x - (ax + t * dx), y - (ay + t * dy)) < 1.6:
            return WHITE
    return CLEAR


def refresh_logo(x, y):
    # A red disc with a white open ring.
    r = math.hypot(x - 40, y - 40)
    if r > 38:
        return CLEAR
    angle = math.atan2(y - 40, x - 40)
    if 18 < r < 25 and not (-0.6 < angle < 0.2):
        return WHITE
    return RED


def refresh_small(x, y):
    r = math.hypot(x - 20, y - 20)
    angle = math.atan2(y - 20, x - 20)
    if 10 < r < 14 and not (-0.6 < angle < 0.3):
        return (153, 153, 153, 1)
    return CLEAR


def location_pin(x, y):
    if math.hypot(x - 16, y - 12) < 9 and math.hypot(x - 16, y - 12) > 3.5:
        return RED
    if 12 <= y <= 29 and abs(x - 16) < (29 - y) * 0.45 and y > 17:
        return RED
    return CLEAR


def arrow_up(x, y):
    # A grey chevron pointing up.
    d = abs(abs(x - 12) - (y - 7) * 1.0)
    if 6 <= y <= 17 and d < 1.8 and abs(x - 12) <= 11:
        return (153, 153, 153, 1)
    return CLEAR


def outdate_mark(x, y):
    # A grey stamp ring with a bar across.
    r = math.hypot(x - 56, y - 56)
    if 44 < r < 52 or (abs(y - 56) < 9 and abs(x - 56) < 40):
        return (150, 150, 150, 0.9)
    return CLEAR


PALETTES = [
    ((255, 183, 77), (229, 57, 53)),
    ((129, 199, 132), (0, 121, 107)),
    ((100, 181, 246), (40, 53, 147)),
    ((255, 138, 128), (173, 20, 87)),
    ((206, 147, 216), (94, 53, 177)),
    ((255, 224, 130), (239, 108, 0)),
]


def poster(index, w, h):
    top, bottom = PALETTES[index % len(PALETTES)]

    def pixel(x, y):
        t = (x / w * 0.4 + y / h * 0.6)
        c = mix(top, bottom, t)
        # Soft circles like bokeh, placed per picture.
        for k in range(4):
            cx = w * ((index * 0.37 + k * 0.29) % 1.0)
            cy = h * ((index * 0.53 + k * 0.41) % 1.0)
            rr = h * (0.18 + 0.07 * k)
            if math.hypot(x - cx, y - cy) < rr:
                c = mix(c, WHITE, 0.16)
        # A plate or badge in the lower right.
        if math.hypot(x - w * 0.78, y - h * 0.62) < h * 0.26:
            c = mix(c, WHITE, 0.55)
        if math.hypot(x - w * 0.78, y - h * 0.62) < h * 0.17:
            c = mix(c, bottom, 0.35)
        return c

    return pixel


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    demo = os.path.join(here, "..", "demo", "images")
    os.makedirs(demo, exist_ok=True)
    png(os.path.join(here, "ad_pic_pbackground@2x.png"), 160, 92, placeholder, 2)
    png(os.path.join(here, "ic_topbar_share_nor@2x.png"), 44, 44, share_icon, 3)
    png(os.path.join(here, "logo_refresh@2x.png"), 80, 80, refresh_logo, 3)
    png(os.path.join(here, "ic_home_refresh@2x.png"), 40, 40, refresh_small, 3)
    png(os.path.join(here, "ic_home_location@2x.png"), 32, 32, location_pin, 3)
    png(os.path.join(here, "uphome@2x.png"), 24, 24, arrow_up, 3)
    png(os.path.join(here, "ic_ad_outdate@2x.png"), 112, 112, outdate_mark, 2)
    for i in range(6):
        png(os.path.join(demo, "ad%02d.png" % (i + 1)), 359, 207, poster(i, 359, 207))
    for i in range(2):
        png(os.path.join(demo, "banner%02d.png" % (i + 1)), 375, 150, poster(i + 3, 375, 150))


if __name__ == "__main__":
    main()
