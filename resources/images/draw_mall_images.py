#!/usr/bin/env python3
"""Draws the mall's placeholder picture and the demo's goods and offer pictures (plain shapes, no
outside artwork).

Run from this folder: python3 draw_mall_images.py
"""
import math
import os

from draw_home_images import png


def commodity_placeholder(x, y, w=200, h=200):
    # Light grey with a shopping bag.
    cx, cy = w / 2, h / 2
    if abs(x - cx) < 30 and cy - 14 < y < cy + 34:
        return (205, 205, 205, 1)
    if abs(math.hypot(x - cx, y - (cy - 14)) - 16) < 3 and y < cy - 14:
        return (205, 205, 205, 1)
    return (240, 240, 240, 1)


GOODS_COLOURS = [(246, 178, 107), (142, 196, 128), (120, 170, 230), (230, 130, 150), (200, 160, 220),
                 (250, 210, 90)]


def goods_picture(index, size):
    base = GOODS_COLOURS[index % len(GOODS_COLOURS)]

    def pixel(x, y):
        cx, cy = size / 2, size / 2
        # A round product on a soft background with a shadow.
        r = size * 0.28
        if math.hypot(x - cx, y - cy) < r:
            shade = 1 - 0.35 * (x - cx + y - cy) / (2 * r)
            return tuple(min(255, int(c * shade)) for c in base) + (1,)
        if abs(y - (cy + r + size * 0.06)) < size * 0.025 and abs(x - cx) < r * 0.9:
            return (190, 190, 190, 1)
        t = y / size
        return tuple(int(255 - (255 - c) * 0.25 * t) for c in base) + (1,)

    return pixel


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    png(os.path.join(here, "pic_default_commodity_order@2x.png"), 200, 200, commodity_placeholder)
    demo = os.path.join(here, "..", "demo", "images")
    for i in range(6):
        png(os.path.join(demo, "goods-%d.png" % (i + 1)), 240, 240, goods_picture(i, 240))
    for i in range(3):
        png(os.path.join(demo, "offer-%d.png" % (i + 1)), 180, 180, goods_picture(i + 3, 180))


if __name__ == "__main__":
    main()
