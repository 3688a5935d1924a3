#!/usr/bin/env python3
"""Writes the placeholder scene files and pictures of the data-transfer screen and its dialogs
(assets-src/csb/data_migration/...), the edit box's background "migration" and the debug
menu's slider pictures.

The files are committed; run this again after changing it
(python3 tools/sampledata/transfer_assets.py from the top of the tree).
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from placeholder import ASSETS, write_picture  # noqa: E402

BROWN = [90, 60, 40]
PINK = [231, 66, 145]
WHITE = [255, 255, 255]
DIR = "csb/data_migration/"
PICTURES = []


def picture(rel, w, h, label, shape="rect", colour=None):
    PICTURES.append((rel, w, h, label, shape, colour))
    return rel


def text(name, pos, font_size=26, value="", color=BROWN, **extra):
    node = {"kind": "Text", "name": name, "position": pos, "fontSize": font_size, "textColor": color, "text": value}
    node.update(extra)
    return node


def button(name, pos, size, title, colour="E66E96", picture_name=None):
    """A button whose title is its own (the screen sets it); the picture carries no label."""
    rel = picture("material/data_migration/%s.png" % (picture_name or name), size[0], size[1], "", "pill", colour)
    return {"kind": "Button", "name": name, "position": pos, "size": size, "normal": rel,
            "text": title, "fontSize": 28, "textColor": WHITE}


def timeline():
    """"in" fades and grows the window, "out" fades it; the mask follows the window."""
    return {"frameRate": 60,
            "animations": [{"name": "in", "start": 0, "end": 12}, {"name": "out", "start": 20, "end": 30}],
            "tracks": [
                {"node": "window", "property": "opacity", "keys": [
                    {"frame": 0, "value": 0}, {"frame": 12, "value": 255},
                    {"frame": 20, "value": 255}, {"frame": 30, "value": 0}]},
                {"node": "window", "property": "scale", "keys": [
                    {"frame": 0, "value": 0.8}, {"frame": 12, "value": 1.0}, {"frame": 20, "value": 1.0}]},
                {"node": "mask", "property": "opacity", "keys": [
                    {"frame": 0, "value": 0}, {"frame": 12, "value": 150},
                    {"frame": 20, "value": 150}, {"frame": 30, "value": 0}]}]}


def dialog(name, label, colour, texts, buttons):
    """A full-screen dialog: the touch-taking mask and a window of 520 x 560 at the centre."""
    window = {"kind": "Sprite", "name": "window", "position": [320, 568], "cascadeOpacity": True,
              "texture": picture("material/data_migration/%s_window.png" % name, 520, 560, label, "rect", colour),
              "children": texts + buttons}
    root = {"kind": "Node", "name": name, "size": [640, 1136], "children": [
        # the mask also takes every touch, so the screen below does not react while it is open
        {"kind": "Layout", "name": "mask", "size": [640, 1136], "backgroundColor": [0, 0, 0],
         "backgroundOpacity": 150, "touchEnabled": True, "swallowTouches": True},
        window]}
    return scene(DIR + name + ".csb", root, timeline())


def scene(rel, root, tl=None):
    doc = {"format": "gorble-scene", "version": 1, "root": root}
    if tl:
        doc["timeline"] = tl
    return rel, json.dumps(doc, ensure_ascii=False, indent=1) + "\n"


def documents():
    docs = []
    docs.append(scene(DIR + "main.csb", {
        "kind": "Node", "name": "data_migration_main", "size": [640, 1136], "children": [
            {"kind": "Sprite", "name": "bg", "position": [320, 568],
             "texture": picture("material/data_migration/bg.png", 640, 1136, "DATA|MIGRATION", "rect", "FCE6EE")},
            {"kind": "Layout", "name": "header", "position": [0, 1036], "size": [640, 100],
             "backgroundColor": [230, 110, 150], "backgroundOpacity": 255, "children": [
                 text("Text_title", [320, 50], 34, "データ引き継ぎ", WHITE)]},
            button("btn_close", [80, 1086], [130, 70], "もどる", "AA466E"),
            text("Text_issue", [320, 900], 28, "この端末のデータを引き継ぐ"),
            button("btn_01", [320, 800], [500, 100], "引き継ぎコードを発行"),
            text("Text_input", [320, 620], 28, "引き継ぎコードを入力"),
            {"kind": "Node", "name": "inputarea", "position": [70, 480], "size": [500, 90], "children": [
                {"kind": "Layout", "name": "Panel", "size": [500, 90], "backgroundColor": [255, 255, 255],
                 "backgroundOpacity": 255},
                text("code", [250, 45], 36, "", PINK)]},
            button("btn_02", [320, 360], [500, 100], "引き継ぐ", "5A8CDC"),
        ]}))
    docs.append(dialog("popup_alert", "CONFIRM", "FFF4F8", [
        text("text_01", [260, 420], 30, "引き継ぎを行いますか？"),
        text("text_02", [260, 340], 22, "この端末のデータは上書きされます。"),
    ], [button("btn_01", [140, 110], [220, 90], "やめる", "969696", "alert_btn_01"),
        button("btn_02", [380, 110], [220, 90], "引き継ぐ", "E66E96", "alert_btn_02")]))
    docs.append(dialog("popup_issue", "ISSUED", "FFF4F8", [
        text("text_01", [260, 460], 26, "引き継ぎコードを発行しました"),
        text("text_02", [260, 400], 22, "コードは控えておいてください"),
        text("code", [260, 200], 48, "", PINK),
    ], [button("btn_01", [260, 110], [260, 90], "とじる", "969696", "issue_btn_01")]))
    docs.append(dialog("popup_success", "DONE", "F4FFF4", [
        text("text_01", [260, 360], 26, "引き継ぎが完了しました", areaSize=[460, 200]),
    ], [button("btn_01", [260, 110], [260, 90], "OK", "E66E96", "success_btn_01")]))
    docs.append(dialog("popup_error", "ERROR", "FFF0F0", [
        text("text_01", [260, 470], 26, ""),
        text("text_02", [260, 400], 24, "", [200, 40, 60]),
        text("text_03", [260, 210], 22, "", areaSize=[460, 120]),
    ], [button("btn_01", [260, 110], [260, 90], "とじる", "969696", "error_btn_01")]))
    return docs


def main():
    for rel, body in documents():
        path = os.path.join(ASSETS, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(body)
    # the edit box's background, named without an extension
    picture(DIR + "migration", 60, 60, "CODE", "rect", "FFFFFF")
    picture("material/debug/slider_empty.png", 240, 24, "SLIDER", "pill", "C8C8C8")
    picture("material/debug/slider_bar.png", 240, 24, "", "pill", "E66E96")
    picture("material/debug/slider_ball.png", 40, 40, "", "circle", "FFFFFF")
    for rel, w, h, label, shape, colour in PICTURES:
        write_picture(rel, w, h, label, shape=shape, colour=colour, force=True)


if __name__ == "__main__":
    main()
