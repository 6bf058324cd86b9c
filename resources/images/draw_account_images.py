#!/usr/bin/env python3
"""Draws the account screens' images (plain shapes, no outside artwork).

Run from this folder: python3 draw_account_images.py
"""
from draw_shell_images import png

if __name__ == "__main__":
    # The background of a disabled submit button: flat light grey, stretched to the button.
    png("btn01_disable@2x.png", 20, 20, lambda x, y: (239, 239, 239, 1))
