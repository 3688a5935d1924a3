#!/usr/bin/env python3
"""Writes the scene files, placeholder pictures and sounds of the first-run screens (terms,
story, tutorial popup, settings and share popups) under assets-src/.

Run from anywhere: python3 tools/sampledata/firstrun_assets.py. The written files are
committed; existing pictures are rewritten only with --force-pictures. Every button and panel
picture has its own colour, and its caption or name is a text node of the scene file, so a
screenshot shows which part is which.
"""
import json
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generate import ASSETS  # noqa: E402
from placeholder import write_picture  # noqa: E402

W, H = 640, 1136
PICTURES = {}  # path below assets-src -> (w, h, rgb, shape, label)
SCENES = {}    # path below assets-src -> document


def picture(rel, w, h, rgb, shape="rect", label=None):
    """A placeholder picture with its name drawn on it (the file name without extension)."""
    if label is None:
        label = os.path.splitext(os.path.basename(rel))[0].upper().replace("_", " ")
    PICTURES[rel] = (w, h, rgb, shape, label)
    return rel


# ---------------------------------------------------------------- node helpers

def node(kind, name, **keys):
    out = {"kind": kind, "name": name}
    children = keys.pop("children", None)
    out.update(keys)
    if children:
        out["children"] = children
    return out


def text(name, pos, value="", size=26, color=(90, 60, 40), area=None, **keys):
    out = node("Text", name, position=list(pos), fontSize=size, textColor=list(color), text=value, **keys)
    if area:
        out["areaSize"] = list(area)
    return out


def button(name, pos, size, rgb, caption_node="Text", caption="", **keys):
    """A button with its own coloured picture and its caption as a child text."""
    pic = picture("material/firstrun/%s.png" % name, size[0], size[1], rgb, "pill", "")
    return node("Button", name, position=list(pos), size=list(size), normal=pic, pressed=pic, disabled=pic,
                children=[text(caption_node, (size[0] / 2, size[1] / 2), caption, 24, (255, 255, 255))], **keys)


def panel(name, pos, size, rgb, opacity=255, **keys):
    return node("Layout", name, position=list(pos), size=list(size), backgroundColor=list(rgb),
                backgroundOpacity=opacity, **keys)


def shade():
    return node("LayerColor", "shade", size=[W, H], color=[0, 0, 0], opacity=153)


def touch_block(position=(0, 0), size=(W, H)):
    """A clear panel over the screen below a popup that takes every touch, so nothing under
    the popup reacts while it is open."""
    return node("Layout", "touch_block", position=list(position), size=list(size), touchEnabled=True,
                swallowTouches=True)


def fade_tracks(nodes, a, b, c, d, top=255):
    """Opacity 0 -> top over frames a..b and top -> 0 over c..d on each node."""
    return [{"node": n, "property": "opacity",
             "keys": [{"frame": a, "value": 0}, {"frame": b, "value": t},
                      {"frame": c, "value": t}, {"frame": d, "value": 0}]} for n, t in nodes]


def scene(path, root, animations, tracks):
    SCENES[path] = {
        "format": "gorble-scene",
        "version": 1,
        "root": root,
        "timeline": {"frameRate": 60,
                     "animations": [{"name": n, "start": s, "end": e} for n, s, e in animations],
                     "tracks": tracks},
    }


def in_out_popup(path, root_name, window_children, window_name="window", group=True):
    """A popup: a shade and a window (with a "group" inside), "in" 0-12, "out" 20-30."""
    body = node("Node", "group", size=[W, H], cascadeOpacity=True, children=window_children) if group else None
    window = node("Node", window_name, size=[W, H], cascadeOpacity=True,
                  children=[body] if group else window_children)
    root = node("Node", root_name, size=[W, H], children=[shade(), touch_block(), window])
    scene(path, root, [("in", 0, 12), ("out", 20, 30)],
          fade_tracks([(window_name, 255), ("shade", 153)], 0, 12, 20, 30))


# ---------------------------------------------------------------- the scene files

def tap_icon():
    icon = picture("material/firstrun/talk_icon_tap.png", 48, 48, (255, 120, 160), "triangle_down", "TAP")
    root = node("Node", "talk_icon_tap_01", children=[
        node("Sprite", "icon", texture=icon, children=[text("name", (24, 24), "tap", 14, (255, 255, 255))])])
    moves = [{"frame": 20, "value": [0, 0]}, {"frame": 35, "value": [0, 10]}, {"frame": 50, "value": [0, 0]},
             {"frame": 80, "value": [0, -40]}, {"frame": 120, "value": [0, 80]}]
    scene("csb/main_ui/talk_icon_tap_01.csb", root,
          [("in", 0, 10), ("loop", 20, 50), ("out", 60, 70), ("tutorial_swipe", 80, 120)],
          [{"node": "icon", "property": "opacity",
            "keys": [{"frame": 0, "value": 0}, {"frame": 10, "value": 255}, {"frame": 60, "value": 255},
                     {"frame": 70, "value": 0}, {"frame": 80, "value": 255}]},
           {"node": "icon", "property": "position", "keys": moves}])


