#!/usr/bin/env python3
"""Draws the ad detail screen's bar, button, guide and placeholder images, and the demo ads'
pictures (plain shapes, no outside artwork).

Run from this folder: python3 draw_addetail_images.py
"""
import math

import draw_shell_images as shell
from draw_shell_images import CLEAR, WHITE, in_rounded_rect, segment_distance

RED = (227, 56, 62, 1)
GREY = (117, 117, 117, 1)
LIGHT = (204, 204, 204, 1)
DARK = (0, 0, 0, 0.35)


def png(path, width, height, pixel, samples=4):
    shell.png(path, width, height, pixel, samples)


def in_heart(x, y, cx, cy, r):
    # A heart of radius r around (cx, cy), y growing downwards.
    u = (x - cx) / r
    v = -(y - cy) / r + 0.25
    return (u * u + v * v - 1) ** 3 - u * u * v * v * v <= 0


def heart(fill, outline):
    def pixel(x, y):
        inside = in_heart(x, y, 22, 22, 16)
        if fill and inside:
            return RED
        if not fill and inside and not in_heart(x, y, 22, 23, 12.5):
            return outline
        return CLEAR
    return pixel


def coin(pressed):
    def pixel(x, y):
        d = math.hypot(x - 22, y - 22)
        colour = LIGHT if pressed else GREY
        if d <= 18 and (pressed or d >= 15):
            if pressed:
                # a filled coin with the yuan mark cut out
                if yuan(x, y):
                    return WHITE
                return colour
            return colour
        if not pressed and yuan(x, y):
            return colour
        return CLEAR
    return pixel


def yuan(x, y):
    w = 1.8
    return (segment_distance(x, y, 16, 13, 22, 21) <= w or segment_distance(x, y, 28, 13, 22, 21) <= w
            or segment_distance(x, y, 22, 21, 22, 32) <= w or segment_distance(x, y, 16, 23, 28, 23) <= w
            or segment_distance(x, y, 16, 28, 28, 28) <= w)


def share_icon(colour):
    # Three dots joined by two lines, 22 x 22 points at 2x, drawn from (ox, oy).
    def shape(x, y, ox, oy):
        pts = [(ox + 30, oy + 8), (ox + 10, oy + 22), (ox + 30, oy + 36)]
        for px, py in pts:
            if math.hypot(x - px, y - py) <= 5:
                return True
        return segment_distance(x, y, *pts[0], *pts[1]) <= 1.8 or segment_distance(x, y, *pts[1], *pts[2]) <= 1.8
    return shape


def round_button(inner):
    # A dark translucent disc (for bars over a picture) with a white shape in it, 30 x 30 points.
    def pixel(x, y):
        if math.hypot(x - 30, y - 30) > 28:
            return CLEAR
        if inner(x, y):
            return WHITE
        return DARK
    return pixel


def back_shape(x, y):
    return segment_distance(x, y, 34, 18, 24, 30) <= 3 or segment_distance(x, y, 24, 30, 34, 42) <= 3


def share_in_disc(x, y):
    return share_icon(WHITE)(x, y, 10, 8)


def share_plain(x, y):
    return WHITE if share_icon(WHITE)(x, y, 2, 0) else CLEAR


def placeholder(x, y):
    # Light grey with a picture mark in the middle, 375 x 271 points at 1x.
    cx, cy = 187, 135
    if in_rounded_rect(x, y, cx - 40, cy - 30, cx + 40, cy + 30, 6) and not in_rounded_rect(
            x, y, cx - 36, cy - 26, cx + 36, cy + 26, 4):
        return (200, 200, 200, 1)
    if math.hypot(x - (cx - 16), y - (cy - 10)) <= 7:
        return (200, 200, 200, 1)
    if cy + 20 >= y >= cy - 4 + abs(x - (cx + 10)) * 0.9 and abs(x - (cx + 10)) <= 26:
        return (200, 200, 200, 1)
    return (232, 232, 232, 1)


def guide(arrow_end, bubble):
    # A dashed bubble (the screen writes the hint in it) and a white arrow pointing at what to
    # tap, 220 x 110 points at 2x.
    bx0, by0, bx1, by1 = bubble

    def pixel(x, y):
        if in_rounded_rect(x, y, bx0, by0, bx1, by1, 16) and not in_rounded_rect(x, y, bx0 + 3, by0 + 3, bx1 - 3, by1 - 3, 13):
            return WHITE if int((x + y) / 10) % 2 == 0 else CLEAR
        ax, ay = arrow_end
        sx, sy = (bx0 + bx1) / 2, by1 + 4
        if segment_distance(x, y, sx, sy, ax, ay) <= 3:
            return WHITE
        # arrow head
        dx, dy = ax - sx, ay - sy
        n = math.hypot(dx, dy)
        ux, uy = dx / n, dy / n
        for side in (1, -1):
            hx = ax - 18 * ux + side * 10 * uy
            hy = ay - 18 * uy - side * 10 * ux
            if segment_distance(x, y, ax, ay, hx, hy) <= 3:
                return WHITE
        return CLEAR
    return pixel


