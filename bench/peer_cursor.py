#!/usr/bin/env python3
# Writes the peer's click-wait cursor for the still-screen figure: 14 cells of 32 x 32 pixels
# (RGBA PNG, side by side), a dot going round a ring, so that ONScripter animates a mark of the
# size and rate of the game's own (14 frames, 33 ms each).
import math
import struct
import sys
import zlib

CELL, CELLS = 32, 14
rows = []
for y in range(CELL):
    row = bytearray([0])  # no filter
    for x in range(CELL * CELLS):
        cell, cx = divmod(x, CELL)
        angle = cell * 2 * math.pi / CELLS
        dx, dy = cx - (16 + 9 * math.cos(angle)), y - (16 + 9 * math.sin(angle))
        if dx * dx + dy * dy < 20:
            row += bytes([255, 255, 255, 255])
        elif abs(math.hypot(cx - 16, y - 16) - 9) < 1.5:
            row += bytes([200, 220, 255, 160])
        else:
            row += bytes([0, 0, 0, 0])
    rows.append(bytes(row))


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


with open(sys.argv[1], 'wb') as out:
    out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', CELL * CELLS, CELL, 8, 6, 0, 0, 0)) +
              chunk(b'IDAT', zlib.compress(b''.join(rows))) + chunk(b'IEND', b''))
