#!/usr/bin/env python3
"""Draws the main tab bar's icons, grey for a tab at rest and red for the selected one (plain
shapes, no outside artwork).

Run from this folder: python3 draw_tab_images.py
"""
from draw_guide_images import circle, picture, ring, rrect, segment, triangle

GREY = (145, 145, 145)
RED = (227, 56, 62)


def home(c):
    return [(c, 1.0, triangle((12.5, 3), (2.5, 12), (22.5, 12))),
            (c, 1.0, rrect(5.5, 11, 19.5, 22, 1.5)),
            ((255, 255, 255), 1.0, rrect(10.5, 15, 14.5, 22, 1))]


def store(c):
    return [(c, 1.0, ring(12.5, 8.5, 4.5, 1.8)),
            (c, 1.0, rrect(4, 8.5, 21, 22, 2.5))]


def wallet(c):
    return [(c, 1.0, rrect(3, 5, 22, 21, 3)),
            ((255, 255, 255), 1.0, rrect(14, 10.5, 23, 15.5, 2)),
            (c, 1.0, circle(17.5, 13, 1.6))]


def mine(c):
    return [(c, 1.0, circle(12.5, 8, 4.8)),
            (c, 1.0, rrect(4, 14.5, 21, 26, 7))]


if __name__ == "__main__":
    for name, shape in [("home", home), ("store", store), ("wallet", wallet), ("my", mine)]:
        picture("ic_%s_nor@2x.png" % name, 25, shape(GREY))
        picture("ic_%s_pressed@2x.png" % name, 25, shape(RED))
