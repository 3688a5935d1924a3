#!/usr/bin/env python3
"""Writes the placeholder scene files and pictures of the ranking screens (assets-src/...):
the ranking banner, the event start, result and rewards popups, the name input popup and the
ranking screen's frame, body, row and footer.

The files are committed; run this again after changing it
(python3 tools/sampledata/ranking_assets.py from the top of the tree).
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from generate import ASSETS  # noqa: E402
from placeholder import write_picture  # noqa: E402

BROWN = [90, 60, 40]
WHITE = [255, 255, 255]
PICTURES = {}


def picture(rel, w, h, rgb):
    PICTURES[rel] = (w, h, rgb)
    return rel


def text(name, pos, font_size=24, value="", color=BROWN, **extra):
    node = {"kind": "Text", "name": name, "position": pos, "fontSize": font_size, "textColor": color, "text": value}
    node.update(extra)
    return node


def panel(name, pos, size, rgb, children=(), **extra):
    node = {"kind": "Layout", "name": name, "position": pos, "size": size,
            "backgroundColor": rgb, "backgroundOpacity": 255, "children": list(children)}
    node.update(extra)
    return node


def button(name, pos, size, label, rgb=(230, 110, 150)):
    children = [panel("bg", [0, 0], size, list(rgb))]
    children.append(text("Text", [size[0] / 2, size[1] / 2], 26, label, WHITE))
    return {"kind": "Button", "name": name, "position": pos, "size": size, "children": children}


def popup_timeline(node):
    return {"frameRate": 60,
            "animations": [{"name": "in", "start": 0, "end": 12}, {"name": "out", "start": 20, "end": 30}],
            "tracks": [{"node": node, "property": "opacity", "keys": [
                {"frame": 0, "value": 0}, {"frame": 12, "value": 255},
                {"frame": 20, "value": 255}, {"frame": 30, "value": 0}]}]}


def event_block(name, pos, headers):
    """The event block: 560 x 520 points, its own origin at the bottom left."""
    children = [panel("bg_event", [0, 0], [600, 520], [255, 244, 214])]
    if headers:
        children.append({"kind": "Node", "name": "Text_header_main", "position": [0, 0], "children": [
            text("Text_header_01", [150, 495], 16, "ヘッダー1"),
            text("Text_header_02", [300, 495], 16, "ヘッダー2"),
            text("Text_header_03", [450, 495], 16, "ヘッダー3")]})
        children.append(text("Text_header_sub", [300, 465], 22, "サブヘッダー", [200, 70, 120]))
    children += [
        text("Text_event-name", [300, 430], 30, "イベント名"),
        text("Text_term", [300, 395], 22, "期間"),
        text("Text_Content_01", [20, 118], 20, "説明", anchor=[0, 1], size=[560, 28]),
        text("Text_Content_02", [300, 60], 20, "説明2"),
        text("Text_Content_03", [300, 30], 20, "説明3"),
    ]
    foods = []
    for n in range(1, 28):
        col, row = (n - 1) % 9, (n - 1) // 9
        foods.append({"kind": "Node", "name": "Node_%d" % n, "position": [30 + col * 38, 215 - row * 40],
                      "children": [{"kind": "Sprite", "name": "item_%02d" % n, "scale": 0.5}]})
    # the characters stand about 250 points tall: their containers draw them smaller
    foods.append({"kind": "Node", "name": "sd_chara", "scale": 0.8, "children": [
        {"kind": "Sprite", "name": "sd_chara_01", "position": [500, 240],
         "texture": picture("material/ranking/chara_placeholder.png", 40, 40, (200, 200, 200))}]})
    foods.append({"kind": "Node", "name": "sd_chara_gest", "scale": 0.8, "children": [
        {"kind": "Sprite", "name": "sd_chara_01", "position": [660, 240],
         "texture": picture("material/ranking/chara_placeholder.png", 40, 40, (200, 200, 200))}]})
    children.append(panel("group_mask", [0, 130], [600, 250], [250, 230, 190], [
        {"kind": "Node", "name": "group", "children": foods}], clipping=True))
    return {"kind": "Node", "name": name, "position": pos, "size": [600, 520], "children": children}


def own_result(name, pos):
    """The own-result block: 600 x 260 points."""
    return {"kind": "Node", "name": name, "position": pos, "size": [600, 260], "children": [
        panel("bg_own", [0, 0], [600, 260], [235, 245, 255]),
        text("Text_player", [330, 215], 28, "なまえ"),
        {"kind": "TextBMFont", "name": "Text_ranking", "position": [330, 160], "text": "----e", "color": BROWN},
        text("Text_count", [330, 110], 26, "0"),
        text("Text_costume-get", [330, 50], 24, "コスチューム"),
        {"kind": "Node", "name": "sd_chara", "children": [
            {"kind": "Sprite", "name": "sd_chara_01", "position": [110, 230],
             "texture": picture("material/ranking/chara_placeholder.png", 40, 40, (200, 200, 200))}]},
    ]}


def scene(name, root, timeline=None):
    doc = {"format": "gorble-scene", "version": 1, "root": root}
    if timeline:
        doc["timeline"] = timeline
    return name, json.dumps(doc, ensure_ascii=False, indent=1) + "\n"


def shade():
    return {"kind": "LayerColor", "name": "shade", "size": [640, 1136], "color": [0, 0, 0], "opacity": 153}


def touch_block():
    """A clear panel over the screen below a popup that takes every touch, so the screen's
    buttons do not open a second popup while one is open."""
    return {"kind": "Layout", "name": "touch_block", "size": [640, 1136], "touchEnabled": True,
            "swallowTouches": True}


def documents():
    docs = []
    docs.append(scene("csb/main_ui/banner_ranking_01.csb", {
        "kind": "Node", "name": "banner_ranking_01", "children": [
            button("btn_ranking", [0, 0], [240, 160], "", (250, 200, 90)),
            text("Text_label", [-70, 55], 22, "現在", [200, 40, 90]),
            text("Text_event-name", [10, 55], 18, "イベント"),
            {"kind": "Layout", "name": "item_mask", "position": [-110, -60], "size": [80, 80], "children": [
                {"kind": "Node", "name": "Node_1", "position": [40, 40], "children": [
                    {"kind": "Sprite", "name": "item_01"}]}]},
            {"kind": "TextBMFont", "name": "Text_ranking", "position": [40, -20], "text": "----e", "color": BROWN},
        ]}))
    docs.append(scene("csb/main_ui/popup_ranking_start.csb", {
        "kind": "Node", "name": "popup_ranking_start", "size": [640, 1136], "children": [
            shade(), touch_block(),
            {"kind": "Node", "name": "window", "size": [640, 1136], "cascadeOpacity": True, "children": [
                event_block("contents_01", [20, 330], False),
                {"kind": "Node", "name": "group", "cascadeOpacity": True, "children": [
                    button("btn_yes", [200, 260], [220, 90], "みる"),
                    button("btn_no", [440, 260], [220, 90], "とじる", (150, 150, 150))]}]}]},
        popup_timeline("window")))
    docs.append(scene("csb/main_ui/popup_ranking_result.csb", {
        "kind": "Node", "name": "popup_ranking_result", "size": [640, 1136], "children": [
            shade(), touch_block(),
            {"kind": "Node", "name": "group", "size": [640, 1136], "cascadeOpacity": True, "children": [
                event_block("contents_01", [20, 440], True),
                own_result("contents_02", [20, 170]),
                button("btn_yes", [320, 100], [260, 90], "うけとる")]}]},
        popup_timeline("group")))
    rows = [panel("bg_rewards", [40, 250], [560, 640], [255, 250, 235])]
    for i in range(1, 5):
        rows.append(text("Text_%d" % i, [200, 820 - (i - 1) * 150], 28, "順位%d" % i))
    rows.append({"kind": "Node", "name": "sd_chara", "children": [
        {"kind": "Sprite", "name": "sd_chara_01", "position": [460, 900],
         "texture": picture("material/ranking/chara_placeholder.png", 40, 40, (200, 200, 200))}]})
    rows.append(text("Text_1_0", [200, 780], 20, "コスチューム"))
    for i in range(1, 4):
        rows.append({"kind": "Node", "name": "Node_%d" % i, "position": [420, 670 - (i - 1) * 150], "children": [
            {"kind": "Sprite", "name": "item_%02d" % i}]})
    rows.append(button("btn_close", [320, 300], [220, 80], "とじる", (150, 150, 150)))
    docs.append(scene("csb/main_ui/popup_remuneration_01.csb", {
        "kind": "Node", "name": "popup_remuneration_01", "size": [640, 1136], "children": [
            shade(), touch_block(), {"kind": "Node", "name": "setting_bg", "size": [640, 1136], "cascadeOpacity": True,
                      "children": rows}]},
        popup_timeline("setting_bg")))
    # the root stays at the origin, unscaled: the edit box is placed in world coordinates
    docs.append(scene("csb/main_ui/popup_name.csb", {
        "kind": "Node", "name": "popup_name", "size": [640, 1136], "children": [
            shade(), touch_block(),
            {"kind": "Node", "name": "window", "size": [640, 1136], "cascadeOpacity": True, "children": [
                panel("frame", [70, 440], [500, 320], [255, 250, 235]),
                text("Text_title", [320, 710], 26, "なまえをかえる"),
                {"kind": "Node", "name": "name", "children": [
                    {"kind": "TextField", "name": "TextField", "position": [320, 610], "size": [420, 60],
                     "placeholder": "なまえ", "fontSize": 28}]},
                {"kind": "Node", "name": "group", "children": [
                    button("btn_yes", [200, 500], [200, 80], ""),
                    button("btn_no", [440, 500], [200, 80], "", (150, 150, 150))]}]}]},
        popup_timeline("window")))
    docs.append(scene("csb/main_ui/ranking_scene.csb", {
        "kind": "Node", "name": "ranking_scene", "size": [640, 1136], "children": [
            {"kind": "LayerColor", "name": "bg", "size": [640, 1136], "color": [255, 236, 200]},
            {"kind": "ListView", "name": "ListView", "position": [0, 0], "size": [640, 1036]},
            panel("header", [0, 1036], [640, 100], [230, 110, 150], [
                text("Text_title", [320, 50], 32, "ランキング", WHITE),
                button("btn_back", [70, 50], [120, 80], "もどる", (170, 70, 110))])]}))
    docs.append(scene("csb/main_ui/ranking_contents_00.csb", {
        "kind": "Node", "name": "ranking_contents_00", "size": [640, 1040], "children": [
            event_block("content_01", [20, 500], True),
            own_result("content_02", [20, 220]),
            # rows hang from the root's bottom edge: -(height / 2) below the container's middle
            {"kind": "Node", "name": "content_03", "position": [0, 200], "size": [640, 400]},
            button("btn_name", [170, 140], [260, 80], "なまえをかえる"),
            button("btn_remuneration", [470, 140], [260, 80], "ほうしゅう", (250, 170, 60)),
        ]}))
    docs.append(scene("csb/main_ui/ranking_contents_03.csb", {
        "kind": "Node", "name": "ranking_contents_03", "children": [
            panel("panel_mask", [0, -100], [640, 100], [255, 255, 255], [
                panel("band", [10, 5], [620, 90], [255, 240, 245]),
                {"kind": "TextBMFont", "name": "BitmapFontLabel_1", "position": [70, 50], "text": "0", "color": BROWN},
                text("Text_player", [300, 50], 26, "なまえ"),
                text("Text_count", [540, 50], 26, "0")])],
    }, {"frameRate": 60,
        "animations": [{"name": "odd", "start": 0, "end": 1}, {"name": "even", "start": 10, "end": 11}],
        "tracks": [{"node": "panel_mask/band", "property": "opacity", "keys": [
            {"frame": 0, "value": 255, "tween": False}, {"frame": 10, "value": 120, "tween": False}]}]}))
    docs.append(scene("csb/main_ui/ranking_contents_04.csb", {
        "kind": "Node", "name": "ranking_contents_04", "children": [
            panel("ranking_bg_05", [0, -30], [640, 60], [240, 200, 170], [
                text("Text_footer", [320, 30], 22, "上位50位まで表示")])]}))
    return docs


def main():
    picture("material/food/item_reward_01.png", 64, 64, (240, 200, 60))   # gold
    picture("material/food/item_reward_02.png", 64, 64, (200, 200, 210))  # silver
    picture("material/food/item_reward_03.png", 64, 64, (190, 120, 70))   # bronze
    picture("material/editbox.png", 40, 40, (255, 255, 255))
    for rel, body in documents():
        path = os.path.join(ASSETS, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(body)
    # missing pictures only, each labelled with its file's name
    for rel, (w, h, rgb) in sorted(PICTURES.items()):
        label = os.path.splitext(os.path.basename(rel))[0].replace("_", " ").upper()
        write_picture(rel, w, h, label, "rect", tuple(rgb))


if __name__ == "__main__":
    main()
