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


if __name__ == "__main__":
    os.makedirs(os.path.join(HERE, "MPIP"), exist_ok=True)
    for pattern in SPLIT_PATTERNS:
        split_pattern(*pattern)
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
    check_picture("checkout.png", False)
    check_picture("checkin.png", True)
    lock("lock_open.png", False)
    lock("lock_closed.png", True)
    close_button()
    slider_channel()
    slider_thumb()
    gif_busy()
    connection_panel()
    for file, word in INPUT_PICTURES:
        input_picture(file + ".png", word, False)
        input_picture(file + "_S.png", word, True)
    input_picture("camera.png", "camera", False)
    input_picture("camera_s.png", "camera", True)
    dot("Green10_10.png", (0x00, 0xE0, 0x00, 255))
    dot("Red10_10.png", (0xE0, 0x00, 0x00, 255))
    toggle("matrix_input.png", 40, 34, False, False)
    toggle("matrix_input_on.png", 40, 34, True, True)
    drag_picture()
