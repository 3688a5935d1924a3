#!/usr/bin/env python3
"""Placeholder pictures that show what they stand for: a shape in a colour, outlined, with a
label (name or id) drawn in a small bitmap font. Plain RGBA PNG, no outside modules.

As a module:   from placeholder import draw_png, write_picture
               write_picture("assets-src/food/food_01.png", 96, 96, "FOOD 1", shape="circle")
From a shell:  placeholder.py OUT.png W H LABEL [--shape S] [--colour RRGGBB] [--force]
               placeholder.py --list LIST_FILE [--force]
A list file holds one picture a line, paths below assets-src/ ('#' starts a comment):
               <path> <width> <height> <shape> <colour|auto> <label ...>
The label's '|' starts a new line; a label "@top NAME" or "@bottom NAME" is a small tag at that
edge (buttons: the middle is the widget's title). Existing files are kept unless --force is given.
"""
import os
import struct
import sys
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets-src")

SHAPES = ("rect", "circle", "diamond", "triangle", "triangle_down", "hexagon", "octagon", "pill", "ring")

# 5 x 7 glyphs, one string of five bits per row ('#' set)
_GLYPHS = {
    'A': '.###.#...##...#######...##...##...#',
    'B': '####.#...##...#####.#...##...#####.',
    'C': '.###.#...##....#....#....#...#.###.',
    'D': '####.#...##...##...##...##...#####.',
    'E': '######....#....####.#....#....#####',
    'F': '######....#....####.#....#....#....',
    'G': '.###.#...##....#.####...##...#.####',
    'H': '#...##...##...#######...##...##...#',
    'I': '.###...#....#....#....#....#...###.',
    'J': '..###...#....#....#....#.#..#..##..',
    'K': '#...##..#.#.#..##...#.#..#..#.#...#',
    'L': '#....#....#....#....#....#....#####',
    'M': '#...###.###.#.##.#.##...##...##...#',
    'N': '#...##...###..##.#.##..###...##...#',
    'O': '.###.#...##...##...##...##...#.###.',
    'P': '####.#...##...#####.#....#....#....',
    'Q': '.###.#...##...##...##.#.##..#..##.#',
    'R': '####.#...##...#####.#.#..#..#.#...#',
    'S': '.#####....#.....###.....#....#####.',
    'T': '#####..#....#....#....#....#....#..',
    'U': '#...##...##...##...##...##...#.###.',
    'V': '#...##...##...##...##...#.#.#...#..',
    'W': '#...##...##...##.#.##.#.##.#.#.#.#.',
    'X': '#...##...#.#.#...#...#.#.#...##...#',
    'Y': '#...##...#.#.#...#....#....#....#..',
    'Z': '#####....#...#...#...#...#....#####',
    '0': '.###.#...##..###.#.###..##...#.###.',
    '1': '..#...##....#....#....#....#...###.',
    '2': '.###.#...#....#...#...#...#...#####',
    '3': '#####...#...#.....#.....##...#.###.',
    '4': '...#...##..#.#.#..#.#####...#....#.',
    '5': '######....####.....#....##...#.###.',
    '6': '..##..#...#....####.#...##...#.###.',
    '7': '#####....#...#...#...#....#....#...',
    '8': '.###.#...##...#.###.#...##...#.###.',
    '9': '.###.#...##...#.####....#...#..##..',
    ' ': '...................................',
    '-': '...............#####...............',
    '_': '..............................#####',
    '.': '..........................##...##..',
    ',': '.....................##....#...#...',
    ':': '......##...##........##...##.......',
    '/': '....#....#...#...#...#...#....#....',
    '+': '.......#....#..#####..#....#.......',
    '=': '..........#####.....#####..........',
    '%': '##..###..#...#...#...#...#..###..##',
    '#': '.#.#..#.#.#####.#.#.#####.#.#..#.#.',
    '(': '...#...#...#....#....#.....#.....#.',
    ')': '.#.....#.....#....#....#...#...#...',
    '!': '..#....#....#....#....#.........#..',
    '?': '.###.#...#....#...#...#.........#..',
    '*': '.....#.#.#.###.#####.###.#.#.#.....',
    "'": '..#....#...#.......................',
    '<': '...#...#...#...#.....#.....#.....#.',
    '>': '.#.....#.....#.....#...#...#...#...',
}


