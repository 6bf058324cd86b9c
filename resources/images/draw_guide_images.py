#!/usr/bin/env python3
"""Draws the guide's four page pictures and four backgrounds (plain shapes, no outside artwork).

Run from this folder: python3 draw_guide_images.py
"""
import math
import struct
import zlib

from draw_shell_images import write_png

SS = 3  # samples per pixel side for the pictures


# ---- shapes: each answers whether a point (in points) is inside -------------------------------

def circle(cx, cy, r):
    return (cx - r, cy - r, cx + r, cy + r), lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, width):
    inner = (r - width) ** 2
    return (cx - r, cy - r, cx + r, cy + r), lambda x, y: inner <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rrect(x0, y0, x1, y1, radius):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        dx = max(x0 + radius - x, 0, x - (x1 - radius))
        dy = max(y0 + radius - y, 0, y - (y1 - radius))
        return dx * dx + dy * dy <= radius * radius
    return (x0, y0, x1, y1), inside


def segment(ax, ay, bx, by, width):
    half = width / 2.0
    length2 = (bx - ax) ** 2 + (by - ay) ** 2

    def inside(x, y):
        t = ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / length2
        t = max(0.0, min(1.0, t))
        px, py = ax + t * (bx - ax), ay + t * (by - ay)
        return (x - px) ** 2 + (y - py) ** 2 <= half * half
    return (min(ax, bx) - half, min(ay, by) - half, max(ax, bx) + half, max(ay, by) + half), inside


def triangle(p, q, r):
    def side(a, b, x, y):
        return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])

    def inside(x, y):
        d1, d2, d3 = side(p, q, x, y), side(q, r, x, y), side(r, p, x, y)
        neg = d1 < 0 or d2 < 0 or d3 < 0
        pos = d1 > 0 or d2 > 0 or d3 > 0
        return not (neg and pos)
    xs, ys = [p[0], q[0], r[0]], [p[1], q[1], r[1]]
    return (min(xs), min(ys), max(xs), max(ys)), inside


WHITE = (255, 255, 255)
GOLD = (255, 200, 60)
DEEP_GOLD = (236, 160, 30)
RED = (227, 56, 62)


def picture(path, size, layers, scale=2):
    """layers: (colour, alpha, shape) painted in order over transparency."""
    px = size * scale
    rows = []
    for py in range(px):
        row = bytearray()
        for pxx in range(px):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = (pxx + (sx + 0.5) / SS) / scale
                    y = (py + (sy + 0.5) / SS) / scale
                    r = g = b = a = 0.0
                    for colour, alpha, (box, inside) in layers:
                        if x < box[0] or x > box[2] or y < box[1] or y > box[3]:
                            continue
                        if not inside(x, y):
                            continue
                        # source over destination
                        out_a = alpha + a * (1 - alpha)
                        if out_a > 0:
                            r = (colour[0] * alpha + r * a * (1 - alpha)) / out_a
                            g = (colour[1] * alpha + g * a * (1 - alpha)) / out_a
                            b = (colour[2] * alpha + b * a * (1 - alpha)) / out_a
                        a = out_a
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SS * SS
            alpha = acc[3] / n
            if acc[3] > 0:
                rgb = [int(round(acc[i] / acc[3])) for i in range(3)]
            else:
                rgb = [0, 0, 0]
            row.extend(bytes(rgb + [int(round(alpha * 255))]))
        rows.append(row)
    write_png(path, px, px, rows)


def coin(cx, cy, r):
    return [
        (DEEP_GOLD, 1.0, circle(cx, cy, r)),
        (GOLD, 1.0, circle(cx, cy, r * 0.82)),
        (DEEP_GOLD, 1.0, ring(cx, cy, r * 0.52, r * 0.14)),
    ]


def halo(size):
    c = size / 2
    return [(WHITE, 0.12, circle(c, c, c)), (WHITE, 0.16, circle(c, c, c * 0.78))]


def page1(size):
    # A question card with four answers, and a coin earned.
    c = size / 2
    layers = halo(size)
    layers += [(WHITE, 1.0, rrect(62, 58, 207, 196, 12))]
    layers += [(RED, 1.0, rrect(78, 74, 191, 92, 5))]
    for i in range(4):
        y = 104 + i * 22
        layers += [(RED, 0.18, rrect(78, y, 191, y + 15, 5)), (RED, 1.0, circle(87, y + 7.5, 4))]
    layers += [(RED, 1.0, segment(170, 133, 175, 138, 3)), (RED, 1.0, segment(175, 138, 184, 127, 3))]
    layers += coin(196, 190, 30)
    return layers


def page2(size):
    # Rising bars of a ranking with a star on the top one.
    layers = halo(size)
    layers += [(WHITE, 0.35, rrect(58, 206, 211, 210, 2))]
    heights = [52, 84, 120]
    for i, h in enumerate(heights):
        x = 72 + i * 44
        layers += [(WHITE, 1.0, rrect(x, 204 - h, x + 32, 204, 6))]
    star = []
    cx, cy, outer, inner = 176, 62, 22, 9
    points = []
    for k in range(10):
        ang = -math.pi / 2 + k * math.pi / 5
        rad = outer if k % 2 == 0 else inner
        points.append((cx + rad * math.cos(ang), cy + rad * math.sin(ang)))
    for k in range(10):
        star.append((GOLD, 1.0, triangle((cx, cy), points[k], points[(k + 1) % 10])))
    layers += star
    layers += [(WHITE, 1.0, segment(88, 150, 132, 118, 5)), (WHITE, 1.0, segment(132, 118, 176, 96, 5))]
    return layers


def page3(size):
    # A bill with its total, and coins taken off it.
    layers = halo(size)
    layers += [(WHITE, 1.0, rrect(70, 52, 180, 210, 10))]
    for i in range(4):
        y = 78 + i * 20
        layers += [(RED, 0.22, rrect(86, y, 164 - (i % 2) * 24, y + 8, 4))]
    layers += [(RED, 1.0, rrect(86, 170, 164, 188, 6))]
    for i in range(3):
        layers += coin(190, 196 - i * 16, 24)
    return layers


def page4(size):
    # A clock running out beside an "O" coin.
    layers = halo(size)
    layers += [(WHITE, 1.0, circle(112, 122, 62)), (RED, 1.0, ring(112, 122, 62, 8))]
    layers += [(RED, 1.0, segment(112, 122, 112, 84, 7)), (RED, 1.0, segment(112, 122, 140, 136, 7))]
    layers += [(RED, 1.0, circle(112, 122, 7))]
    layers += [(WHITE, 1.0, rrect(100, 46, 124, 58, 4))]
    layers += coin(188, 186, 36)
    layers += [(WHITE, 1.0, ring(188, 186, 14, 5))]
    return layers


def background(path, top, bottom, width=375, height=667):
    rows = []
    for y in range(height):
        t = y / (height - 1)
        rgb = bytes(int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(3))
        rows.append(bytearray(rgb * width))
    # Opaque: stored without alpha, so that the app knows before decoding that it hides what is below.
    write_png(path, width, height, rows, alpha=False)


if __name__ == "__main__":
    size = 269
    for index, make in enumerate([page1, page2, page3, page4], start=1):
        picture("main%02d@2x.png" % index, size, make(size))
    background("guide_bg01.png", (238, 72, 76), (250, 140, 96))
    background("guide_bg02.png", (246, 130, 52), (252, 196, 84))
    background("guide_bg03.png", (28, 164, 156), (92, 206, 160))
    background("guide_bg04.png", (86, 92, 214), (162, 104, 220))
