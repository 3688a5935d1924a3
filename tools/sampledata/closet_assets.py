#!/usr/bin/env python3
"""Writes the closet and gacha screens' scene files (assets-src/csb/main_ui/...), their
placeholder pictures (pictures/closet.list) and their sound effects (copies of the tap sound).

Run it from anywhere: python3 tools/sampledata/closet_assets.py [--force]
The scene files are always rewritten; pictures and sounds only when missing (or --force).
"""
import json
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from placeholder import ASSETS, read_list, write_picture  # noqa: E402

M = "material/closet/"
G = "material/gacha/"
CHARA = "sd_chara/sd_chara_01.png"
TEXT_DARK = [90, 60, 40]


def node(kind, name, **props):
    out = {"kind": kind, "name": name}
    out.update(props)
    return out


def text(name, position, size=22, colour=None, **props):
    return node("Text", name, position=position, fontSize=size, textColor=colour or TEXT_DARK, text="", **props)


def chara_holder(position, scale):
    # the figure's feet at the holder
    return node("Node", "sd_chara", position=position, scale=scale, cascadeOpacity=True,
                children=[node("Sprite", "sd_chara_01", texture=CHARA, anchor=[0.5, 0])])


def scene(name, size, children, animations=None, tracks=None):
    doc = {"format": "gorble-scene", "version": 1,
           "root": node("Node", name, size=size, children=children)}
    if animations:
        doc["timeline"] = {"frameRate": 60, "animations": animations, "tracks": tracks or []}
    return doc


def keys(*pairs, tween=None):
    out = []
    for frame, value in pairs:
        k = {"frame": frame, "value": value}
        if tween is not None:
            k["tween"] = tween
        out.append(k)
    return out


def poses(names, states):
    """Static poses: animation i holds frames 2i..2i+1 with each node's visibility."""
    animations, tracks = [], {}
    for i, (anim, visible) in enumerate(zip(names, states)):
        animations.append({"name": anim, "start": 2 * i, "end": 2 * i + 1})
        for path, value in visible.items():
            tracks.setdefault(path, []).extend([(2 * i, value), (2 * i + 1, value)])
    return animations, [{"node": p, "property": "visible", "keys": keys(*k)} for p, k in tracks.items()]


def page_buttons():
    return [node("Button", "btn_back", position=[80, 1080], normal=M + "btn_back.png"),
            node("Button", "btn_ranking", position=[555, 1080], normal=M + "btn_ranking.png")]


# The cell: 290 x 280 points centred on its origin (its owner places the middle).
def costume_panel_01():
    cell = node("Layout", "costume", position=[-145, -140], size=[290, 280], texture=M + "panel_costume.png",
                touchEnabled=True,
                children=[chara_holder([145, 30], 0.9),
                          text("Text_costume", [16, 252], 22, anchor=[0, 0.5])])
    return scene("costume_panel_01", [0, 0], [cell])


def costume_panel_02():
    def place(name, x):
        # the middle of a place; its own "costume" is an empty stand-in the cell covers
        return node("Node", name, position=[x, 150],
                    children=[node("Layout", "costume", position=[-145, -140], size=[290, 280])])
    return scene("costume_panel_02", [640, 300], [place("Node_costume_01", 165), place("Node_costume_02", 475)])


