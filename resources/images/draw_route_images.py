#!/usr/bin/env python3
"""Draws the route screen's markers, step icons and list handle (plain shapes, no outside artwork),
and the two marker pictures of the route bundle.

Run from this folder: python3 draw_route_images.py
"""
import math

from draw_shell_images import CLEAR, WHITE, in_rounded_rect, png, segment_distance

RED = (227, 56, 62, 1)
GREEN = (40, 170, 90, 1)
BLUE = (40, 120, 230, 1)
DARK = (70, 70, 70, 1)
LIGHT = (200, 200, 200, 1)
GREY = (170, 170, 170, 1)

W = 3.0  # stroke half-width of the step icons, in pixels at 2x


def arrow_head(x, y, tx, ty, angle, size=9):
    """Whether (x, y) lies in an arrow head with its tip at (tx, ty) pointing at `angle` (radians,
    0 up, clockwise)."""
    back = angle + math.pi
    for side in (-0.55, 0.55):
        bx = tx + size * math.sin(back + side)
        by = ty - size * math.cos(back + side)
        if segment_distance(x, y, tx, ty, bx, by) <= W:
            return True
    return False


def bent_arrow(degrees):
    """A stem up from the bottom to the middle, then a branch towards `degrees` (0 up, clockwise)."""
    a = math.radians(degrees)

    def pixel(x, y):
        c = 24
        tx, ty = c + 17 * math.sin(a), c - 17 * math.cos(a)
        if segment_distance(x, y, c, 44, c, c) <= W or segment_distance(x, y, c, c, tx, ty) <= W or \
           arrow_head(x, y, tx, ty, a):
            return DARK
        return CLEAR
    return pixel


def u_turn(x, y):
    if segment_distance(x, y, 31, 44, 31, 20) <= W:
        return DARK
    # The arc over the top, from the right stem to the left one.
    d = math.hypot(x - 24, y - 20)
    if y <= 20 and abs(d - 7) <= W:
        return DARK
    if segment_distance(x, y, 17, 20, 17, 32) <= W or arrow_head(x, y, 17, 34, math.pi):
        return DARK
    return CLEAR


def fork(chosen):
    ends = {"left": (10, 8), "m": (24, 5), "right": (38, 8)}
    shown = ["left", "right"] if chosen != "m" else ["left", "m", "right"]

    def pixel(x, y):
        colour = CLEAR
        for name in shown:
            ex, ey = ends[name]
            if segment_distance(x, y, 24, 26, ex, ey) <= W:
                if name == chosen:
                    return DARK
                colour = LIGHT
        if segment_distance(x, y, 24, 44, 24, 26) <= W:
            return DARK
        return colour
    return pixel


def start_ring(x, y):
    d = math.hypot(x - 24, y - 24)
    if d <= 7:
        return RED
    if abs(d - 13) <= 2.5:
        return RED
    return CLEAR


def bus(x, y):
    if in_rounded_rect(x, y, 10, 6, 38, 38, 5):
        if in_rounded_rect(x, y, 14, 12, 34, 24, 2):
            return WHITE
        if math.hypot(x - 17, y - 31) <= 2.5 or math.hypot(x - 31, y - 31) <= 2.5:
            return WHITE
        return BLUE
    if in_rounded_rect(x, y, 13, 37, 18, 43, 1.5) or in_rounded_rect(x, y, 30, 37, 35, 43, 1.5):
        return BLUE
    return CLEAR


def metro(x, y):
    if math.hypot(x - 24, y - 24) > 18:
        return CLEAR
    m = [(14, 33), (14, 15), (24, 27), (34, 15), (34, 33)]
    for (ax, ay), (bx, by) in zip(m, m[1:]):
        if segment_distance(x, y, ax, ay, bx, by) <= 2.6:
            return WHITE
    return RED


def walkman(x, y):
    if math.hypot(x - 25, y - 9) <= 4.5:
        return GREEN
    lines = [(24, 15, 21, 29), (21, 29, 15, 42), (21, 29, 29, 42), (23, 19, 14, 26), (23, 19, 32, 25)]
    for ax, ay, bx, by in lines:
        if segment_distance(x, y, ax, ay, bx, by) <= 2.8:
            return GREEN
    return CLEAR


def fold(x, y):
    # A flat chevron pointing up, 20 x 20 points.
    if segment_distance(x, y, 8, 26, 20, 16) <= 2.6 or segment_distance(x, y, 20, 16, 32, 26) <= 2.6:
        return GREY
    return CLEAR


def pin(colour):
    # A map pin, 26 x 36 points: a round head with a white dot and a point at the foot.
    def pixel(x, y):
        cx, cy, r = 26, 24, 20
        if math.hypot(x - cx, y - cy) <= 7:
            return WHITE
        if math.hypot(x - cx, y - cy) <= r:
            return colour
        # The point: between the head's tangents and the foot at (26, 70).
        if cy < y <= 70:
            half = r * (70 - y) / (70 - cy) * 0.85
            if abs(x - cx) <= half:
                return colour
        return CLEAR
    return pixel


def new_badge(x, y):
    if in_rounded_rect(x, y, 2, 8, 38, 32, 8):
        if segment_distance(x, y, 13, 26, 13, 14) <= 2 or segment_distance(x, y, 13, 14, 27, 26) <= 2 or \
           segment_distance(x, y, 27, 26, 27, 14) <= 2:
            return WHITE
        return (255, 140, 0, 1)
    return CLEAR


def step_dots(x, y):
    # The dotted line under a step's icon, 4 x 24 points.
    for cy in range(4, 48, 10):
        if math.hypot(x - 4, y - cy) <= 2.2:
            return LIGHT
    return CLEAR


def rail_node(x, y):
    d = math.hypot(x - 8, y - 8)
    if d <= 4:
        return WHITE
    if d <= 7:
        return BLUE
    return CLEAR


def direction(x, y):
    # A blue disc with a white arrow pointing north; the screen turns it to the step's heading.
    d = math.hypot(x - 11, y - 11)
    if d > 10:
        return CLEAR
    if segment_distance(x, y, 11, 17, 11, 5) <= 1.5 or segment_distance(x, y, 11, 5, 7, 9) <= 1.5 or \
       segment_distance(x, y, 11, 5, 15, 9) <= 1.5:
        return WHITE
    return BLUE


if __name__ == "__main__":
    for name, degrees in [("map0", 0), ("map60", 60), ("map90", 90), ("map120", 120), ("map210", 210),
                          ("map270", 270), ("map300", 300)]:
        png(name + "@2x.png", 48, 48, bent_arrow(degrees))
    png("mapturn@2x.png", 48, 48, u_turn)
    png("fork_left@2x.png", 48, 48, fork("left"))
    png("fork_right@2x.png", 48, 48, fork("right"))
    png("fork_m@2x.png", 48, 48, fork("m"))
    png("ic_start@2x.png", 48, 48, start_ring)
    png("ic_bus@2x.png", 48, 48, bus)
    png("map_metro01@2x.png", 48, 48, metro)
    png("ic_walkman@2x.png", 48, 48, walkman)
    png("ic_fold@2x.png", 40, 40, fold)
    png("ic_local_start@2x.png", 52, 72, pin(GREEN))
    png("ic_local_end@2x.png", 52, 72, pin(RED))
    png("ic_new@2x.png", 40, 40, new_badge)
    png("ic_step_dots@2x.png", 8, 48, step_dots)
    png("../cn.com.orvalo.route.bundle/images/icon_nav_rail.png", 16, 16, rail_node)
    png("../cn.com.orvalo.route.bundle/images/icon_direction.png", 22, 22, direction)
