#!/usr/bin/env python3
"""Draws the merchant screens' pictures (plain shapes, no outside artwork).

Run from this folder: python3 draw_merchant_images.py
"""
import math

from draw_shell_images import png, segment_distance, in_rounded_rect

CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 1)
GREY = (200, 200, 200, 1)
LIGHT = (236, 236, 236, 1)
RED = (227, 56, 62, 1)
TEXT_GREY = (117, 117, 117, 1)


def shop_glyph(x, y, cx, cy, s, colour):
    """A small shop front: an awning over a box with a door, centred at (cx, cy), size s."""
    u = (x - cx) / s
    v = (y - cy) / s
    if -0.5 <= u <= 0.5 and -0.45 <= v <= -0.2:
        return colour
    if -0.42 <= u <= 0.42 and -0.2 <= v <= 0.45:
        if -0.12 <= u <= 0.12 and 0.1 <= v <= 0.45:
            return None
        return colour
    return None


def round_logo(with_plus):
    def pixel(x, y):
        cx, cy, r = 64, 64, 63
        if math.hypot(x - cx, y - cy) > r:
            return CLEAR
        if with_plus:
            if (abs(x - cx) <= 4 and abs(y - cy) <= 26) or (abs(y - cy) <= 4 and abs(x - cx) <= 26):
                return GREY
            return LIGHT
        glyph = shop_glyph(x, y, cx, cy, 64, GREY)
        return glyph or LIGHT
    return pixel


def ad_placeholder(x, y):
    w, h = 240, 180
    # A framed landscape: sun and hill.
    if math.hypot(x - 80, y - 65) <= 16:
        return GREY
    if y > 140 - 50 * math.exp(-((x - 150) / 45) ** 2):
        return GREY
    return LIGHT


def store_photo(x, y):
    w, h = 750, 500
    t = y / h
    r = int(205 * (1 - t) + 150 * t)
    g = int(80 * (1 - t) + 40 * t)
    b = int(84 * (1 - t) + 50 * t)
    # Soft light spots.
    for cx, cy, rad in ((150, 120, 140), (600, 90, 180), (420, 380, 160)):
        d = math.hypot(x - cx, y - cy)
        if d < rad:
            k = 0.18 * (1 - d / rad)
            r, g, b = int(r + (255 - r) * k), int(g + (255 - g) * k), int(b + (255 - b) * k)
    return (r, g, b, 1)


def edit_icon(x, y):
    # A pencil drawn diagonally, white.
    if segment_distance(x, y, 12, 32, 32, 12) <= 4.2:
        return WHITE
    if segment_distance(x, y, 8, 36, 12, 32) <= 2.2:
        return WHITE
    if 8 <= x <= 36 and 38.5 <= y <= 40.5:
        return WHITE
    return CLEAR


def forward(x, y):
    if segment_distance(x, y, 4, 4, 13, 14) <= 1.6 or segment_distance(x, y, 13, 14, 4, 24) <= 1.6:
        return TEXT_GREY
    return CLEAR


def keyboard_down(x, y):
    colour = (60, 60, 60, 1)
    if in_rounded_rect(x, y, 6, 6, 58, 34, 4) and not in_rounded_rect(x, y, 9, 9, 55, 31, 2):
        return colour
    for row, y0 in enumerate((13, 20)):
        for i in range(6):
            x0 = 13 + i * 7
            if x0 <= x <= x0 + 4 and y0 <= y <= y0 + 4:
                return colour
    if 20 <= x <= 44 and 26 <= y <= 28:
        return colour
    if segment_distance(x, y, 24, 40, 32, 46) <= 1.6 or segment_distance(x, y, 32, 46, 40, 40) <= 1.6:
        return colour
    return CLEAR


if __name__ == "__main__":
    png("ph_store_logo@2x.png", 128, 128, round_logo(False))
    png("ph_storeadd_logo@2x.png", 128, 128, round_logo(False))
    png("ph_storeadd@2x.png", 128, 128, round_logo(True))
    png("ph_store_ad@2x.png", 240, 180, ad_placeholder)
    png("bg_storephoto@2x.png", 750, 500, store_photo)
    png("ic_edit@2x.png", 44, 44, edit_icon)
    png("forward@2x.png", 18, 28, forward)
    png("icon_keyboard@2x.png", 64, 50, keyboard_down)