def _glyph(ch):
    bits = _GLYPHS.get(ch.upper(), _GLYPHS["?"])
    return (bits + "." * 35)[:35]


def auto_colour(label):
    """A light colour from the label's text, the same for the same label."""
    h = zlib.crc32(label.encode("utf-8")) & 0xFFFFFFFF
    hue = (h % 360) / 60.0
    c, x = 150, int(150 * (1 - abs(hue % 2 - 1)))
    r, g, b = [(c, x, 0), (x, c, 0), (0, c, x), (0, x, c), (x, 0, c), (c, 0, x)][int(hue) % 6]
    return (90 + r, 90 + g, 90 + b)


def parse_colour(text, label):
    if text in (None, "", "auto"):
        return auto_colour(label)
    text = text.lstrip("#")
    if len(text) != 6:
        raise ValueError("colour must be RRGGBB or auto: %r" % text)
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def _span(shape, y, x0, y0, w, h):
    """The [left, right) pixels of row y that the shape fills inside the box (x0, y0, w, h);
    a list of spans (a ring has two)."""
    if w <= 0 or h <= 0 or y < y0 or y >= y0 + h:
        return []
    fy = (y - y0 + 0.5) / h  # 0..1 down the box
    if shape == "rect":
        return [(x0, x0 + w)]
    if shape in ("circle", "ring"):
        d = 1 - (2 * fy - 1) ** 2
        if d <= 0:
            return []
        half = w / 2 * d ** 0.5
        outer = (int(round(x0 + w / 2 - half)), int(round(x0 + w / 2 + half)))
        if shape == "circle":
            return [outer]
        iw, ih = w * 0.5, h * 0.5
        iy = (y - (y0 + h / 4) + 0.5) / ih
        di = 1 - (2 * iy - 1) ** 2
        if iy < 0 or iy > 1 or di <= 0:
            return [outer]
        ihalf = iw / 2 * di ** 0.5
        return [(outer[0], int(round(x0 + w / 2 - ihalf))), (int(round(x0 + w / 2 + ihalf)), outer[1])]
    if shape == "diamond":
        half = w / 2 * (1 - abs(2 * fy - 1))
    elif shape == "triangle":
        half = w / 2 * fy
    elif shape == "triangle_down":
        half = w / 2 * (1 - fy)
    elif shape == "hexagon":
        half = w / 2 * (0.5 + 0.5 * min(1.0, (1 - abs(2 * fy - 1)) * 2))
    elif shape == "octagon":
        half = w / 2 * (0.6 + 0.4 * min(1.0, (1 - abs(2 * fy - 1)) * 3.3))
    elif shape == "pill":
        r = min(w, h) / 2
        dy = max(0.0, abs(y - y0 + 0.5 - h / 2) - (h / 2 - r))
        inner = max(0.0, r * r - dy * dy) ** 0.5
        half = w / 2 - r + inner
    else:
        raise ValueError("unknown shape %r (one of %s)" % (shape, ", ".join(SHAPES)))
    half = max(0.0, half)
    return [(int(round(x0 + w / 2 - half)), int(round(x0 + w / 2 + half)))]


def _fill(rows, width, shape, box, rgba):
    x0, y0, w, h = box
    px = bytes(rgba)
    for y in range(max(0, y0), min(len(rows), y0 + h)):
        for a, b in _span(shape, y, x0, y0, w, h):
            a, b = max(0, a), min(width, b)
            if b > a:
                rows[y][4 * a:4 * b] = px * (b - a)