def tutorial_popup():
    image = picture("material/firstrun/tutorial_frame.png", 500, 340, (255, 240, 200), "rect", "")
    in_out_popup("csb/main_ui/popup_tutorial.csb", "popup_tutorial", [
        panel("frame", (40, 200), (560, 760), (255, 250, 235)),
        node("Layout", "image_mask", position=[80, 580], size=[480, 320], clipping=True, children=[
            node("Sprite", "frame_bg", texture=image, position=[240, 160]),
            node("Sprite", "tutorial_bg", position=[240, 160])]),
        node("Node", "comment", position=[60, 300], size=[520, 260], children=[
            text("Text_01", (20, 196), "", 24, area=(480, 190)),
            text("Text_02", (260, 120), ""), text("Text_03", (260, 90), ""),
            text("Text_04", (260, 60), ""), text("Text_05", (260, 30), "")]),
        node("Layout", "chara_mask", position=[50, 215], size=[140, 150], clipping=True, children=[
            node("Node", "sd_chara", position=[70, 5], scale=0.45, children=[
                node("Sprite", "sd_chara_01", texture="sd_chara/sd_chara_01.png", anchor=[0.5, 0])])]),
        button("btn_no", (320, 250), (240, 80), (120, 170, 230)),
    ])


def terms_popup():
    in_out_popup("csb/main_ui/popup_terms.csb", "popup_terms", [
        panel("frame", (50, 300), (540, 560), (255, 250, 235)),
        text("Text_01", (320, 800), "", 28, area=(500, 60)),
        node("Node", "comment", position=[70, 500], size=[500, 260], children=[
            text("Text_01", (10, 250), "", 24, area=(480, 220), anchor=[0, 1]),
            text("Text_02", (250, 120), ""), text("Text_03", (250, 90), ""),
            text("Text_04", (250, 60), ""), text("Text_05", (250, 30), "")]),
        button("btn_terms", (320, 470), (300, 70), (120, 170, 230)),
        button("btn_start", (320, 370), (300, 80), (240, 130, 160)),
    ])


def setting_popup():
    bar = picture("material/firstrun/slider_bar.png", 400, 20, (200, 200, 200), "pill", "")
    progress = picture("material/firstrun/slider_progress.png", 400, 20, (240, 150, 180), "pill", "")
    ball = picture("material/firstrun/slider_ball.png", 40, 40, (230, 90, 140), "circle", "")
    box = picture("material/firstrun/check_box.png", 60, 60, (230, 230, 230), "rect", "")
    cross = picture("material/firstrun/check_cross.png", 60, 60, (120, 200, 120), "rect", "ON")

    def slider(name, y, caption):
        return [text(name + "_caption", (120, y), caption, 24),
                node("Slider", name, position=[380, y], size=[400, 40], bar=bar, progressBar=progress,
                     ball=ball, percent=80)]

    body = [panel("frame", (0, 0), (560, 760), (255, 250, 235)),
            text("Text_title", (280, 710), "", 32)]
    body += slider("slider_bgm", 600, "BGM") + slider("slider_se", 510, "SE")
    body += [text("Text_title_0", (150, 420), "", 24),
             node("CheckBox", "check_push", position=[400, 420], size=[60, 60], background=box, cross=cross),
             button("btn_terms", (150, 300), (220, 70), (120, 170, 230), "Text_1"),
             button("btn_license", (410, 300), (220, 70), (150, 150, 220), "Text_1"),
             button("btn_takeover", (280, 190), (360, 70), (230, 170, 90), "Text_1"),
             button("btn_close", (280, 80), (240, 70), (160, 160, 160), "Text_1")]
    bg = node("Node", "setting_bg", position=[40, 190], size=[560, 760], cascadeOpacity=True, children=body)
    root = node("Node", "popup_setting_01", size=[W, H], children=[shade(), touch_block(), bg])
    scene("csb/main_ui/popup_setting_01.csb", root, [("in", 0, 12), ("out", 20, 30)],
          fade_tracks([("setting_bg", 255), ("shade", 153)], 0, 12, 20, 30))


def share_popup():
    badge = picture("material/firstrun/btn_fever.png", 260, 50, (250, 200, 60), "pill", "")
    in_out_popup("csb/main_ui/popup_share_01.csb", "popup_share_01", [
        panel("frame", (40, 180), (560, 820), (255, 250, 235)),
        node("ImageView", "bg_captcha", position=[320, 700], size=[288, 511]),
        node("Sprite", "btn_fever", texture=badge, position=[320, 420],
             children=[text("Text_fever", (130, 25), "", 22, (120, 60, 0))]),
        button("btn_twitter", (160, 340), (150, 70), (90, 170, 240), caption="Twitter"),
        button("btn_facebook", (320, 340), (150, 70), (70, 100, 190), caption="Facebook"),
        button("btn_line", (480, 340), (150, 70), (90, 200, 90), caption="LINE"),
        button("btn_save", (200, 240), (220, 70), (230, 150, 90), caption="写真を保存"),
        button("btn_close", (440, 240), (220, 70), (160, 160, 160), caption="とじる"),
    ])


