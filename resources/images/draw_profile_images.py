#!/usr/bin/env python3
"""Draws the profile screens' images (plain shapes, no outside artwork).

Run from this folder: python3 draw_profile_images.py
"""
import math

from draw_shell_images import CLEAR, WHITE, png, segment_distance

RED = (227, 56, 62, 1)
PINK = (227, 113, 117, 1)
GREY = (204, 204, 204, 1)
LIGHT = (236, 236, 236, 1)
BLUE = (76, 146, 205, 1)


def person(cx, cy, unit, colour, background, hair=None):
    """A head and shoulders in `colour` on `background` (None: clear)."""

    def pixel(x, y):
        dx, dy = (x - cx) / unit, (y - cy) / unit
        if hair and math.hypot(dx, dy + 12) <= 17 and dy < -12:
            return hair
        if math.hypot(dx, dy + 8) <= 14:
            return colour
        if dy >= 10 and math.hypot(dx / 1.4, dy - 32) <= 22:
            return colour
        return background if background else CLEAR

    return pixel


def check(size, colour, width):
    def pixel(x, y):
        s = size
        d = min(segment_distance(x, y, 0.15 * s, 0.5 * s, 0.42 * s, 0.75 * s),
                segment_distance(x, y, 0.42 * s, 0.75 * s, 0.85 * s, 0.25 * s))
        return colour if d <= width else CLEAR

    return pixel


if __name__ == "__main__":
    # The avatar placeholder: a grey person on light grey.
    png("ph_photo@2x.png", 140, 140, person(70, 70, 2, GREY, (245, 245, 245, 1)))
    # The wizard's sex pictures: a boy in blue, a girl in pink with long hair.
    png("ic_boy@2x.png", 180, 180, person(90, 80, 2.4, BLUE, None))
    png("ic_girl@2x.png", 180, 180, person(90, 80, 2.4, PINK, None, hair=PINK))
    # Icons shown until an entry's own icon has downloaded.
    png("default_profession@2x.png", 200, 200, person(100, 90, 2.6, GREY, LIGHT))
    png("default_hobby@2x.png", 120, 120,
        lambda x, y: (255, 196, 0, 1) if math.hypot(x - 60, y - 60) <= 30 else LIGHT)
    # The chosen mark over an interest's icon: a translucent red disc with a white check.
    def mask(x, y):
        if math.hypot(x - 60, y - 60) > 60:
            return CLEAR
        if check(120, WHITE, 6)(x, y) != CLEAR:
            return WHITE
        return (227, 56, 62, 0.6)
    png("mask_selected@2x.png", 120, 120, mask)
    # The mark of the chosen row of a list.
    png("list_selected@2x.png", 36, 36, check(36, RED, 2.2))
    # The accordion's arrow, pointing down.
    png("detail_icon@2x.png", 26, 14,
        lambda x, y: GREY if min(segment_distance(x, y, 2, 2, 13, 12), segment_distance(x, y, 13, 12, 24, 2)) <= 1.8 else CLEAR)
    # The pointer above the year picker.
    png("ic_pointing@2x.png", 24, 16,
        lambda x, y: PINK if y <= 16 - abs(x - 12) * 16 / 12 + 0.01 else CLEAR)
