#!/usr/bin/env python3
"""Scene files, placeholder pictures and sounds of the feeding screen, its widgets and popups.

Writes below assets-src/; the written files are committed. Run from the repository root:
    python3 tools/sampledata/feeding_assets.py
Timelines run at 60 frames per second; each animation's frame range is written in the file,
so its length is (end - start) / 60 seconds.
"""

import json
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generate import png_bytes  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets-src")
W, H = 640, 1136


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as f:
        f.write(data)


def picture(rel, w, h, rgb):
    write(rel, png_bytes(w, h, rgb))
    return rel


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


def text(name, pos, size=24, color=(60, 40, 30), value="", **keys):
    return node("Text", name, position=list(pos), fontSize=size, textColor=list(color), text=value, **keys)


def button(name, pos, picture_rel, size, children=(), **keys):
    return node("Button", name, position=list(pos), size=list(size), normal=picture_rel,
                children=list(children), **keys)


def label(pos, value, size=18, color=(255, 255, 255)):
    """A caption that names what a placeholder stands for."""
    return text("caption", pos, size, color, value)


def track(path, prop, keys):
    return {"node": path, "property": prop, "keys": [{"frame": f, "value": v} for f, v in keys]}


def pop_tracks(path):
    """"in" over frames 0..12 and "out" over 20..30: a popup's window grows in, then shrinks."""
    return [track(path, "scale", [(0, 0.6), (12, 1.0), (20, 1.0), (30, 0.6)]),
            track(path, "opacity", [(0, 0), (12, 255), (20, 255), (30, 0)])]


POP = [("in", 0, 12), ("out", 20, 30)]


def shade():
    """Full-screen dimmer that also takes every touch, so nothing below a popup reacts."""
    return node("Layout", "shade", size=[W, H], backgroundColor=[0, 0, 0], backgroundOpacity=140,
                touchEnabled=True, swallowTouches=True)


def frame(pos, size, rgb=(255, 250, 235)):
    return node("Layout", "frame", position=list(pos), size=list(size), backgroundColor=list(rgb),
                backgroundOpacity=255)


def popup(rel, name, group_children, extra_root=()):
    root = node("Node", name, size=[W, H], children=[
        shade(),
        node("Node", "window", size=[W, H], cascadeOpacity=True, anchor=[0.5, 0.5], position=[W / 2, H / 2],
             children=[node("Node", "group", size=[W, H], cascadeOpacity=True,
                            children=group_children)]),
    ] + list(extra_root))
    scene(rel, root, POP, pop_tracks("window"))


def btn_with_text(name, pos, pic, text_name="Text", value=""):
    return button(name, pos, pic, (200, 80), [text(text_name, (100, 40), 26, (255, 255, 255), value)])


