#!/usr/bin/env python3
"""Scene files and placeholder pictures of the ads: the house-ad wall and the in-feed "PR" mark.

Writes below assets-src/; the written files are committed. Run from the repository root:
    python3 tools/sampledata/ads_assets.py
The wall's header is a JPEG: a plain-colour picture written by a tiny libjpeg program that this
script compiles with cc (libjpeg-dev is among the build's packages).
"""

import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from placeholder import draw_png  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets-src")
W, H = 640, 1136


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb" if isinstance(data, bytes) else "w") as f:
        f.write(data)


def picture(rel, w, h, label, shape="rect", colour=None):
    write(rel, draw_png(w, h, label, shape, colour))
    return rel


JPEG_WRITER = r"""
#include <stdio.h>
#include <stdlib.h>
#include <jpeglib.h>
int main(int argc, char** argv) {
    int w = atoi(argv[2]), h = atoi(argv[3]);
    int r = atoi(argv[4]), g = atoi(argv[5]), b = atoi(argv[6]);
    FILE* f = fopen(argv[1], "wb");
    if (!f) return 1;
    struct jpeg_compress_struct c;
    struct jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    unsigned char* row = malloc(3 * w);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            /* a darker band every 40 points, so the picture is not one flat colour */
            int dark = ((x / 40) % 2) ? 40 : 0;
            row[3 * x] = r > dark ? r - dark : 0;
            row[3 * x + 1] = g > dark ? g - dark : 0;
            row[3 * x + 2] = b > dark ? b - dark : 0;
        }
        JSAMPROW p = row;
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    fclose(f);
    free(row);
    return 0;
}
"""


def jpeg(rel, w, h, rgb):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "w.c")
        exe = os.path.join(tmp, "w")
        out = os.path.join(tmp, "p.jpg")
        with open(src, "w") as f:
            f.write(JPEG_WRITER)
        subprocess.run(["cc", "-O1", "-o", exe, src, "-ljpeg"], check=True)
        subprocess.run([exe, out, str(w), str(h)] + [str(c) for c in rgb], check=True)
        with open(out, "rb") as f:
            write(rel, f.read())


def scene(rel, root, animations=(), tracks=()):
    doc = {"format": "gorble-scene", "version": 1, "root": root,
           "timeline": {"frameRate": 60,
                        "animations": [{"name": n, "start": s, "end": e} for n, s, e in animations],
                        "tracks": list(tracks)}}
    write(rel, json.dumps(doc, indent=1, ensure_ascii=False) + "\n")


def node(kind, name, **keys):
    out = {"kind": kind, "name": name}
    out.update(keys)
    return out


def text(name, pos, size, color, value, **keys):
    return node("Text", name, position=list(pos), fontSize=size, textColor=list(color), text=value, **keys)


def main():
    # the small "PR" mark beside the in-feed slot
    picture("pr.png", 40, 20, "PR", "rect", (250, 200, 60))

    jpeg("housewall/wall_header.jpg", W, 120, (90, 150, 220))
    close = picture("housewall/btn_close.png", 60, 60, "X", "circle", (230, 90, 90))
    reload_pic = picture("housewall/btn_reload.png", 240, 80, "reload", "rect", (120, 200, 120))
    spinner = picture("housewall/icon_loading.png", 80, 80, "loading", "circle", (200, 200, 200))

    scene("housewall/wall_scene.csb", node("Node", "wall_scene", size=[W, H], children=[
        node("Layout", "mask", size=[W, H], backgroundColor=[255, 255, 255], backgroundOpacity=255),
        node("Node", "failed", position=[W / 2, H / 2], children=[
            text("failed_text", (0, 80), 24, (60, 60, 60), "failed to load"),
            node("Button", "btn_reload", size=[240, 80], normal=reload_pic)]),
        node("File", "icon_loadhing", file="housewall/icon_loading.csb", position=[W / 2, H / 2]),
    ]))
    scene("housewall/btn_close.csb", node("Node", "btn_close", children=[
        node("Button", "Button_1", size=[60, 60], normal=close)]))
    scene("housewall/icon_loading.csb", node("Node", "icon_loading", children=[
        node("Sprite", "spinner", texture=spinner)]),
        [("loading", 0, 60)],
        [{"node": "spinner", "property": "rotation", "keys": [{"frame": 0, "value": 0},
                                                              {"frame": 60, "value": 360}]}])


if __name__ == "__main__":
    main()
