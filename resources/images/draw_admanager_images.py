#!/usr/bin/env python3
"""Draws the ad analysis screens' images (plain shapes, no outside artwork).

Run from this folder: python3 draw_admanager_images.py
"""
import math

from draw_shell_images import CLEAR, WHITE, in_rounded_rect, png

ORANGE = (255, 140, 40, 1)
AVATAR_BG = (226, 226, 230, 1)
AVATAR_FG = (170, 170, 178, 1)


def privilege_mark(x, y):
    # A ribbon with a white "%" sign, 22 x 22 points at 2x: the ad carries a shop privilege.
    if not in_rounded_rect(x, y, 0, 0, 44, 44, 8):
        return CLEAR
    if math.hypot(x - 15, y - 15) < 5 or math.hypot(x - 29, y - 29) < 5:
        return WHITE
    if abs((x - 8) - (36 - y)) < 3 and 8 <= x <= 36:
        return WHITE
    return ORANGE


def default_person(x, y):
    # A round grey avatar with a head and shoulders, 50 x 50 points at 2x.
    c = 50
    if math.hypot(x - c, y - c) > 50:
        return CLEAR
    if math.hypot(x - c, y - 38) < 18:
        return AVATAR_FG
    if y > 62 and math.hypot(x - c, y - 100) < 36:
        return AVATAR_FG
    return AVATAR_BG


if __name__ == "__main__":
    png("tag_privilege@2x.png", 44, 44, privilege_mark)
    png("default_person_interest@2x.png", 100, 100, default_person)
