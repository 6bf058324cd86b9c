#!/usr/bin/env python3
"""Draws the payment screens' pictures (plain shapes, no outside artwork).

Run from this folder: python3 draw_payment_images.py
"""
import math

from draw_shell_images import png, segment_distance

CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 1)


def help_icon(x, y):
    # A white ring with a question mark, 22 x 22 points at 2x, for the red bar.
    c = 22
    d = math.hypot(x - c, y - c)
    if 17 <= d <= 20:
        return WHITE
    # The hook: an arc over the top, then a short stem down to the middle.
    a = math.atan2(y - 17, x - c)
    r = math.hypot(x - c, y - 17)
    if 4.2 <= r <= 7.8 and a <= 0.6:
        return WHITE
    if segment_distance(x, y, c + 4, 21, c, 25) <= 1.8 or segment_distance(x, y, c, 25, c, 28) <= 1.8:
        return WHITE
    if math.hypot(x - c, y - 32.5) <= 2.2:
        return WHITE
    return CLEAR


def shop_logo(x, y):
    # A grey tile with a white awning and door, 60 x 60 points at 2x: the shop picture's stand-in.
    if not (0 <= x <= 120 and 0 <= y <= 120):
        return CLEAR
    grey = (214, 214, 214, 1)
    if 28 <= x <= 92 and 36 <= y <= 50:
        stripe = int((x - 28) // 8) % 2
        return WHITE if stripe == 0 else (236, 236, 236, 1)
    if 34 <= x <= 86 and 50 <= y <= 88:
        if 52 <= x <= 68 and 64 <= y <= 88:
            return grey
        return WHITE
    return grey


png("ic_help@2x.png", 44, 44, help_icon)
png("pic_logo@2x.png", 120, 120, shop_logo)