def closet_gacha_01():
    children = [node("ImageView", "bg", position=[320, 289], size=[620, 560], texture=M + "gacha_bg.png")]
    for group, labels, y, size in (("Text_1", 3, 530, 30), ("Text_2", 2, 480, 20)):
        # stacked copies: shadow, outline, face
        colours = [[120, 60, 20], [255, 255, 255], [230, 80, 110]][-labels:]
        children.append(node("Node", group, position=[320, y], children=[
            text("Text_%d" % (i + 1), [2 * (labels - 1 - i), -2 * (labels - 1 - i)], size, colours[i])
            for i in range(labels)]))
    children.append(text("Text_3", [320, 445], 18))
    for i in range(4):
        x = 95 + 150 * i
        children.append(node("Layout", "chara_costume_%02d" % (i + 1), position=[x - 70, 160], size=[140, 250],
                             texture=M + "chara_slot.png", touchEnabled=True,
                             children=[chara_holder([70, 20], 0.6)]))
        children.append(text("Text_ability_%02d" % (i + 1), [x, 135], 16, areaSize=[140, 40]))
    children.append(node("Button", "btn_draw", position=[320, 65], normal=M + "btn_draw.png"))
    children.append(node("Button", "btn_impossible", position=[320, 65], normal=M + "btn_impossible.png",
                         visible=False, children=[text("Text_button", [140, 45], 22, [255, 255, 255])]))
    animations, tracks = poses(["possible", "impossible", "hide"],
                               [{"btn_draw": True, "btn_impossible": False},
                                {"btn_draw": False, "btn_impossible": True},
                                {"btn_draw": False, "btn_impossible": False}])
    return scene("closet_gacha_01", [640, 578], children, animations, tracks)


def closet_supermogtime_01():
    children = [
        node("ImageView", "bg", position=[320, 170], size=[620, 320], texture=M + "supermog_bg.png"),
        text("Text_01", [320, 300], 22),
        text("Text_02", [170, 250], 18),
        text("Text_03_1", [470, 255], 18),
        text("Text_03_2", [470, 230], 18),
        node("Button", "btn_start_01", position=[170, 150], normal=M + "btn_start_30.png"),
        node("Button", "btn_start_02", position=[470, 150], normal=M + "btn_start_90.png"),
        node("ImageView", "closet_mog_bg_02_2", position=[320, 55], texture=M + "count_bg.png", visible=False,
             children=[text("Text_count", [90, 35], 22), text("Text_count_1", [230, 35], 30, [230, 80, 110]),
                       text("Text_count_0", [330, 35], 22)]),
    ]
    animations, tracks = poses(["normal", "count"], [{"closet_mog_bg_02_2": False}, {"closet_mog_bg_02_2": True}])
    return scene("closet_supermogtime_01", [640, 340], children, animations, tracks)


def tab_closet():
    def tab(name, x):
        return node("ImageView", name, position=[x, 45], texture=M + "tab.png", touchEnabled=True,
                    children=[text("Text_1", [150, 45], 26)])
    animations = [{"name": "tab_gacha", "start": 0, "end": 1}, {"name": "tab_costume", "start": 2, "end": 3}]
    tracks = [{"node": "tab/btn_gacha", "property": "opacity", "keys": keys((0, 255), (1, 255), (2, 110), (3, 110))},
              {"node": "tab/btn_costume", "property": "opacity",
               "keys": keys((0, 110), (1, 110), (2, 255), (3, 255))}]
    return scene("tab_closet", [640, 90], [node("Node", "tab", children=[tab("btn_gacha", 165), tab("btn_costume", 475)])],
                 animations, tracks)


def page(name, mask_y, mask_h, extra):
    children = [node("ImageView", "bg", anchor=[0, 0], size=[640, 1136], texture=M + "bg_closet.png"),
                node("Layout", "panel_mask", position=[0, mask_y], size=[640, mask_h], clipping=True,
                     children=[node("ListView", "ListView", size=[640, mask_h])]),
                node("Node", "tab", position=[0, 935])]
    return scene(name, [640, 1136], children + extra + page_buttons())


def tab_costume():
    # the code drops "panel_mask" by 10 points, to 254
    banner = node("Button", "banner_01", position=[320, 182], normal=M + "banner_default.png")
    return page("tab_costume", 264, 666, [banner])


def tab_gacha():
    return page("tab_gacha", 110, 815, [])


