#!/usr/bin/env python3
"""Draws the store data editor's pictures (plain shapes, no outside artwork).

Run from this folder: python3 draw_storeedit_images.py
"""
import math

from draw_shell_images import png, segment_distance, in_rounded_rect

CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 1)
GREY = (190, 190, 190, 1)
LIGHT = (242, 242, 242, 1)
RED = (227, 56, 62, 1)


def picture_slot(x, y):
    # A light square with a grey border and a plus: an empty picture slot.
    if not in_rounded_rect(x, y, 1, 1, 113, 113, 12):
        return CLEAR
    if not in_rounded_rect(x, y, 4, 4, 110, 110, 10):
        return GREY
    if (abs(x - 57) <= 3 and abs(y - 57) <= 22) or (abs(y - 57) <= 3 and abs(x - 57) <= 22):
        return GREY
    return LIGHT


def delete_button(x, y):
    if math.hypot(x - 20, y - 20) > 19:
        return CLEAR
    if segment_distance(x, y, 13, 13, 27, 27) <= 2.4 or segment_distance(x, y, 27, 13, 13, 27) <= 2.4:
        return WHITE
    return RED


def centre_pin(x, y):
    # A red drop: a circle over a point, with a white dot; the point is at the bottom middle.
    if math.hypot(x - 24, y - 22) <= 7:
        return WHITE
    if math.hypot(x - 24, y - 22) <= 20:
        return RED
    if 30 <= y <= 70 and abs(x - 24) <= (70 - y) * 0.45:
        return RED
    return CLEAR


def map_button(x, y):
    # A small pin for the map row.
    if math.hypot(x - 22, y - 16) <= 5:
        return WHITE
    if math.hypot(x - 22, y - 16) <= 12:
        return RED
    if 20 <= y <= 40 and abs(x - 22) <= (40 - y) * 0.5:
        return RED
    return CLEAR


if __name__ == "__main__":
    png("ph_store@2x.png", 114, 114, picture_slot)
    png("btn_delet_nor@2x.png", 40, 40, delete_button)
    png("location_01@2x.png", 48, 72, centre_pin)
    png("ic_location@2x.png", 44, 44, map_button)