def main():
    # ---- pictures
    header_bg = picture("main_ui/header_bg.png", W, 146, (250, 220, 170))
    bar_back = picture("main_ui/bar_kcal_01.png", 360, 28, (120, 90, 70))
    bar_fill = picture("main_ui/bar_kcal_02.png", 360, 28, (240, 120, 60))
    btn_setting = picture("main_ui/btn_setting.png", 80, 80, (150, 150, 170))
    btn_share = picture("main_ui/btn_share.png", 80, 80, (90, 170, 230))
    footer_bg = picture("main_ui/footer_bg.png", W, 180, (200, 160, 120))
    btn_puzzle = picture("main_ui/btn_puzzle.png", 220, 150, (230, 90, 90))
    btn_closet = picture("main_ui/btn_closet.png", 150, 130, (180, 120, 210))
    btn_reward = picture("main_ui/btn_reward.png", 130, 130, (250, 200, 60))
    reward_balloon = picture("main_ui/reward_balloon.png", 220, 60, (255, 255, 255))
    banner_reward = picture("main_ui/banner_reward.png", 240, 90, (250, 180, 70))
    balloon = picture("main_ui/chara_balloon.png", 300, 110, (255, 255, 250))
    btn_yes = picture("main_ui/btn_yes.png", 200, 80, (240, 140, 60))
    btn_no = picture("main_ui/btn_no.png", 200, 80, (130, 130, 140))
    fever_glow = picture("main_ui/fever_glow.png", 24, 24, (255, 120, 160))
    supermog_glow = picture("main_ui/supermog_glow.png", 20, 20, (120, 230, 255))
    reward_glows = [picture("main_ui/fx_item_reward_%02d.png" % i, 110, 110, rgb)
                    for i, rgb in ((1, (255, 215, 0)), (2, (200, 205, 215)), (3, (205, 127, 50)))]
    for g in range(1, 7):
        picture("background/bg_stage/bg_stage_%02d.jpg" % g, 400, 220, (110 + 20 * g, 170, 230 - 20 * g))

    # ---- header: gauge, grade and stage texts, setting and share buttons (146 high from its origin)
    scene("csb/main_ui/main_header.csb", node("Node", "main_header", size=[W, 146], children=[
        node("Sprite", "header_bg", texture=header_bg, anchor=[0, 0]),
        node("Sprite", "bar_kcal_01", texture=bar_back, position=[300, 40]),
        node("LoadingBar", "bar_kcal_02", texture=bar_fill, position=[300, 40], percent=0),
        text("bar_text_01", (300, 72), 18),
        text("grade_text", (200, 112), 28),
        text("stage_text", (380, 112), 24),
        button("btn_setting", (560, 100), btn_setting, (80, 80), [label((40, 40), "設定")]),
        button("btn_share", (560, 30), btn_share, (80, 80), [label((40, 40), "share")]),
    ]))

    # ---- footer: digest button (replaced by btn_puzzle.csb), closet and video-reward buttons
    scene("csb/main_ui/btn_reward_01.csb", node("Node", "btn_reward_01", children=[
        button("btn_reward", (0, 0), btn_reward, (130, 130), [label((65, 65), "video")]),
        node("Node", "reward_balloon", position=[0, 110], scale=0, children=[
            node("Sprite", "balloon_bg", texture=reward_balloon),
            text("Text", (0, 0), 20)]),
    ]), [("in", 0, 12), ("out", 20, 30)],
        [track("reward_balloon", "scale", [(0, 0.0), (12, 1.0), (20, 1.0), (30, 0.0)])])

    scene("csb/main_ui/main_footer.csb", node("Node", "main_footer", size=[W, 180], children=[
        node("Sprite", "footer_bg", texture=footer_bg, anchor=[0, 0]),
        node("Node", "btn_puzzle", children=[button("btn_puzzle", (500, 90), btn_puzzle, (220, 150))]),
        node("Node", "btn_closet", children=[
            button("btn_closet", (100, 80), btn_closet, (150, 130), [label((75, 65), "closet")])]),
        node("File", "btn_reward_01", file="csb/main_ui/btn_reward_01.csb", position=[260, 80]),
    ]))

    scene("csb/main_ui/btn_puzzle.csb", node("Node", "btn_puzzle_root", children=[
        button("btn_puzzle", (-140, 90), btn_puzzle, (220, 150), [
            label((110, 120), "digest", 20),
            text("Text_1", (110, 60), 40, (255, 255, 255), "0"),
            text("Text_2", (110, 30), 18, (255, 240, 200), "0")]),
    ]), [("get", 0, 20), ("loop", 30, 90)],
        [track("btn_puzzle", "scale", [(0, 1.0), (10, 1.15), (20, 1.0), (30, 1.0), (60, 1.06), (90, 1.0)])])

    scene("csb/main_ui/banner_reward_02.csb", node("Node", "banner_reward_02", children=[
        button("btn_reward", (0, 0), banner_reward, (240, 90), [label((120, 70), "special", 16)]),
        text("Text_01", (0, -10), 18),
    ]))

    scene("csb/main_ui/main_bg.csb", node("Node", "main_bg", size=[W, H], children=[
        node("Sprite", "bg_main", texture="background/giving_food/bg_01.png", anchor=[0, 0]),
        node("Layout", "infeed_mask", position=[30, 760], size=[186, 128], backgroundColor=[255, 255, 255],
             backgroundOpacity=200, touchEnabled=True, swallowTouches=True, children=[
                 text("text_infeed", (0, 14), 16, (40, 40, 40), anchor=[0, 0.5]),
                 node("Node", "position", position=[93, 64])]),
    ]))

    # ---- character's talk balloon, pile of eaten foods, particles, special-food glows
    scene("csb/main_ui/chara_balloon_01.csb", node("Node", "chara_balloon_01", children=[
        node("Node", "chara_balloon", scale=0, children=[
            node("Sprite", "balloon_bg", texture=balloon),
            text("Text", (0, 5), 22, areaSize=[280, 90])]),
    ]), POP, [track("chara_balloon", "scale", [(0, 0.0), (12, 1.0), (20, 1.0), (30, 0.0)])])

    slots = []
    for i in range(1, 15):
        x = ((i - 1) % 5 - 2) * 40
        y = ((i - 1) // 5) * 30 - 200
        slots.append(node("Node", "Node_%d" % i, position=[x, y],
                          children=[node("Sprite", "item_%02d" % i, scale=0.6, visible=False)]))
    scene("csb/sd_chara/item_group.csb", node("Node", "item_group", children=[
        node("Node", "group", children=slots)]),
        [("get", 0, 10)], [track("group", "scale", [(0, 1.0), (5, 1.1), (10, 1.0)])])

    scene("csb/main_ui/fx_fever_main_01.csb", node("Node", "fx_fever_main_01", size=[W, H], children=[
        node("Particle", "fever", texture=fever_glow, position=[W / 2, H / 2], emissionRate=30, life=1.5,
             maxParticles=60)]))
    scene("csb/main_ui/fx_supermog_01.csb", node("Node", "fx_supermog_01", children=[
        node("Particle", "supermogmog", texture=supermog_glow, emissionRate=20, life=1.0, maxParticles=30)]))
    for i, glow in enumerate(reward_glows, 1):
        scene("csb/main_ui/fx_item_reward_%02d.csb" % i, node("Node", "fx_item_reward_%02d" % i, children=[
            node("Sprite", "glow", texture=glow, opacity=140)]))

    # ---- popups of the feeding screen
    popup("csb/main_ui/popup_reward_01.csb", "popup_reward_01", [
        frame((50, 300), (540, 560)),
        node("Node", "supermogtime", position=[320, 740], children=[label((0, 0), "Dezod Izu Vodi", 18, (80, 80, 80))]),
        text("Text_number_01", (250, 600), 24), text("Text_number_02", (420, 600), 30),
        text("Text_comment_01", (320, 540), 24, areaSize=[480, 80]),
        text("Text_comment_02", (320, 480), 22, areaSize=[480, 60]),
        btn_with_text("btn_yes", (200, 380), btn_yes),
        btn_with_text("btn_close", (440, 380), btn_no, "Text_1"),
    ])
    popup("csb/main_ui/popup_reward_02.csb", "popup_reward_02", [
        frame((60, 380), (520, 400)),
        text("Text_comment_01", (320, 700), 24, areaSize=[460, 60]),
        text("Text_comment_02", (320, 620), 24, areaSize=[460, 140]),
        text("Text_comment_03", (320, 540), 24, areaSize=[460, 60]),
        btn_with_text("btn_yes", (200, 450), btn_yes),
        btn_with_text("btn_no", (440, 450), btn_no),
    ])
    popup("csb/main_ui/popup_stage.csb", "popup_stage", [
        frame((40, 260), (560, 660)),
        node("Node", "title", children=[text("Text_title", (320, 870), 30)]),
        node("Node", "grade", children=[text("Text_grade", (200, 810), 26), text("Text_stage", (420, 810), 26)]),
        node("Layout", "stage_mask", position=[120, 560], size=[400, 220], clipping=True,
             children=[node("Node", "Node_1", position=[200, 110])]),
        node("Node", "comment", position=[60, 330], children=[
            text("Text_01", (40, 96), 22, areaSize=[440, 120]), text("Text_02", (260, 40), 22)]),
        btn_with_text("btn_yes", (200, 320), btn_yes),
        btn_with_text("btn_no", (440, 320), btn_no),
    ])

    reality = picture("main_ui/reality_icon.png", 90, 40, (230, 80, 160))
    popup("csb/main_ui/popup_get_01.csb", "popup_get_01", [
        frame((40, 240), (560, 700)),
        node("Node", "title", children=[text("Text_title", (320, 890), 30)]),
        node("Node", "Node_costume", position=[320, 700], children=[label((0, -120), "costume", 16, (80, 80, 80))]),
        node("Sprite", "reality_icon", texture=reality, position=[480, 820], children=[label((45, 20), "gacha", 14)]),
        text("Text_commentary", (320, 540), 22, areaSize=[480, 70]),
        text("Text_ability_01", (320, 480), 22),
        text("Text_ability_02", (320, 440), 22, areaSize=[480, 50]),
        btn_with_text("btn_yes", (200, 320), btn_yes),
        btn_with_text("btn_no", (440, 320), btn_no),
    ])

    # ---- sounds (silent placeholders, as the packaged ones)
    silent = os.path.join(ROOT, "sound", "se", "se_tap.mp3")
    for name in ("se_main_food.mp3", "se_new_release.mp3", "common_camera.mp3"):
        target = os.path.join(ROOT, "sound", "se", name)
        if not os.path.exists(target):
            shutil.copyfile(silent, target)


if __name__ == "__main__":
    main()