def gacha():
    full = [640, 1136]
    children = [
        node("ImageView", "bg", anchor=[0, 0], size=full, texture=G + "bg_gacha.png"),
        node("Sprite", "effect", position=[320, 560], texture=G + "effect.png", opacity=0),
        node("Sprite", "capsule", position=[320, 560], texture=G + "capsule.png"),
        node("Node", "sd_chara", position=[320, 420], opacity=0, cascadeOpacity=True,
             children=[node("Sprite", "sd_chara_01", texture=CHARA, anchor=[0.5, 0])]),
        node("Sprite", "tap", position=[320, 250], texture=G + "tap.png", visible=False),
        node("Layout", "black_fade", size=full, backgroundColor=[0, 0, 0], backgroundOpacity=255,
             touchEnabled=True, cascadeOpacity=True),
        node("Node", "popup_get", size=full, cascadeOpacity=False),
        node("Layout", "touch_panel", size=full, touchEnabled=True),
    ]
    animations = [
        {"name": "start", "start": 0, "end": 30},
        {"name": "tap_in", "start": 40, "end": 60},
        {"name": "tap_loop", "start": 70, "end": 90},
        {"name": "preparation", "start": 100, "end": 130},
        {"name": "result", "start": 140, "end": 180},
        {"name": "effect_loop", "start": 190, "end": 250},
        {"name": "out", "start": 260, "end": 280},
    ]
    tracks = [
        {"node": "black_fade", "property": "opacity", "keys": keys((0, 255), (30, 0), (260, 0), (280, 255))},
        {"node": "capsule", "property": "scale", "keys": keys((0, 0.2), (30, 1.0), (100, 1.0), (130, 1.4))},
        {"node": "capsule", "property": "position", "keys": keys((40, [320, 760]), (60, [320, 560]))},
        {"node": "capsule", "property": "rotation",
         "keys": keys((70, 0), (75, -10), (85, 10), (90, 0), (100, 0), (130, 0))},
        {"node": "capsule", "property": "visible", "keys": keys((0, True), (140, False))},
        {"node": "tap", "property": "visible", "keys": keys((0, False), (70, True), (80, False), (85, True), (100, False))},
        {"node": "sd_chara", "property": "opacity", "keys": keys((0, 0), (140, 0), (160, 255))},
        {"node": "effect", "property": "opacity", "keys": keys((0, 0), (180, 0), (190, 255))},
        {"node": "effect", "property": "rotation", "keys": keys((190, 0), (250, 90))},
        # the costume popup is shown at the end of "result": the show brings its holder back
        {"node": "popup_get", "property": "visible", "keys": keys((0, False), (179, False), (180, True))},
        {"node": "popup_get", "property": "opacity", "keys": keys((0, 255), (180, 255))},
    ]
    return scene("gacha", full, children, animations, tracks)


SCENES = {
    "costume_panel_01": costume_panel_01,
    "costume_panel_02": costume_panel_02,
    "closet_gacha_01": closet_gacha_01,
    "closet_supermogtime_01": closet_supermogtime_01,
    "tab_closet": tab_closet,
    "tab_costume": tab_costume,
    "tab_gacha": tab_gacha,
    "gacha": gacha,
}

SOUNDS = ["se_gacha_shake.mp3", "se_new_release.mp3", "se_gacha_open.mp3"]


def main(argv):
    force = "--force" in argv
    for name, build in SCENES.items():
        path = os.path.join(ASSETS, "csb", "main_ui", name + ".csb")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(build(), f, ensure_ascii=False, indent=1)
            f.write("\n")
    for rel, w, h, shape, colour, label in read_list(os.path.join(HERE, "pictures", "closet.list")):
        write_picture(rel, w, h, label, shape, colour, force)
    se = os.path.join(ASSETS, "sound", "se")
    for sound in SOUNDS:
        target = os.path.join(se, sound)
        if force or not os.path.exists(target):
            shutil.copyfile(os.path.join(se, "se_tap.mp3"), target)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
