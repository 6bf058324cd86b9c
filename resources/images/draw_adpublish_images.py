#!/usr/bin/env python3
"""Draws the ad publishing screens' images (plain shapes, no outside artwork).

Run from this folder: python3 draw_adpublish_images.py
"""
import math

from draw_shell_images import CLEAR, WHITE, in_rounded_rect, png, segment_distance

RED = (227, 56, 62, 1)
GREY = (205, 205, 210, 1)
LIGHT = (240, 240, 244, 1)
DARK = (120, 120, 128, 1)
PICTURE = (250, 214, 120, 1)


def button(colour):
    # The next-step button's background at its size on a 375-point screen, 339 x 50 points at 2x.
    def pixel(x, y):
        return colour if in_rounded_rect(x, y, 0, 0, 678, 100, 10) else CLEAR
    return pixel


def check(selected):
    # A round check box, 22 x 22 points at 2x: a red disc with a white tick, or a grey ring.
    c, r = 22, 18

    def pixel(x, y):
        d = math.hypot(x - c, y - c)
        if selected:
            if d > r:
                return CLEAR
            if segment_distance(x, y, 12, 23, 19, 30) <= 2.4 or segment_distance(x, y, 19, 30, 32, 15) <= 2.4:
                return WHITE
            return RED
        return GREY if r - 2.5 <= d <= r else CLEAR
    return pixel


def add_picture(x, y):
    # A dashed-looking frame with a plus, 60 x 60 points at 2x.
    if not in_rounded_rect(x, y, 4, 4, 116, 116, 12):
        return CLEAR
    if not in_rounded_rect(x, y, 8, 8, 112, 112, 9):
        return GREY
    if (abs(x - 60) <= 3 and 36 <= y <= 84) or (abs(y - 60) <= 3 and 36 <= x <= 84):
        return GREY
    return CLEAR


def wireframe(big_picture):
    # A phone showing an ad laid out by the template, 96 x 126 points at 2x.
    def pixel(x, y):
        if not in_rounded_rect(x, y, 2, 2, 190, 250, 18):
            return CLEAR
        if not in_rounded_rect(x, y, 8, 8, 184, 244, 13):
            return DARK
        if y < 34:
            return RED
        if big_picture:
            if 44 <= y <= 60 and 18 <= x <= 120:
                return DARK
            if 68 <= y <= 76 and 18 <= x <= 150:
                return GREY
            if 86 <= y <= 236 and 14 <= x <= 178:
                return PICTURE
            return WHITE
        if 42 <= y <= 124 and 14 <= x <= 178:
            return PICTURE
        if 134 <= y <= 148 and 18 <= x <= 130:
            return DARK
        for top in (160, 176, 192, 208):
            if top <= y <= top + 7 and 18 <= x <= (174 if top < 208 else 110):
                return GREY
        return WHITE
    return pixel


if __name__ == "__main__":
    png("nextstep_nor@2x.png", 678, 100, button(RED))
    png("nextstep_disable@2x.png", 678, 100, button(GREY))
    png("ic_adedit_check_nor@2x.png", 44, 44, check(False))
    png("ic_adedit_check_sel@2x.png", 44, 44, check(True))
    png("ic_adedit_addpic@2x.png", 120, 120, add_picture)
    png("Wireframe_01@2x.png", 192, 252, wireframe(False))
    png("Wireframe_02@2x.png", 192, 252, wireframe(True))
