#!/usr/bin/env python3
"""Writes the digestion screen's placeholder scene files and pictures under assets-src/.

Scene files are readable JSON (docs/scene-files.md); timelines have fixed lengths that the
screen's tests rely on. Pictures are the placeholder module's: a shape in a colour with its name drawn on it.
Run from anywhere: python3 tools/sampledata/digest_assets.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from placeholder import draw_png  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets-src")
W, H = 640, 1136



def png(width, height, rgb, label="", circle=False):
    return draw_png(width, height, label, "circle" if circle else "rect", tuple(rgb))


def write(rel, data):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as f:
        f.write(data)


def node(kind, name="", **keys):
    n = {"kind": kind}
    if name:
        n["name"] = name
    n.update(keys)
    return n


def scene(rel, root, animations=(), tracks=()):
    doc = {"format": "gorble-scene", "version": 1, "root": root}
    if animations:
        doc["timeline"] = {"frameRate": 60,
                           "animations": [{"name": a, "start": s, "end": e} for a, s, e in animations],
                           "tracks": list(tracks)}
    write(rel, json.dumps(doc, indent=1, ensure_ascii=False) + "\n")


def track(path, prop, keys):
    return {"node": path, "property": prop, "keys": [{"frame": f, "value": v} for f, v in keys]}


def label(name, text, pos, size=22, color=(60, 40, 30)):
    return node("Text", name, position=pos, fontSize=size, textColor=list(color), text=text)


def pictures():
    write("chain/chain_dot.png", png(24, 24, (255, 240, 120), "", circle=True))
    write("chain/chain_line.png", png(40, 12, (255, 220, 90), "LINE"))
    write("fever_puzzle_gauge.png", png(110, 110, (255, 120, 170), "GAUGE", circle=True))
    write("digest/gauge_bar.png", png(400, 28, (250, 150, 60), "KCAL"))
    write("digest/btn_main.png", png(160, 96, (120, 190, 240), "FEED"))
    write("digest/btn_main_off.png", png(160, 96, (170, 170, 170), "FEED"))
    write("digest/light_ball.png", png(32, 32, (255, 255, 200), "", circle=True))
    write("digest/fever_btn_top.png", png(130, 150, (255, 90, 140), "FEVER"))
    write("digest/fever_btn_bottom.png", png(130, 150, (200, 60, 110), ""))
    write("digest/balloon.png", png(200, 110, (255, 255, 255), ""))
    write("digest/tum_frame.png", png(80, 80, (230, 230, 230), "MOG", circle=True))
    write("digest/particle.png", png(12, 12, (255, 250, 180), "", circle=True))


def scenes():
    scene("csb/main_ui/pazzle_header.csb",
          node("Node", "pazzle_header", size=[W, 100], children=[
              node("LayerColor", "bg", size=[W, 100], color=[255, 236, 210]),
              label("title", "DIGEST KCAL", [110, 72], 20),
              node("Node", "Node", position=[W / 2, 40], children=[
                  node("LoadingBar", "progressbar", texture="digest/gauge_bar.png", percent=0)])]),
          [("default_get", 0, 10), ("max_in", 20, 40), ("max_loop", 50, 80)],
          [track("Node", "scale", [(0, 1.0), (5, 1.06), (10, 1.0), (20, 1.0), (40, 1.12), (50, 1.0), (65, 1.05),
                                   (80, 1.0)])])
    scene("csb/main_ui/pazzle_footer.csb",
          node("Node", "pazzle_footer", size=[W, 320], children=[
              node("LayerColor", "bg", position=[0, 100], size=[W, 200], color=[250, 220, 190]),
              node("Node", "chara_balloon_02", position=[330, 400]),
              node("Node", "btn_fever", position=[110, 210]),
              node("Node", "btn_main", position=[540, 200], children=[
                  node("Button", "btn_main", normal="digest/btn_main.png", disabled="digest/btn_main_off.png")]),
              node("Node", "btn_shuffle", position=[330, 190], children=[
                  node("Node", "sd_chara", scale=0.5, children=[
                      node("Sprite", "sd_chara_01", texture="digest/tum_frame.png")])])]))
    scene("csb/main_ui/chara_balloon_02.csb",
          node("Node", "chara_balloon_02_root", children=[
              node("Node", "chara_balloon_02", children=[
                  node("Sprite", "bg", texture="digest/balloon.png"),
                  node("Text", "combo", position=[-20, 0], fontSize=40, textColor=[230, 80, 60], text="0",
                       children=[label("combo_02", "", [90, 0], 24)]),
                  label("normal", "", [0, 0], 22)])]),
          [("combo_in", 0, 10), ("combo_out", 20, 30), ("normal_in", 40, 50), ("normal_out", 60, 70)],
          [track("chara_balloon_02", "scale", [(0, 0.2), (10, 1.0), (20, 1.0), (30, 0.2), (40, 0.2), (50, 1.0),
                                               (60, 1.0), (70, 0.2)])])
    scene("csb/main_ui/kcal_get.csb",
          node("Node", "kcal_get", children=[
              node("Node", "Node_1", children=[
                  node("TextBMFont", "Text_value", font="digest/kcal.fnt", text="0"),
                  label("unit", "KCAL", [0, -30], 18)])]),
          [("in", 0, 10), ("out", 20, 30)],
          [track("Node_1", "opacity", [(0, 0), (10, 255), (20, 255), (30, 0)])])
    scene("csb/main_ui/puzzle_bg_field.csb",
          node("Node", "puzzle_bg_field", children=[
              node("LayerColor", "bg", size=[W, H], color=[255, 244, 226]),
              node("LayerColor", "bowl", position=[40, 210], size=[W - 80, 500], color=[245, 214, 180]),
              label("label", "BOWL", [W / 2, 240], 24, (180, 140, 100))]))
    scene("csb/main_ui/puzzle_bg_outer.csb",
          node("Node", "puzzle_bg_outer", children=[
              node("LayerColor", "rim_left", position=[0, 210], size=[12, 800], color=[200, 150, 110]),
              node("LayerColor", "rim_right", position=[W - 12, 210], size=[12, 800], color=[200, 150, 110])]))
    for rel, rgb, opacity in (("csb/main_ui/fever_puzzle_03.csb", [255, 200, 230], 200),
                              ("csb/main_ui/fever_puzzle_01.csb", [255, 120, 170], 120),
                              ("csb/main_ui/fever_puzzle_02.csb", [255, 80, 140], 80)):
        name = os.path.splitext(os.path.basename(rel))[0]
        scene(rel, node("Node", name, children=[
            node("LayerColor", "layer", size=[W, H], color=rgb, opacity=opacity),
            label("label", "FEVER", [W / 2, H - 160], 28, (200, 40, 100))]),
              [("loop", 0, 60)], [track("layer", "opacity", [(0, opacity), (30, opacity // 2), (60, opacity)])])
    scene("csb/main_ui/fx_fever_puzzle_01.csb",
          node("Node", "fx_fever_puzzle_01", children=[
              node("Particle", "sparkle", position=[W / 2, H / 2], texture="digest/particle.png",
                   emissionRate=20, life=1.5, maxParticles=40)]))
    items = [node("Node", "Node_%d" % i, position=[80 + 45 * (i - 1), 0], children=[
        node("Sprite", "item_%02d" % i, texture="digest/tum_frame.png", scale=0.5)]) for i in range(1, 13)]
    drops = [node("Node", "Node_%d" % i, position=[200 + 240 * (i - 13), -120], children=[
        node("Sprite", "item_%02d" % i, texture="digest/tum_frame.png")]) for i in (13, 14)]
    scene("csb/main_ui/fever_cutin_01.csb",
          node("Node", "fever_cutin_01", children=[
              node("Node", "cutin", position=[0, H / 2], children=[
                  node("LayerColor", "band", position=[0, -100], size=[W, 200], color=[255, 90, 140]),
                  label("title", "FEVER", [W / 2, 60], 48, (255, 255, 255)),
                  node("Node", "mask", children=[node("Node", "item", children=items)]),
                  node("Node", "item_drop", children=drops)])]),
          [("in", 0, 30), ("out", 40, 60)],
          [track("cutin", "position", [(0, [W, H / 2]), (20, [0, H / 2]), (40, [0, H / 2]), (60, [-W, H / 2])])])
    scene("csb/main_ui/cut_white_02.csb",
          node("Node", "cut_white_02", children=[node("LayerColor", "white", size=[W, H], color=[255, 255, 255])]),
          [("in", 0, 12), ("out", 20, 32)],
          [track("white", "opacity", [(0, 0), (12, 255), (20, 255), (32, 0)])])
    scene("csb/main_ui/btn_fever.csb",
          node("Node", "btn_fever", children=[
              node("Node", "Node", visible=False, children=[
                  node("Sprite", "fever_puzzle_02", position=[97, 115], texture="digest/fever_btn_bottom.png"),
                  node("Sprite", "fever_puzzle_gauge", position=[97, 115], texture="fever_puzzle_gauge.png"),
                  node("Sprite", "fever_puzzle_01", position=[97, 115], texture="digest/fever_btn_top.png"),
                  label("fever_puzzle_text", "FEVER", [97, 40], 20, (255, 255, 255))])]),
          [("in", 0, 10), ("out", 20, 30)],
          [track("Node", "scale", [(0, 0.0), (10, 1.0), (20, 1.0), (30, 0.0)]),
           track("Node", "visible", [(0, True), (29, True), (30, False)])])
    scene("csb/main_ui/tum.csb",
          node("Node", "tum_root", children=[
              node("Node", "tum", children=[node("Sprite", "tum_01", texture="digest/tum_frame.png")])]),
          [("swipe", 0, 6), ("chain_in", 10, 16), ("chain_out", 20, 26), ("animation0", 30, 48)],
          [track("tum", "scale", [(0, 1.0), (3, 1.15), (6, 1.1), (10, 1.1), (16, 1.1), (20, 1.1), (26, 1.0),
                                  (30, 1.0), (48, 0.0)]),
           track("tum", "opacity", [(30, 255), (48, 0)])])
    scene("csb/main_ui/fx_tum_digestion.csb",
          node("Node", "fx_tum_digestion", children=[
              node("Particle", "burst", texture="digest/particle.png", emissionRate=40, life=0.4, maxParticles=12,
                   duration=0.3)]))
    scene("csb/main_ui/fx_tum_digestion_02.csb",
          node("Node", "fx_tum_digestion_02", children=[node("Sprite", "light", texture="digest/light_ball.png")]),
          [("in", 0, 12), ("out", 20, 30)],
          [track("light", "scale", [(0, 0.2), (12, 1.0), (20, 1.0), (30, 0.0)])])


def sounds():
    source = os.path.join(ASSETS, "sound", "se", "se_tap.mp3")
    with open(source, "rb") as f:
        data = f.read()
    for rel in ("sound/se/se_mog_swipe.mp3", "sound/se/se_puzzle_vanish/se_puzzle_vanish_01.mp3",
                "sound/bgm/bgm_fever.mp3"):
        write(rel, data)


if __name__ == "__main__":
    pictures()
    scenes()
    sounds()
