#!/usr/bin/env python3
"""Draws the account screens' images (plain shapes, no outside artwork).

Run from this folder: python3 draw_account_images.py
"""
import math

from draw_shell_images import png

RED = (227, 56, 62, 1)
WHITE = (255, 255, 255, 1)
GOLD = (255, 196, 0, 1)


def launch(width, height):
    # The launch placeholder: the app's red with a white phone holding a gold coin, centred
    # a little above the middle.
    cx, cy = width / 2, height * 0.42
    unit = width / 320

    def pixel(x, y):
        dx, dy = (x - cx) / unit, (y - cy) / unit
        if abs(dx) <= 34 and abs(dy) <= 60:
            if abs(dx) <= 28 and -48 <= dy <= 40:
                return GOLD if math.hypot(dx, dy + 4) <= 14 else (255, 236, 236, 1)
            return WHITE
        return RED

    return pixel


if __name__ == "__main__":
    # The background of a disabled submit button: flat light grey, stretched to the button.
    png("btn01_disable@2x.png", 20, 20, lambda x, y: (239, 239, 239, 1))
    for name, (w, h) in {
        "LaunchImage-700": (320, 480),
        "LaunchImage-700-568h": (320, 568),
        "LaunchImage-800-667h": (375, 667),
        "LaunchImage-800-Portrait-736h": (414, 736),
    }.items():
        png(name + ".png", w, h, launch(w, h))