def _text(rows, width, height, lines, rgba, backing, align="center"):
    longest = max(len(line) for line in lines) or 1
    scale = max(1, min(int(width * 0.85) // (6 * longest), int(height * 0.6) // (9 * len(lines)), 8))
    if align != "center":
        scale = 1  # a small tag at the edge leaves the middle to the widget's own title
    block_h = len(lines) * 9 * scale - 2 * scale
    top = {"top": 4, "bottom": height - block_h - 4}.get(align, (height - block_h) // 2)
    px, back = bytes(rgba), bytes(backing)
    for n, line in enumerate(lines):
        line_w = len(line) * 6 * scale - scale
        left = (width - line_w) // 2
        y_line = top + n * 9 * scale
        # a backing strip one pixel wider than the text keeps it readable on any colour
        for y in range(max(0, y_line - scale), min(height, y_line + 8 * scale)):
            a, b = max(0, left - scale), min(width, left + line_w + scale)
            if b > a:
                rows[y][4 * a:4 * b] = back * (b - a)
        for i, ch in enumerate(line):
            bits = _glyph(ch)
            gx = left + i * 6 * scale
            for gy in range(7):
                for gxi in range(5):
                    if bits[gy * 5 + gxi] != "#":
                        continue
                    for sy in range(scale):
                        y = y_line + gy * scale + sy
                        a, b = gx + gxi * scale, gx + gxi * scale + scale
                        if 0 <= y < height and a < width and b > 0:
                            a, b = max(0, a), min(width, b)
                            rows[y][4 * a:4 * b] = px * (b - a)


def split_label(label):
    """A label's alignment and text: "@top NAME" and "@bottom NAME" put a small tag at that edge
    (for buttons, whose title the widget draws in the middle); anything else is centred."""
    for align in ("top", "bottom"):
        if label.startswith("@" + align + " "):
            return align, label[len(align) + 2:].strip()
    return "center", label


def draw_png(width, height, label, shape="rect", colour=None):
    """The picture's PNG bytes: the shape filling the picture, a darker outline, the label."""
    align, label = split_label(label)
    if width < 1 or height < 1:
        raise ValueError("picture size must be positive")
    rgb = colour if isinstance(colour, tuple) else parse_colour(colour, label)
    dark = tuple(max(c - 90, 0) for c in rgb)
    rows = [bytearray(4 * width) for _ in range(height)]
    edge = max(2, min(width, height) // 24)
    _fill(rows, width, shape, (0, 0, width, height), dark + (255,))
    _fill(rows, width, shape, (edge, edge, width - 2 * edge, height - 2 * edge), rgb + (255,))
    lines = [line for line in label.split("|")] if label else []
    if lines:
        _text(rows, width, height, lines, (20, 20, 20, 255), (255, 255, 255, 230), align)
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, payload):
        body = kind + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def write_picture(path, width, height, label, shape="rect", colour=None, force=False):
    """Writes the picture at path (absolute, or relative to assets-src/); an existing file is
    kept unless force. True when written."""
    if not os.path.isabs(path):
        path = os.path.join(ASSETS, path)
    if os.path.exists(path) and not force:
        return False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = draw_png(width, height, label, shape, colour)
    with open(path, "wb") as f:
        f.write(data)
    return True


def read_list(path):
    """The entries of a list file: (path, width, height, shape, colour, label)."""
    out = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, start=1):
            line = line.split("#", 1)[0].strip() if not line.lstrip().startswith("#") else ""
            if not line:
                continue
            parts = line.split(None, 5)
            if len(parts) < 6:
                raise ValueError("%s:%d: want <path> <w> <h> <shape> <colour|auto> <label>" % (path, n))
            rel, w, h, shape, colour, label = parts
            if os.path.isabs(rel) or ".." in rel.split("/"):
                raise ValueError("%s:%d: path must stay below assets-src/" % (path, n))
            if shape not in SHAPES:
                raise ValueError("%s:%d: unknown shape %r" % (path, n, shape))
            try:
                size = int(w), int(h)
                parse_colour(colour, label)
            except ValueError as e:
                raise ValueError("%s:%d: %s" % (path, n, e))
            if size[0] < 1 or size[1] < 1:
                raise ValueError("%s:%d: picture size must be positive" % (path, n))
            out.append((rel, size[0], size[1], shape, colour, label))
    return out


def main(argv):
    try:
        return _main(argv)
    except (OSError, ValueError) as e:
        print("placeholder: %s" % e, file=sys.stderr)
        return 1


def _main(argv):
    force = "--force" in argv
    argv = [a for a in argv if a != "--force"]
    if len(argv) == 2 and argv[0] == "--list":
        written = sum(write_picture(rel, w, h, label, shape, colour, force)
                      for rel, w, h, shape, colour, label in read_list(argv[1]))
        print("wrote %d pictures" % written)
        return 0
    opts = {"--shape": "rect", "--colour": "auto"}
    rest = []
    i = 0
    while i < len(argv):
        if argv[i] in opts and i + 1 < len(argv):
            opts[argv[i]] = argv[i + 1]
            i += 2
        else:
            rest.append(argv[i])
            i += 1
    if len(rest) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    out, w, h, label = rest
    write_picture(os.path.abspath(out), int(w), int(h), label, opts["--shape"], opts["--colour"], force)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