def share_alert():
    # laid out for a 960-point-wide screen around its centre; the alert is scaled to the window
    body = node("Layout", "alert_panel", position=[-420, -380], size=[840, 760], backgroundColor=[255, 255, 255],
                backgroundOpacity=255, children=[
                    text("alert_title", (420, 710), "", 36),
                    node("ImageView", "alert_screenshot", position=[420, 470], size=[216, 384]),
                    node("TextField", "alert_text", position=[420, 200], size=[760, 120], fontSize=28,
                         text="Facebookに投稿", placeholder="", textColor=[40, 40, 40]),
                    button("alert_button_cancel", (220, 70), (300, 80), (160, 160, 160), caption="キャンセル"),
                    button("alert_button_send", (620, 70), (300, 80), (90, 170, 240), caption="送信")])
    mask = node("LayerColor", "shade", position=[-720, -1280], size=[1440, 2560], color=[0, 0, 0], opacity=153)
    root = node("Node", "common_share_alert", children=[mask, touch_block((-720, -1280), (1440, 2560)), body])
    scene("csb/android_share/common_share_alert.csb", root, [("alert_show", 0, 12), ("alert_hide", 20, 30)],
          fade_tracks([("alert_panel", 255), ("shade", 153)], 0, 12, 20, 30))


def story_scene():
    share = picture("material/firstrun/btn_share.png", 90, 90, (250, 170, 70), "circle", "SHARE")
    default_bg = picture("material/firstrun/story_bg_default.png", W, H, (210, 230, 250), "rect", "STORY BG DEFAULT")
    root = node("Node", "story_scene", size=[W, H], children=[
        node("Node", "bg_main", children=[node("Sprite", "bg_main", texture=default_bg)]),
        panel("bg_panel", (0, 0), (W, H), (0, 0, 0), 0, touchEnabled=True, swallowTouches=True),
        text("grade_text", (120, H - 60), "", 28, (60, 60, 60)),
        text("stage_text", (320, H - 60), "", 28, (60, 60, 60)),
        node("Button", "btn_share", position=[W - 70, H - 150], size=[90, 90], normal=share, pressed=share,
             disabled=share, children=[text("name", (45, 45), "share", 18, (255, 255, 255))]),
        node("Node", "talk_window", position=[0, 110]),
    ])
    scene("csb/main_ui/story_scene.csb", root, [], [])


def talk_window():
    plain = picture("material/firstrun/talk_window_plain.png", 620, 240, (255, 255, 255), "rect", "")
    for n, rgb in ((1, (255, 200, 215)), (2, (250, 215, 170)), (3, (215, 215, 215))):
        picture("story/talk_window_%02d.png" % n, 620, 240, rgb, "rect", "")
    root = node("Node", "talk_window_01", children=[
        node("Layout", "Panel", position=[10, 0], size=[620, 240], touchEnabled=True, swallowTouches=True),
        node("Node", "Node", cascadeOpacity=True, children=[
            node("Sprite", "window", texture=plain, position=[320, 120]),
            text("Text_name", (100, 210), "", 26, anchor=[0, 0.5]),
            text("Text_content_01", (320, 110), "", 26, area=(560, 150)),
            text("Text_content_02", (320, 80), "x"),
            text("Text_content_03", (320, 60), "x"),
            text("Text_content_04", (320, 40), "x")]),
    ])
    scene("csb/main_ui/talk_window_01.csb", root, [("in", 0, 12), ("false", 20, 30)],
          fade_tracks([("Node", 255)], 0, 12, 20, 30))


def main():
    force = "--force-pictures" in sys.argv
    for build in (tap_icon, tutorial_popup, terms_popup, setting_popup, share_popup, share_alert, story_scene,
                  talk_window):
        build()
    for rel, (w, h, rgb, shape, label) in sorted(PICTURES.items()):
        write_picture(rel, w, h, label, shape, rgb, force)
    for rel, doc in sorted(SCENES.items()):
        path = os.path.join(ASSETS, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False, indent=1)
            f.write("\n")
    # the story's share button sound: a placeholder, the tap sound's bytes
    camera = os.path.join(ASSETS, "sound", "se", "common_camera.mp3")
    if not os.path.exists(camera) or force:
        shutil.copyfile(os.path.join(ASSETS, "sound", "se", "se_tap.mp3"), camera)
    print("wrote %d pictures, %d scene files" % (len(PICTURES), len(SCENES)))


if __name__ == "__main__":
    main()
