#!/usr/bin/env python3
"""Draws the interface pictures of the skinned controls.

Standard library only; run it from anywhere, it writes beside itself.
The pictures are plain shapes in the dark scheme, sized as the controls
expect them (the slider's channel 140 x 25 and thumb 28 x 35, the busy
animation 126 x 22, and so on).
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

ORANGE = (0xEF, 0x9C, 0x00, 255)
TEXT = (0xD5, 0xD5, 0xD5, 255)
FRAME = (0x1E, 0x1E, 0x1E, 255)
CLEAR = (0, 0, 0, 0)


class Canvas:
    def __init__(self, w, h, fill=CLEAR):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = list(c)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        self.rect(x0, y0, x1, y0 + 1, c)
        self.rect(x0, y1 - 1, x1, y1, c)
        self.rect(x0, y0, x0 + 1, y1, c)
        self.rect(x1 - 1, y0, x1, y1, c)

    def vgradient(self, x0, y0, x1, y1, top, bottom):
        n = max(1, y1 - y0)
        for i in range(n):
            c = tuple(int(top[k] + (bottom[k] - top[k]) * i / n) for k in range(3)) + (255,)
            self.rect(x0, y0 + i, x1, y0 + i + 1, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = round(x0 + (x1 - x0) * i / steps)
            y = round(y0 + (y1 - y0) * i / steps)
            self.rect(x - width // 2, y - width // 2, x - width // 2 + width, y - width // 2 + width, c)

    def png(self, name):
        raw = b"".join(b"\x00" + bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in p)
                       for y in range(self.h))

        def chunk(tag, data):
            body = tag + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


def background():
    # A faint diagonal weave on the panel grey, so large panels do not look flat.
    c = Canvas(64, 64)
    for y in range(64):
        for x in range(64):
            v = 0x2E + (1 if (x + y) % 4 == 0 else 0) - (1 if (x - y) % 8 == 0 else 0)
            c.set(x, y, (v, v, v, 255))
    c.png("dialog_background.png")


def button_face():
    c = Canvas(80, 32)
    c.vgradient(1, 1, 79, 16, (0x4A, 0x4A, 0x4A), (0x34, 0x34, 0x34))
    c.vgradient(1, 16, 79, 31, (0x2A, 0x2A, 0x2A), (0x1C, 0x1C, 0x1C))
    c.frame(0, 0, 80, 32, FRAME)
    c.png("button_face.png")


def tab(name, accent):
    c = Canvas(189, 30)
    c.vgradient(0, 0, 189, 30, (0x30, 0x30, 0x30), (0x1A, 0x1A, 0x1A))
    c.frame(0, 0, 189, 30, FRAME)
    if accent:
        c.rect(1, 26, 188, 29, ORANGE)
    c.png(name)


def choice(name, chosen):
    # A row button with a check box at its left end.
    c = Canvas(189, 30)
    c.rect(0, 0, 189, 30, (0x10, 0x10, 0x10, 255))
    c.frame(0, 0, 189, 30, FRAME)
    c.rect(8, 8, 22, 22, (0x2E, 0x2E, 0x2E, 255))
    c.frame(8, 8, 22, 22, TEXT)
    if chosen:
        c.line(11, 15, 14, 18, ORANGE, 2)
        c.line(14, 18, 19, 11, ORANGE, 2)
    c.png(name)


def toggle(name, w, h, checked, filled):
    # The screen panel's radio buttons: a dark face; checked, either an orange
    # frame (captions stay orange) or an orange face (captions turn dark).
    c = Canvas(w, h)
    if checked and filled:
        c.vgradient(1, 1, w - 1, h - 1, (0xF5, 0xB0, 0x30), (0xD8, 0x88, 0x00))
    else:
        c.vgradient(1, 1, w - 1, h // 2, (0x40, 0x40, 0x40), (0x30, 0x30, 0x30))
        c.vgradient(1, h // 2, w - 1, h - 1, (0x26, 0x26, 0x26), (0x18, 0x18, 0x18))
    c.frame(0, 0, w, h, ORANGE if checked else FRAME)
    if checked and not filled:
        c.frame(1, 1, w - 1, h - 1, ORANGE)
    c.png(name)


def check_picture(name, checked):
    # The login dialog's "No Input Password Next Time" check box.
    c = Canvas(16, 16)
    c.rect(0, 0, 16, 16, (0x10, 0x10, 0x10, 255))
    c.frame(0, 0, 16, 16, TEXT)
    if checked:
        c.line(3, 8, 6, 11, ORANGE, 2)
        c.line(6, 11, 12, 4, ORANGE, 2)
    c.png(name)


def lock(name, closed):
    c = Canvas(36, 36)
    c.rect(9, 16, 27, 31, TEXT)
    c.rect(16, 21, 20, 26, (0x2E, 0x2E, 0x2E, 255))
    shackle_right = 24 if closed else 32
    c.rect(12, 6, 14, 16, TEXT)
    c.rect(12, 6, shackle_right, 8, TEXT)
    c.rect(shackle_right - 2, 6, shackle_right, 16 if closed else 11, TEXT)
    c.png(name)


def close_button():
    c = Canvas(24, 24)
    c.line(7, 7, 16, 16, TEXT, 2)
    c.line(16, 7, 7, 16, TEXT, 2)
    c.png("close_button.png")


def slider_channel():
    c = Canvas(140, 25)
    c.rect(14, 10, 126, 15, (0x10, 0x10, 0x10, 255))
    c.frame(13, 9, 127, 16, FRAME)
    c.rect(14, 12, 126, 13, (0x50, 0x50, 0x50, 255))
    c.png("slider_channel.png")


def slider_thumb():
    # The top three rows are cut off by the slider's layout, so the knob starts below them.
    c = Canvas(28, 35)
    c.vgradient(6, 4, 22, 30, (0x6A, 0x6A, 0x6A), (0x2A, 0x2A, 0x2A))
    c.frame(6, 4, 22, 30, FRAME)
    c.rect(13, 8, 15, 26, ORANGE)
    c.png("slider_thumb.png")


def gif_busy():
    """Eight frames of a block running along a row of dim blocks, 100 ms each.

    Encoded without compression: a clear code before every pixel keeps the
    code width fixed, which any GIF decoder reads.
    """
    w, h, frames = 126, 22, 8
    palette = [(0x2E, 0x2E, 0x2E), (0x55, 0x55, 0x55), (0xEF, 0x9C, 0x00), (0xD5, 0xD5, 0xD5)]
    min_code = 2
    clear, end = 1 << min_code, (1 << min_code) + 1
    width_bits = min_code + 1

    def encode(pixels):
        bits, nbits, out = 0, 0, bytearray()
        codes = []
        for p in pixels:
            codes += [clear, p]
        codes.append(end)
        for code in codes:
            bits |= code << nbits
            nbits += width_bits
            while nbits >= 8:
                out.append(bits & 0xFF)
                bits >>= 8
                nbits -= 8
        if nbits:
            out.append(bits & 0xFF)
        blocks = bytearray()
        for i in range(0, len(out), 255):
            part = out[i:i + 255]
            blocks += bytes([len(part)]) + part
        return bytes([min_code]) + bytes(blocks) + b"\x00"

    data = bytearray(b"GIF89a" + struct.pack("<HHBBB", w, h, 0x81, 0, 0))
    for r, g, b in palette:
        data += bytes([r, g, b])
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for f in range(frames):
        pixels = []
        for y in range(h):
            for x in range(w):
                block = x // 16
                inside = 4 <= y < 18 and x % 16 >= 3 and x % 16 < 13 and block < frames
                pixels.append((2 if block == f else 1) if inside else 0)
        data += b"\x21\xF9\x04\x00" + struct.pack("<H", 10) + b"\x00\x00"
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, w, h, 0)
        data += encode(pixels)
    data += b"\x3B"
    with open(os.path.join(HERE, "busy.gif"), "wb") as f:
        f.write(data)


def thermometer(name, colour):
    # The status area's temperature picture: a thermometer, filled green or red.
    c = Canvas(16, 24)
    c.frame(5, 1, 11, 17, TEXT)
    c.rect(6, 8, 10, 17, colour)
    c.rect(3, 15, 13, 23, TEXT)
    c.rect(4, 16, 12, 22, colour)
    c.png(name)


def connection_panel():
    # The connection panel's picture, 800 x 300: the processor in the middle,
    # a network link to its left and a serial link to its right.
    c = Canvas(800, 300)
    c.vgradient(0, 0, 800, 300, (0x26, 0x26, 0x26), (0x14, 0x14, 0x14))
    c.rect(300, 90, 500, 210, (0x10, 0x10, 0x10, 255))
    c.frame(300, 90, 500, 210, TEXT)
    for i in range(6):
        c.rect(320 + i * 28, 120, 340 + i * 28, 135, (0x3A, 0x3A, 0x3A, 255))
    c.rect(320, 175, 480, 180, ORANGE)
    # network: a small switch with four ports
    c.rect(80, 125, 200, 175, (0x10, 0x10, 0x10, 255))
    c.frame(80, 125, 200, 175, TEXT)
    for i in range(4):
        c.frame(92 + i * 26, 140, 110 + i * 26, 158, TEXT)
    c.line(200, 150, 300, 150, ORANGE, 3)
    # serial: a nine-pin plug
    c.rect(620, 125, 720, 175, (0x10, 0x10, 0x10, 255))
    c.frame(620, 125, 720, 175, TEXT)
    for i in range(5):
        c.rect(636 + i * 16, 138, 642 + i * 16, 144, TEXT)
    for i in range(4):
        c.rect(644 + i * 16, 156, 650 + i * 16, 162, TEXT)
    c.line(500, 150, 620, 150, ORANGE, 3)
    c.png("connection_panel.png")


# The split patterns of a screen, 64 x 64, by file: (columns, rows).
SPLIT_PATTERNS = [
    ("1.png", 1, 1), ("2_1.png", 1, 2), ("2_0.png", 2, 1), ("4_2.png", 2, 2),
    ("4_0.png", 1, 4), ("4_1.png", 4, 1), ("3_0.png", 1, 3), ("3_1.png", 3, 1),
    ("6_0.png", 1, 6), ("6_1.png", 6, 1), ("6_2.png", 2, 3), ("6_3.png", 3, 2),
    ("9_2.png", 3, 3), ("16_2.png", 4, 4),
]


def split_pattern(name, columns, rows):
    # The screen framed in the text colour, its areas as dark tiles split by
    # orange lines.
    c = Canvas(64, 64, (0x10, 0x10, 0x10, 255))
    c.frame(0, 0, 64, 64, TEXT)
    inner = 60
    for col in range(columns):
        for row in range(rows):
            x0 = 2 + col * inner // columns
            x1 = 2 + (col + 1) * inner // columns
            y0 = 2 + row * inner // rows
            y1 = 2 + (row + 1) * inner // rows
            c.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, (0x3A, 0x3A, 0x3A, 255))
    for col in range(1, columns):
        x = 2 + col * inner // columns
        c.rect(x - 1, 2, x + 1, 62, ORANGE)
    for row in range(1, rows):
        y = 2 + row * inner // rows
        c.rect(2, y - 1, 62, y + 1, ORANGE)
    c.png(os.path.join("MPIP", name))


def input_icon(name, kind):
    # The input list's small pictures of what an input can adjust, 24 x 24.
    c = Canvas(24, 24)
    if kind == "brightness":
        c.rect(9, 9, 15, 15, ORANGE)
        for x0, y0, x1, y1 in [(12, 1, 12, 6), (12, 18, 12, 23), (1, 12, 6, 12), (18, 12, 23, 12),
                               (4, 4, 7, 7), (17, 17, 20, 20), (4, 20, 7, 17), (17, 7, 20, 4)]:
            c.line(x0, y0, x1, y1, TEXT)
    elif kind == "contrast":
        c.frame(2, 2, 22, 22, TEXT)
        c.rect(3, 3, 12, 21, TEXT)
        c.rect(12, 3, 21, 21, (0x10, 0x10, 0x10, 255))
    elif kind == "crop":
        c.line(6, 1, 6, 18, TEXT, 2)
        c.line(6, 18, 23, 18, TEXT, 2)
        c.line(1, 6, 18, 6, ORANGE, 2)
        c.line(18, 6, 18, 23, ORANGE, 2)
    else:
        c.rect(0, 4, 24, 20, (0x10, 0x10, 0x10, 255))
        c.frame(0, 4, 24, 20, ORANGE)
        # three small letters' worth of bars: the picture names its kind
        bars = {"auto": [(3, 8, 7, 16), (10, 8, 14, 16), (17, 8, 21, 16)],
                "edid": [(3, 8, 5, 16), (8, 8, 10, 16), (13, 8, 15, 16), (18, 8, 20, 16)]}[kind]
        for x0, y0, x1, y1 in bars:
            c.rect(x0, y0, x1, y1, TEXT)
    c.png(name)


def cell_frame():
    # The corner mark of an input cell: a small screen.
    c = Canvas(14, 12)
    c.frame(0, 0, 14, 10, TEXT)
    c.rect(5, 10, 9, 12, TEXT)
    c.png("frame.png")


def reference():
    # The input list's key to its cells, right of the grid.
    c = Canvas(220, 120, (0x1A, 0x1A, 0x1A, 255))
    c.frame(0, 0, 220, 120, FRAME)
    c.frame(10, 10, 110, 50, (0xC9, 0xC9, 0xC9, 255))
    c.rect(14, 14, 60, 18, (0x00, 0xFF, 0x00, 255))
    c.rect(64, 14, 100, 18, ORANGE)
    c.rect(64, 26, 100, 30, (0x00, 0xFF, 0x00, 255))
    c.frame(120, 10, 210, 50, (0xC9, 0xC9, 0xC9, 255))
    c.rect(124, 14, 170, 18, (0xFF, 0x00, 0x00, 255))
    for i, colour in enumerate([TEXT, TEXT, TEXT, ORANGE]):
        c.rect(14 + 24 * i, 70, 32 + 24 * i, 88, colour)
    c.png("Reference.png")


def pan_arrow(name, direction):
    # The DP pan steps: an arrow on a button face, 32 x 32.
    c = Canvas(32, 32)
    c.vgradient(1, 1, 31, 16, (0x4A, 0x4A, 0x4A), (0x34, 0x34, 0x34))
    c.vgradient(1, 16, 31, 31, (0x2A, 0x2A, 0x2A), (0x1C, 0x1C, 0x1C))
    c.frame(0, 0, 32, 32, FRAME)
    for i in range(8):
        if direction == "left":
            c.rect(10 + i, 16 - i, 11 + i, 17 + i, ORANGE)
        elif direction == "right":
            c.rect(21 - i, 16 - i, 22 - i, 17 + i, ORANGE)
        elif direction == "up":
            c.rect(16 - i, 10 + i, 17 + i, 11 + i, ORANGE)
        else:
            c.rect(16 - i, 21 - i, 17 + i, 22 - i, ORANGE)
    c.png(name)
def board_layout():
    # The layout a board chose itself: one large area and a person's outline.
    c = Canvas(64, 64, (0x10, 0x10, 0x10, 255))
    c.frame(0, 0, 64, 64, TEXT)
    c.rect(3, 3, 61, 61, (0x3A, 0x3A, 0x3A, 255))
    c.rect(26, 14, 38, 26, ORANGE)
    c.rect(18, 30, 46, 50, ORANGE)
    c.png(os.path.join("MPIP", "users.png"))


def side_tab(name, active):
    # The side panel's two tabs; the active one lit from below in orange.
    c = Canvas(104, 25)
    c.vgradient(0, 0, 104, 25, (0x3A, 0x3A, 0x3A) if active else (0x26, 0x26, 0x26),
                (0x20, 0x20, 0x20) if active else (0x14, 0x14, 0x14))
    c.frame(0, 0, 104, 25, FRAME)
    if active:
        c.rect(1, 22, 103, 24, ORANGE)
    c.png(name)


def group_tile(name, pressed):
    # A group's tile (layer groups and output groups); pressed, sunk with an
    # orange frame. Both panels stretch it over the tile.
    c = Canvas(220, 35)
    if pressed:
        c.vgradient(1, 1, 219, 34, (0x1C, 0x1C, 0x1C), (0x30, 0x30, 0x30))
    else:
        c.vgradient(1, 1, 219, 17, (0x48, 0x48, 0x48), (0x36, 0x36, 0x36))
        c.vgradient(1, 17, 219, 34, (0x2C, 0x2C, 0x2C), (0x1E, 0x1E, 0x1E))
    c.frame(0, 0, 220, 35, ORANGE if pressed else FRAME)
    c.png(name)


def fade_button(name, fade_in, on):
    # A fade button: a ramp up (in) or down (out), orange while its fade was the last sent.
    c = Canvas(125, 30)
    c.vgradient(1, 1, 124, 29, (0x34, 0x34, 0x34), (0x1C, 0x1C, 0x1C))
    c.frame(0, 0, 125, 30, ORANGE if on else FRAME)
    colour = ORANGE if on else TEXT
    for i in range(60):
        h = (i * 18) // 60 if fade_in else 18 - (i * 18) // 60
        c.rect(33 + i, 24 - h, 34 + i, 24, colour)
    c.png(name)


def select_button():
    # The output groups' select button: a small target.
    c = Canvas(16, 16)
    c.frame(1, 1, 15, 15, TEXT)
    c.rect(6, 6, 10, 10, ORANGE)
    c.png("select_button.png")


def tile_area():
    # The output information panel's tiles: 16 dark cells in 8 rows of 2.
    rows = [(0, 45), (47, 93), (93, 138), (140, 185), (186, 231), (232, 278), (279, 324), (325, 370)]
    c = Canvas(301, 371, (0x1A, 0x1A, 0x1A, 255))
    for top, bottom in rows:
        for x0, x1 in ((0, 150), (151, 301)):
            c.rect(x0 + 1, top + 1, x1 - 1, bottom, (0x24, 0x24, 0x24, 255))
            c.frame(x0, top, x1, bottom + 1, FRAME)
    c.png("wnd.png")


def scene_picture(name, selected, minus):
    # A small wall of four screens; the chosen scene in orange, the others in
    # grey; the scenes panel's pictures carry a minus in the delete corner.
    c = Canvas(48, 48)
    edge = ORANGE if selected else (0x80, 0x80, 0x80, 255)
    fill = (0x3A, 0x2A, 0x10, 255) if selected else (0x2A, 0x2A, 0x2A, 255)
    c.rect(2, 8, 40, 44, fill)
    c.frame(2, 8, 40, 44, edge)
    c.rect(21, 9, 22, 43, edge)
    c.rect(3, 25, 39, 26, edge)
    if minus:
        c.rect(40, 0, 48, 8, (0xC0, 0x20, 0x20, 255))
        c.rect(41, 3, 47, 5, TEXT)
    c.png(name)


def add_picture():
    c = Canvas(48, 48)
    c.frame(2, 8, 40, 44, (0x80, 0x80, 0x80, 255))
    c.rect(20, 14, 22, 38, ORANGE)
    c.rect(9, 25, 33, 27, ORANGE)
    c.png("add_file.png")


def workbook_icon():
    # A sheet of cells with a header row: the camera-list workbook buttons.
    c = Canvas(16, 16)
    c.rect(1, 2, 15, 15, (0xE8, 0xE8, 0xE8, 255))
    c.rect(1, 2, 15, 5, (0x2E, 0x8B, 0x3C, 255))
    c.frame(1, 2, 15, 15, (0x50, 0x50, 0x50, 255))
    for x in (5, 10):
        c.rect(x, 5, x + 1, 14, (0x90, 0x90, 0x90, 255))
    for y in (8, 11):
        c.rect(2, y, 14, y + 1, (0x90, 0x90, 0x90, 255))
    c.png("icon_workbook.png")


def refresh_icon():
    # Three quarters of a ring with an arrow head: the re-read button.
    import math
    c = Canvas(16, 16)
    for y in range(16):
        for x in range(16):
            dx, dy = x + 0.5 - 8, y + 0.5 - 8
            r = math.hypot(dx, dy)
            angle = math.degrees(math.atan2(-dy, dx)) % 360
            if 4.0 <= r <= 6.5 and not (0 <= angle < 80):
                c.set(x, y, ORANGE)
    for row in range(4):
        c.rect(10 + row, 1 + row, 16 - row, 2 + row, ORANGE)
    c.rect(10, 1, 11, 6, ORANGE)
    c.png("icon_refresh.png")
# A 5 x 7 pixel font for the connector names on the input pictures.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "G": ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
}


def text(c, x, y, word, colour, scale=2):
    for ch in word:
        for row, bits in enumerate(GLYPHS[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    c.rect(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, colour)
        x += 6 * scale


def input_picture(name, word, marked):
    # An input connector, 64 x 24: a dark plate with the connector's name; the
    # picture of a marked tile has an orange plate with dark letters.
    c = Canvas(64, 24)
    if marked:
        c.vgradient(0, 0, 64, 24, (0xF5, 0xB0, 0x30), (0xD8, 0x88, 0x00))
    else:
        c.vgradient(0, 0, 64, 24, (0x44, 0x44, 0x44), (0x22, 0x22, 0x22))
    c.frame(0, 0, 64, 24, TEXT if not marked else (0x60, 0x38, 0x00, 255))
    colour = (0x10, 0x10, 0x10, 255) if marked else ORANGE
    if word == "camera":
        c.rect(18, 6, 40, 19, colour)
        c.rect(40, 9, 47, 16, colour)
        c.rect(22, 3, 28, 6, colour)
    else:
        width = len(word) * 12 - 2
        text(c, (64 - width) // 2, 5, word, colour)
    c.png(name)


def dot(name, colour):
    c = Canvas(10, 10)
    for y in range(10):
        for x in range(10):
            if (x - 4.5) ** 2 + (y - 4.5) ** 2 <= 20:
                c.set(x, y, colour)
    c.png(name)


def drag_picture():
    # What a dragged source tile shows under the pointer: a small screen.
    c = Canvas(32, 32)
    c.rect(2, 6, 30, 24, (0x10, 0x10, 0x10, 255))
    c.frame(2, 6, 30, 24, ORANGE)
    c.rect(14, 24, 18, 28, TEXT)
    c.rect(9, 28, 23, 30, TEXT)
    c.png("drag_source.png")


INPUT_PICTURES = [("AV", "AV"), ("VGA", "VGA"), ("DVI", "DVI"), ("HDMI", "HDMI"), ("SDI", "SDI"), ("DP", "DP")]


def switch_picture(name, on):
    # The caption panel's on/off switch: a track with its knob left (off) or
    # right on an orange track (on).
    w, h = 60, 26
    c = Canvas(w, h)
    track = (0xEF, 0x9C, 0x00, 255) if on else (0x2E, 0x2E, 0x2E, 255)
    c.rect(3, 5, w - 3, h - 5, track)
    c.frame(3, 5, w - 3, h - 5, FRAME if on else (0x50, 0x50, 0x50, 255))
    x0 = w - 27 if on else 3
    c.vgradient(x0, 1, x0 + 24, h - 1, (0xE8, 0xE8, 0xE8), (0xB0, 0xB0, 0xB0))
    c.frame(x0, 1, x0 + 24, h - 1, FRAME)
    c.png(name)


def caption_ground(name, translucent):
    # Behind a caption in the local preview: a checkerboard where the caption's
    # ground is transparent, a finer and darker one where it is translucent.
    w, h = 3840, 128
    step = 4 if translucent else 8
    light = (0x48, 0x48, 0x48, 255) if translucent else (0x6A, 0x6A, 0x6A, 255)
    dark = (0x22, 0x22, 0x22, 255) if translucent else (0x3A, 0x3A, 0x3A, 255)
    c = Canvas(w, h)
    for y in range(h):
        row = c.px[y * w:(y + 1) * w]
        for x in range(w):
            row[x] = list(light if ((x // step) + (y // step)) % 2 == 0 else dark)
        c.px[y * w:(y + 1) * w] = row
    c.png(name)


# The multi-preview layouts by window count: (count, variants). The first
# variants of some counts are the split patterns above, drawn by those.
MPIP_LAYOUT_COUNTS = [(2, 2), (3, 6), (4, 11), (5, 8), (6, 9), (7, 9), (8, 9), (9, 9)]


def mpip_arrangements(n):
    """Window arrangements of n windows, as (x0, y0, x1, y1) in 0..60."""
    def grid(columns, rows, count):
        cells = []
        for i in range(count):
            row, col = divmod(i, columns)
            in_row = min(columns, count - row * columns)
            w = 60 / in_row
            cells.append((col * w, row * 60 / rows, (col + 1) * w, (row + 1) * 60 / rows))
        return cells

    def big_and_strip(side):
        # One large window, the others in a strip along one side.
        k = n - 1
        out = []
        if side in ("left", "right"):
            big = (0, 0, 40, 60) if side == "left" else (20, 0, 60, 60)
            x0 = 40 if side == "left" else 0
            out = [big] + [(x0, i * 60 / k, x0 + 20, (i + 1) * 60 / k) for i in range(k)]
        else:
            big = (0, 0, 60, 40) if side == "top" else (0, 20, 60, 60)
            y0 = 40 if side == "top" else 0
            out = [big] + [(i * 60 / k, y0, (i + 1) * 60 / k, y0 + 20) for i in range(k)]
        return out

    def picture_in_picture(side):
        # The whole output and small windows over one edge of it.
        k = n - 1
        size = min(14, 56 / max(k, 1) - 1)
        out = [(0, 0, 60, 60)]
        for i in range(k):
            a = 2 + i * (size + 1)
            if side == "bottom":
                out.append((a, 60 - size - 2, a + size, 58))
            elif side == "right":
                out.append((60 - size - 2, a, 58, a + size))
            elif side == "top":
                out.append((a, 2, a + size, 2 + size))
            else:
                out.append((2, a, 2 + size, a + size))
        return out

    def corner_and_l():
        # A large window in the top-left corner, the others around it in an L.
        k = n - 1
        right = (k + 1) // 2
        bottom = k - right
        out = [(0, 0, 40, 40)]
        out += [(40, i * 40 / right, 60, (i + 1) * 40 / right) for i in range(right)]
        out += [(i * 60 / max(bottom, 1), 40, (i + 1) * 60 / max(bottom, 1), 60) for i in range(bottom)]
        if bottom == 0:
            out.append((0, 40, 60, 60))
        return out[:n]

    rows = 2 if n <= 8 else 3
    columns = (n + rows - 1) // rows
    pool = [big_and_strip("left"), big_and_strip("top"), big_and_strip("right"), big_and_strip("bottom"),
            picture_in_picture("bottom"), picture_in_picture("right"), grid(columns, rows, n),
            grid(rows, columns, n), corner_and_l(), picture_in_picture("top"), picture_in_picture("left")]
    return pool


def mpip_layout(name, cells):
    c = Canvas(64, 64, (0x10, 0x10, 0x10, 255))
    c.frame(0, 0, 64, 64, TEXT)
    for x0, y0, x1, y1 in cells:
        a, b, e, f = 2 + round(x0), 2 + round(y0), 2 + round(x1), 2 + round(y1)
        c.rect(a, b, e, f, (0x3A, 0x3A, 0x3A, 255))
        c.frame(a, b, e, f, ORANGE)
    c.png(os.path.join("MPIP", name))


def mpip_layouts():
    # Every layout picture the split patterns have not drawn already.
    drawn = {name for name, _, _ in SPLIT_PATTERNS}
    for count, variants in MPIP_LAYOUT_COUNTS:
        names = ["%d_%d.png" % (count, v) for v in range(variants)]
        pool = iter(mpip_arrangements(count))
        for name in names:
            if name in drawn:
                continue
            mpip_layout(name, next(pool))


def arrow():
    # Between a multi-preview port and its input box: an orange arrow to the left.
    c = Canvas(40, 16)
    c.rect(8, 6, 38, 10, ORANGE)
    for i in range(8):
        c.rect(1 + i, 8 - i, 2 + i, 8 + i, ORANGE)
    c.png("arrow.png")


if __name__ == "__main__":
    os.makedirs(os.path.join(HERE, "MPIP"), exist_ok=True)
    for pattern in SPLIT_PATTERNS:
        split_pattern(*pattern)
    board_layout()
    mpip_layouts()
    arrow()
    thermometer("temp_OK.png", (0x00, 0xC8, 0x00, 255))
    thermometer("temp_Error.png", (0xE0, 0x00, 0x00, 255))
    background()
    button_face()
    tab("tab.png", False)
    tab("tab_chosen.png", True)
    choice("choice.png", False)
    choice("choice_chosen.png", True)
    toggle("zone_button.png", 90, 30, False, False)
    toggle("zone_button_on.png", 90, 30, True, False)
    toggle("direction_button.png", 86, 22, False, True)
    toggle("direction_button_on.png", 86, 22, True, True)
    toggle("table_button.png", 30, 55, False, False)
    toggle("table_button_on.png", 30, 55, True, False)
    toggle("button_face_on.png", 80, 32, True, False)
    check_picture("checkout.png", False)
    check_picture("checkin.png", True)
    lock("lock_open.png", False)
    lock("lock_closed.png", True)
    close_button()
    slider_channel()
    slider_thumb()
    gif_busy()
    connection_panel()
    for kind, file in [("brightness", "brightness.png"), ("contrast", "contrast.png"), ("crop", "crop.png"),
                       ("auto", "AUTO.png"), ("edid", "EDID.png")]:
        input_icon(file, kind)
    cell_frame()
    reference()
    for direction in ["left", "right", "up", "down"]:
        pan_arrow("pan_%s.png" % direction, direction)
    side_tab("TableOn.png", False)
    side_tab("TableOff.png", True)
    group_tile("GroupB.png", False)
    group_tile("GroupA.png", True)
    fade_button("FadeInOff.png", True, False)
    fade_button("FadeInOn.png", True, True)
    fade_button("FadeOutOff.png", False, False)
    fade_button("FadeOutOn.png", False, True)
    toggle("page_button.png", 30, 65, False, False)
    toggle("page_button_on.png", 30, 65, True, False)
    select_button()
    tile_area()
    scene_picture("SceneOn.png", False, False)
    scene_picture("SceneOff.png", True, False)
    scene_picture("SceneOnMinus.png", False, True)
    scene_picture("SceneOffMinus.png", True, True)
    add_picture()
    workbook_icon()
    refresh_icon()
    for file, word in INPUT_PICTURES:
        input_picture(file + ".png", word, False)
        input_picture(file + "_S.png", word, True)
    input_picture("camera.png", "camera", False)
    input_picture("camera_s.png", "camera", True)
    dot("Green10_10.png", (0x00, 0xE0, 0x00, 255))
    dot("Red10_10.png", (0xE0, 0x00, 0x00, 255))
    drag_picture()
    switch_picture("switch_off.png", False)
    switch_picture("switch_on.png", True)
    caption_ground("caption_ground.png", False)
    caption_ground("caption_ground_translucent.png", True)