def gradient(top, bottom, height):
    def colour(y):
        t = min(1.0, max(0.0, y / height))
        return tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (1,)
    return colour


def noodle_picture(x, y):
    # A bowl of noodles with steam on warm orange, 750 x 542.
    bg = gradient((255, 183, 77), (230, 120, 40), 542)(y)
    cx, cy = 375, 300
    if y >= cy and math.hypot((x - cx) / 230, (y - cy) / 170) <= 1:
        return (250, 250, 245, 1) if y < cy + 150 else (220, 220, 210, 1)
    if abs(y - cy) <= 14 and abs(x - cx) <= 230:
        return (120, 70, 30, 1)
    for i in range(3):
        sx = cx - 80 + i * 80
        wave = sx + 14 * math.sin((y - 80) / 22)
        if 90 <= y <= 250 and abs(x - wave) <= 6:
            return (255, 255, 255, 0.8)
    return bg


def chili(x, y, cx, cy, angle):
    c, s = math.cos(angle), math.sin(angle)
    u = (x - cx) * c + (y - cy) * s
    v = -(x - cx) * s + (y - cy) * c
    return (u / 70) ** 2 + (v / 20) ** 2 <= 1


def sichuan_picture(x, y):
    # A long picture: red bands, chillies and three coupons, 750 x 1400.
    bg = gradient((200, 30, 35), (120, 10, 20), 1400)(y)
    for i, (cx, cy, a) in enumerate([(160, 160, 0.5), (560, 220, -0.6), (380, 520, 0.2), (150, 900, -0.3),
                                     (600, 1050, 0.7), (360, 1300, -0.2)]):
        if chili(x, y, cx, cy, a):
            return (255, 70, 40, 1) if i % 2 == 0 else (60, 160, 60, 1)
    for row in range(3):
        top = 640 + row * 120
        if in_rounded_rect(x, y, 90, top, 660, top + 90, 18):
            if abs(x - 470) <= 2 and (int(y) // 8) % 2 == 0:
                return (230, 200, 150, 1)
            if in_rounded_rect(x, y, 130, top + 30, 420, top + 60, 8):
                return (227, 56, 62, 1)
            return (255, 240, 215, 1)
    return bg


def welfare_picture(x, y):
    # A green earth with three arrows going round, 750 x 542.
    bg = gradient((120, 200, 140), (40, 140, 80), 542)(y)
    cx, cy = 375, 271
    d = math.hypot(x - cx, y - cy)
    if d <= 120:
        return (70, 150, 220, 1) if (x - cx) * 0.8 + (y - cy) < 30 else (90, 190, 110, 1)
    if 150 <= d <= 170:
        a = math.atan2(y - cy, x - cx)
        if (a % (2 * math.pi / 3)) < 1.6:
            return WHITE
    return bg


if __name__ == "__main__":
    png("ic_topbar_back_normal@2x.png", 60, 60, round_button(back_shape))
    png("ic_topbar_share@2x.png", 60, 60, round_button(share_in_disc))
    png("ic_topbar_share_nor@2x.png", 44, 44, share_plain)
    png("btn_like_normal@2x.png", 44, 44, heart(False, GREY))
    png("btn_like_pressed@2x.png", 44, 44, heart(True, RED))
    png("btn_makemoney_normal@2x.png", 44, 44, coin(False))
    png("btn_makemoney_pressed@2x.png", 44, 44, coin(True))
    png("ph_addetail.png", 375, 271, placeholder, samples=1)
    png("tips_01@2x.png", 440, 220, guide((120, 212), (20, 8, 420, 130)), samples=2)
    png("tips_02@2x.png", 440, 200, guide((160, 196), (20, 8, 420, 120)), samples=2)
    png("../demo/images/ad-101.png", 750, 542, noodle_picture, samples=1)
    png("../demo/images/ad-102-head.png", 750, 542, lambda x, y: sichuan_picture(x, y + 500), samples=1)
    png("../demo/images/ad-102.png", 750, 1400, sichuan_picture, samples=1)
    png("../demo/images/ad-103.png", 750, 542, welfare_picture, samples=1)
