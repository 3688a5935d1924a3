#!/usr/bin/env python3
"""Writes the sample master data (sample-data/*.json) and the placeholder pictures and scene
files that the data names (assets-src/...).

The JSON documents are the source of truth once written: edit them by hand or change this
script and run it again (python3 tools/sampledata/generate.py from the top of the tree).
Existing pictures are left alone unless --force-pictures is given (tools/sampledata/README.md).
"""
import base64
import glob
import json
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DATA = os.path.join(ROOT, "sample-data")
ASSETS = os.path.join(ROOT, "assets-src")

INT_ID = "INTEGER PRIMARY KEY NOT NULL"
INT = "INTEGER NOT NULL"
REAL = "REAL NOT NULL"
TEXT = "TEXT NOT NULL"


# ---------------------------------------------------------------- pictures

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from placeholder import auto_colour, draw_png, read_list, write_picture  # noqa: E402

PICTURES = {}  # path below assets-src -> (w, h, label, shape, colour)
SCENES = {}    # path below assets-src -> text


def picture(rel, w, h, label, shape="rect", colour=None):
    PICTURES[rel] = (w, h, label, shape, colour)
    return rel


# ---------------------------------------------------------------- documents

class Table:
    def __init__(self, name, columns):
        self.name = name
        self.columns = columns  # [(name, type)]
        self.rows = []

    def add(self, *values):
        if len(values) != len(self.columns):
            raise ValueError("%s: %d values for %d columns" % (self.name, len(values), len(self.columns)))
        for (col, kind), v in zip(self.columns, values):
            if kind == TEXT and not isinstance(v, str):
                raise ValueError("%s.%s must be text" % (self.name, col))
            if kind != TEXT and not isinstance(v, (int, float)):
                raise ValueError("%s.%s must be a number" % (self.name, col))
        self.rows.append(values)

    def elements(self):
        n = len(self.columns)
        names = {"num": n}
        types = {"num": n}
        for i, (col, kind) in enumerate(self.columns):
            names["key_%d" % i] = col
            types["key_%d" % i] = kind
        out = [names, types]
        for row in self.rows:
            out.append({"key_%d" % i: v for i, v in enumerate(row)})
        return out


def cols(spec):
    """'id' first, then 'name:kind' items (i int, r real, t text)."""
    kinds = {"i": INT, "r": REAL, "t": TEXT}
    out = [("id", INT_ID)]
    for item in spec.split():
        name, kind = item.split(":")
        out.append((name, kinds[kind]))
    return out


def write_document(name, tables):
    parts = []
    for t in tables:
        lines = [json.dumps(e, ensure_ascii=False) for e in t.elements()]
        parts.append("  " + json.dumps(t.name) + ": [\n    " + ",\n    ".join(lines) + "\n  ]")
    text = "{\n" + ",\n".join(parts) + "\n}\n"
    json.loads(text)
    with open(os.path.join(DATA, name + ".json"), "w", encoding="utf-8") as f:
        f.write(text)


# ---------------------------------------------------------------- the game's tuning

GRADES = 6  # the last stage; grade 0 is the prologue
EVENT_FOODS = [13, 14, 19, 20]
GOLD, SILVER, BRONZE = 15, 16, 17
NEWER_FOOD = 18          # needs an app version above the stand-in's 1.0.0
NEWER_VERSION = "2.0.0"
CHAIN_MIN = 5            # digest_parameter.limit_break_chain_count; the tutorial page says it

FOOD_NAMES = {
    1: "おにぎり", 2: "たまごやき", 3: "からあげ", 4: "ハンバーグ", 5: "ナポリタン", 6: "オムライス",
    7: "カレーライス", 8: "ラーメン", 9: "ショートケーキ", 10: "プリン", 11: "おすし", 12: "ステーキ",
    13: "おだんご", 14: "たいやき", GOLD: "きんのりんご", SILVER: "ぎんのりんご", BRONZE: "どうのりんご",
    NEWER_FOOD: "パフェ", 19: "かきごおり", 20: "おもち",
}
# drawn on the pictures (the bitmap font has Latin letters only)
FOOD_LABELS = {
    1: "ONIGIRI", 2: "TAMAGO", 3: "KARAAGE", 4: "HAMBURG", 5: "NAPOLI", 6: "OMURICE", 7: "CURRY",
    8: "RAMEN", 9: "CAKE", 10: "PUDDING", 11: "SUSHI", 12: "STEAK", 13: "DANGO", 14: "TAIYAKI",
    GOLD: "GOLD", SILVER: "SILVER", BRONZE: "BRONZE", NEWER_FOOD: "PARFAIT", 19: "KAKIGORI", 20: "MOCHI",
}
SPECIAL_COLOURS = {GOLD: (235, 195, 60), SILVER: (200, 205, 215), BRONZE: (205, 130, 70)}
STAGE_NAMES = ["はじまりの草原", "にぎやか商店街", "ひみつの森", "きらきら海岸", "ふわふわ雲の上", "おかしのお城"]


def food_look(fid):
    """Shape and colour of a food and of its mog: ordinary circles, event diamonds, special
    octagons in their metal, the version-gated food a hexagon."""
    if fid in SPECIAL_COLOURS:
        return "octagon", SPECIAL_COLOURS[fid]
    if fid in EVENT_FOODS:
        return "diamond", auto_colour("FOOD %d" % fid)
    if fid == NEWER_FOOD:
        return "hexagon", auto_colour("FOOD %d" % fid)
    return "circle", auto_colour("FOOD %d" % fid)


def version_group():
    t = Table("version_info", cols("parameter_version:i word_version:i story_version:i banner_version:i "
                                   "install_app_version:i every_time_update:i"))
    t.add(1, 4, 3, 3, 1, 1, 0)
    return [t]


def install_app_group():
    t = Table("application", cols("app_name:t scheme:t"))
    t.add(1, "ゴーブル", "gorble://")
    t.add(2, "ゴーブルパズル", "gorblepuzzle://")
    return [t]


# grade -> (upgrade calories, the five band foods, the five band percents); band 3 is the
# running event's food (its own food outside events). The bands differ per grade and every
# band is used somewhere; grades 4 and 5 leave 5 % past the fifth band (the first food), grade 5
# has an empty first band (r = 0 still takes it) and an empty fifth food (the first food again).
GRADE_BANDS = {
    0: (300, (1, 2, 1, 1, 1), (70.0, 30.0, 0.0, 0.0, 0.0)),
    1: (1500, (1, 2, 1, 1, 2), (45.0, 25.0, 10.0, 15.0, 5.0)),
    2: (4000, (3, 4, 3, 1, 2), (35.0, 30.0, 10.0, 15.0, 10.0)),
    3: (10000, (5, 6, 5, 3, 4), (30.0, 30.0, 15.0, 15.0, 10.0)),
    4: (25000, (7, 8, 7, 5, 6), (30.0, 25.0, 10.0, 20.0, 10.0)),
    5: (60000, (9, 10, 9, 7, 0), (0.0, 40.0, 10.0, 30.0, 15.0)),
    6: (5000000000, (11, 12, 11, 9, NEWER_FOOD), (40.0, 25.0, 10.0, 15.0, 10.0)),
}


def background(g):
    if g == 0:
        return picture("background/giving_food/bg_prologue.png", 640, 1136, "PROLOGUE|BG 00", "rect",
                       (250, 240, 220))
    return picture("background/giving_food/bg_%02d.png" % g, 640, 1136, "BG %02d|STAGE %d" % (g, g), "rect",
                   auto_colour("STAGE %d" % g))


def parameter_group():
    tables = []

    grade = Table("grade", cols(
        "upgrade_calory:i generate_food_id_1:i generate_food_id_2:i generate_food_id_3:i generate_food_id_4:i "
        "generate_food_id_5:i generate_food_percent_1:r generate_food_percent_2:r generate_food_percent_3:r "
        "generate_food_percent_4:r generate_food_percent_5:r bg_image:t"))
    # rows 0 .. last stage: the gauges read the g-th row counting from 0
    for g in range(0, GRADES + 1):
        upgrade, ids, percents = GRADE_BANDS[g]
        grade.add(g, upgrade, *ids, *percents, os.path.basename(background(g)))
    tables.append(grade)

    food = Table("food", cols("food_image:t ios_version:t android_version:t"))
    mog = Table("mog", cols("base_calory:i grade_rate:r mog_image:t"))
    base = {1: 10, 2: 15, 3: 22, 4: 30, 5: 42, 6: 56, 7: 75, 8: 100, 9: 130, 10: 170, 11: 220, 12: 280,
            13: 60, 14: 60, GOLD: 1000, SILVER: 500, BRONZE: 200, NEWER_FOOD: 320, 19: 70, 20: 80}
    for fid in sorted(FOOD_NAMES):
        shape, colour = food_look(fid)
        version = NEWER_VERSION if fid == NEWER_FOOD else "1.0.0"
        kind = "EVENT" if fid in EVENT_FOODS else "FOOD"
        label = "%s %d|%s" % (kind, fid, FOOD_LABELS[fid])
        if fid == NEWER_FOOD:
            label += "|V" + NEWER_VERSION
        img = picture("food/food_%02d.png" % fid, 96, 96, label, shape, colour)
        food.add(fid, os.path.basename(img), version, version)
        width = {GOLD: 84, SILVER: 100, BRONZE: 84}.get(fid, 80)
        mimg = picture("tum/mog_%02d.png" % fid, width, width, "MOG %d|%s" % (fid, FOOD_LABELS[fid]), shape,
                       colour)
        mog.add(fid, base[fid], 1.05, os.path.basename(mimg))
    tables += [food, mog]

    unlock = Table("food_unlock_condition", cols("food_id:i target_food_id:i eat_count:i"))
    n = 1
    for g in range(1, GRADES + 1):
        # the second food of a grade comes after the first has been eaten a few times
        unlock.add(n, 2 * g, 2 * g - 1, 3 + 2 * g)
        n += 1
    # either of two foods unlocks the steak
    unlock.add(n, 12, 10, 30)
    tables.append(unlock)

    giving = Table("giving_food_parameter", cols(
        "food_generate_interval:r food_count_max:i food_add_mog_count:i food_mog_max:i seconds_to_get_food:r "
        "fever_interval:r fever_food_generate_interval:r special_gold_id:i special_silver_id:i special_bronze_id:i "
        "special_gold_percent:r special_silver_percent:r special_bronze_percent:r talk_interval:r "
        "giving_food_scene_video_interval:r giving_food_tossed_time:r giving_food_area_height:r "
        "supermogtime_food_add_mog_count:i supermogtime_effect_time_1:r supermogtime_effect_time_2:r"))
    giving.add(1, 6.0, 15, 3, 60, 90.0, 10.0, 0.4, GOLD, SILVER, BRONZE, 5.0, 15.0, 80.0, 12.0,
               180.0, 0.4, 420.0, 4, 30.0, 90.0)
    tables.append(giving)

    digest = Table("digest_parameter", cols(
        "gravity:r physics_speed:r mog_distance_rate:r limit_break_chain_count:i chain_rate:r device_accel:r "
        "fever_interval:r fever_mog_generate_interval:r mog_fever_video_mog_count:i mog_fever_video_popup_percent:r "
        "mog_digest_at_once_count:r mog_digest_time_under_limit:r digest_chara_animation_chain:i "
        "digest_fever_special_mog_percent:r digest_fever_special_silver_mog_percent:r "
        "digest_mog_limit_turbulent_x:r digest_mog_limit_turbulent_y:r"))
    digest.add(1, 980.0, 1.0, 1.0, CHAIN_MIN, 0.1, 900.0, 10.0, 0.3, 6, 30.0, 0.8, 0.06, 6, 8.0, 30.0, 20.0,
               20.0)
    tables.append(digest)

    costume = Table("costume", cols(
        "up_giving_fever_time:r up_digest_fever_time:r up_food_gen_sec:r up_gold_mog_per:r up_silver_mog_per:r "
        "up_digest_calory_per:r costume_image:t costume_image_hat:t costume_image_glass:t "
        "costume_image_front_hair:t costume_image_back_hair:t costume_image_body:t costume_image_eye:t "
        "prize_tutorial:i prize_init:i prize_stage:i prize_gacha:i prize_event:i ios_version:t android_version:t"))
    part_shapes = {"hat": "triangle", "glass": "ring", "front_hair": "pill", "back_hair": "hexagon",
                   "body": "rect", "eye": "circle"}
    for c in COSTUMES:
        cid = c["id"]
        folder = "costume_%02d" % cid
        parts = []
        for key in ("hat", "glass", "front_hair", "back_hair", "body", "eye"):
            if key in c["parts"]:
                label = "C%02d|%s" % (cid, key.replace("_", " "))
                parts.append(os.path.basename(picture("costume/%s/%s.png" % (folder, key), 120, 120, label,
                                                      part_shapes[key], auto_colour("COSTUME %d" % cid))))
            else:
                parts.append("")
        b = c["bonus"]
        p = c["prize"]
        version = c.get("version", "1.0.0")
        costume.add(cid, *b, folder, *parts, *p, version, version)
    tables.append(costume)

    gacha = Table("gacha", cols("costume_id_1:i costume_id_2:i costume_id_3:i costume_id_4:i"))
    gacha.add(1, 9, 10, 11, 12)
    tables.append(gacha)

    system = Table("system", cols(
        "interval_from_last_play_1:r interval_from_last_play_2:r setting_bgm_volume:r setting_se_volume:r "
        "show_push_permit_popup_grade:i show_push_review_popup_grade:i permit_server_time_diff:i "
        "max_daily_play_video_ad_count:i interstitial_ad_interval:r interstitial_ad_launch_percent:r "
        "interstitial_ad_eat_percent:r interstitial_ad_move_percent:r last_stage_grade:i"))
    system.add(1, 24.0, 72.0, 80.0, 80.0, 2, 3, 300, 10, 300.0, 30.0, 20.0, 20.0, GRADES)
    tables.append(system)

    ranking = Table("ranking", cols("lobiId:t foodId:i rankingName:t desc:t start:t end:t resultEnd:t "
                                    "titleImage:t guest:t version:t"))
    for i, ev in enumerate(EVENTS, start=1):
        title = picture("material/food/%s" % ev["title"], 64, 64, "EVENT|%d" % i, "diamond",
                        food_look(ev["food"])[1])
        ranking.add(i, ev["board"], ev["food"], ev["name"], ev["desc"], ev["start"], ev["end"], ev["result"],
                    os.path.basename(title), ev["guest"], ev["version"])
        if ev["guest"]:
            guest_scene(ev["guest"], ev["guest_no"])
    tables.append(ranking)

    reward = Table("reward", cols("rankingId:i start:i end:i present:t value:i"))
    n = 1
    for i, ev in enumerate(EVENTS, start=1):
        for lo, hi, present, value in rewards(ev["costume"], ev.get("other", "bronze")):
            reward.add(n, i, lo, hi, present, value)
            n += 1
    tables.append(reward)

    video = Table("video_count_condition", cols("count:i start:t end:t"))
    video.add(1, 30, "{{date:-40}} 00:00:00", "{{date:-30}} 23:59:59")  # a campaign that is over
    video.add(2, 20, "{{date:-1}} 00:00:00", "{{date:+6}} 23:59:59")    # a running one
    tables.append(video)
    return tables


def rewards(costume, other):
    """Rank ranges of one event: the costume for the top three, then gold, silver and the other
    kind (any other text gives bronze foods); ranks past 100 win nothing."""
    return ((1, 3, "costume", costume), (4, 10, "gold", 3), (11, 50, "silver", 3), (51, 100, other, 5))


# bonuses: giving fever s, digest fever s, food interval s, gold %, silver %, calories %
# prizes: tutorial, init, stage, gacha, event
COSTUMES = [
    {"id": 1, "bonus": (0, 0, 0, 0, 0, 0), "prize": (0, 1, 0, 0, 0), "parts": ()},
    {"id": 2, "bonus": (1, 0, 0, 0, 0, 5), "prize": (0, 1, 0, 0, 0), "parts": ("hat",)},
    {"id": 3, "bonus": (2, 1, 0.5, 0, 0, 0), "prize": (1, 0, 0, 0, 0), "parts": ("hat", "body")},
    {"id": 4, "bonus": (0, 2, 0, 1, 0, 5), "prize": (0, 0, 2, 0, 0), "parts": ("glass", "body")},
    {"id": 5, "bonus": (3, 0, 0.5, 0, 2, 0), "prize": (0, 0, 3, 0, 0), "parts": ("front_hair", "back_hair")},
    {"id": 6, "bonus": (0, 3, 1.0, 0, 0, 10), "prize": (0, 0, 4, 0, 0), "parts": ("hat", "eye", "body")},
    {"id": 7, "bonus": (4, 2, 0, 2, 2, 10), "prize": (0, 0, 5, 0, 0), "parts": ("glass", "front_hair")},
    {"id": 8, "bonus": (5, 4, 1.0, 3, 2, 15), "prize": (0, 0, 6, 0, 0),
     "parts": ("hat", "glass", "front_hair", "back_hair", "body", "eye")},
    {"id": 9, "bonus": (2, 0, 0, 1, 0, 0), "prize": (0, 0, 0, 1, 0), "parts": ("hat",)},
    {"id": 10, "bonus": (0, 2, 0, 0, 1, 0), "prize": (0, 0, 0, 1, 0), "parts": ("glass",)},
    {"id": 11, "bonus": (0, 0, 0.5, 0, 0, 8), "prize": (0, 0, 0, 1, 0), "parts": ("body",)},
    {"id": 12, "bonus": (1, 1, 0, 1, 1, 3), "prize": (0, 0, 0, 1, 0), "parts": ("hat", "body"),
     "version": NEWER_VERSION},
    {"id": 13, "bonus": (3, 3, 0, 2, 0, 12), "prize": (0, 0, 0, 0, 1), "parts": ("hat", "body")},
    {"id": 14, "bonus": (0, 4, 0.5, 0, 2, 12), "prize": (0, 0, 0, 0, 1), "parts": ("glass", "back_hair")},
    {"id": 15, "bonus": (2, 2, 0.5, 1, 1, 10), "prize": (0, 0, 0, 0, 1), "parts": ("front_hair", "eye")},
    {"id": 16, "bonus": (4, 1, 0, 3, 0, 14), "prize": (0, 0, 0, 0, 1), "parts": ("hat", "glass", "body"),
     "version": NEWER_VERSION},
]

COSTUME_TEXT = {
    1: ("いつものふく", "ぺるののお気に入りのふだん着。", "とくになし", "はじめから持っている"),
    2: ("むぎわらぼうし", "おひさまの下でもへっちゃら。", "カロリー +5%", "はじめから持っている"),
    3: ("エプロン", "おてつだいの時にきるエプロン。", "フィーバー時間 +2秒", "チュートリアルをクリア"),
    4: ("まるめがね", "かしこく見えるめがね。", "ダイジェストフィーバー +2秒", "ステージ2に到達"),
    5: ("みつあみ", "かわいいみつあみヘア。", "フィーバー時間 +3秒", "ステージ3に到達"),
    6: ("くまさんパジャマ", "ふかふかのパジャマ。", "カロリー +10%", "ステージ4に到達"),
    7: ("マリンセーラー", "うみべにぴったり。", "きんのりんご出現率 +2%", "ステージ5に到達"),
    8: ("おひめさまドレス", "おかしのお城のおひめさま。", "すべてアップ", "ステージ6に到達"),
    9: ("ねこみみ", "にゃーん。", "フィーバー時間 +2秒", "ガチャで手に入る"),
    10: ("サングラス", "ちょっとクール。", "ダイジェストフィーバー +2秒", "ガチャで手に入る"),
    11: ("コックさん", "りょうりはまかせて。", "カロリー +8%", "ガチャで手に入る"),
    12: ("うさぎのきぐるみ", "ぴょんぴょん。", "すこしずつアップ", "ガチャで手に入る"),
    13: ("おまつりハッピ", "おまつりイベントの特別なふく。", "カロリー +12%", "ランキングイベントの上位入賞"),
    14: ("ゆかた", "たいやきイベントの特別なふく。", "カロリー +12%", "ランキングイベントの上位入賞"),
    15: ("ゆきんこずきん", "かきごおりイベントの特別なふく。", "カロリー +10%", "ランキングイベントの上位入賞"),
    16: ("はれぎ", "おもちイベントの特別なふく。", "カロリー +14%", "ランキングイベントの上位入賞"),
}

# Over the stand-in's days (day 0 is the day it starts): event 1 is in its result period
# until day 4, event 2 runs from day -2 to day 5 (results until day 10), day 11 has no event,
# event 3 (no guest) runs from day 12 to day 18 (results until day 21), days 22 and 23 have
# none, event 4 needs app 2.0.0 and runs from day 24 to day 30 (results until day 33); a
# 1.0.0 player sees no event from day 22 on.
EVENTS = [
    {"board": "gorble_event_dango", "food": 13, "name": "おだんご大食い大会",
     "desc": "期間中におだんごをたくさん食べてランキング上位をめざそう！\n上位入賞で特別なコスチュームがもらえるよ。",
     "start": "{{date:-14}} 12:00:00", "end": "{{date:-3}} 23:59:59", "result": "{{date:+4}} 23:59:59",
     "title": "event_food_13.png", "guest": "csb/sd_chara/guest_01.csb", "guest_no": 1, "costume": 13,
     "version": ""},
    {"board": "gorble_event_taiyaki", "food": 14, "name": "たいやきまつり",
     "desc": "たいやきを食べてダイジェストするとポイントになるよ！\n1位から3位までは特別なゆかたをプレゼント。",
     "start": "{{date:-2}} 12:00:00", "end": "{{date:+5}} 23:59:59", "result": "{{date:+10}} 23:59:59",
     "title": "event_food_14.png", "guest": "csb/sd_chara/guest_02.csb", "guest_no": 2, "costume": 14,
     "version": "0"},
    {"board": "gorble_event_kakigori", "food": 19, "name": "かきごおりチャレンジ",
     "desc": "つめたいかきごおりをたくさん食べよう！\n上位入賞で特別なずきんがもらえるよ。",
     "start": "{{date:+12}} 00:00:00", "end": "{{date:+18}} 23:59:59", "result": "{{date:+21}} 23:59:59",
     "title": "event_food_19.png", "guest": "", "guest_no": 0, "costume": 15, "version": "1.0.0",
     "other": "present"},
    {"board": "gorble_event_mochi", "food": 20, "name": "おもちつき大会",
     "desc": "新しいバージョンで遊べるイベント！\nおもちを食べてはれぎをゲットしよう。",
     "start": "{{date:+24}} 00:00:00", "end": "{{date:+30}} 23:59:59", "result": "{{date:+33}} 23:59:59",
     "title": "event_food_20.png", "guest": "csb/sd_chara/guest_03.csb", "guest_no": 3, "costume": 16,
     "version": NEWER_VERSION},
]


def guest_scene(path, n):
    tex = picture("sd_chara/guest_%02d.png" % n, 160, 220, "GUEST|%d" % n, "pill", auto_colour("GUEST %d" % n))
    SCENES[path] = json.dumps({
        "format": "gorble-scene", "version": 1,
        "root": {"kind": "Node", "name": "guest_%02d" % n, "children": [
            {"kind": "Sprite", "name": "body", "texture": tex, "position": [0, 110]}]},
        "timeline": {"frameRate": 60,
                     "animations": [{"name": "loop", "start": 0, "end": 60}],
                     "tracks": [{"node": "body", "property": "scale", "keys": [
                         {"frame": 0, "value": 1.0}, {"frame": 30, "value": 1.05}, {"frame": 60, "value": 1.0}]}]},
    }, ensure_ascii=False, indent=1) + "\n"


SYSTEM_WORDS = [
    ("share_default_normal", "ぺるのにごはんをあげてるよ！ #ゴーブル"),
    ("share_default_vine", "ぺるのがもぐもぐ中！ #ゴーブル"),
    ("local_push_text_1", "ぺるのがおなかをすかせて待ってるよ！"),
    ("local_push_text_2", "ごはんがたくさんたまっているよ。ぺるのに会いに来てね！"),
    ("local_push_text_3", "ひさしぶり！ぺるのがさみしがっているよ。"),
    ("daily_share_fever", "1日1回シェアでフィーバー！"),
    ("new_stage_share_fever", "シェアしてフィーバー！"),
    ("launch_fever", "おかえりなさい！フィーバースタート！"),
    ("tos_link", "https://www.example.com/gorble/terms"),
    ("license_link", "https://www.example.com/gorble/license"),
    ("fail_download_masterdata", "データの読み込みに失敗しました\nアプリを再起動してください"),
    ("review_popup_text", "ゴーブルを楽しんでいただけていますか？\nよろしければレビューをお願いします！"),
    ("review_popup_ok", "レビューする"),
    ("review_popup_no", "あとで"),
    ("review_popup_never", "今後表示しない"),
    ("review_link_ios", "https://www.example.com/gorble/review/ios"),
    ("review_link_android", "https://www.example.com/gorble/review/android"),
    ("probability_title", "出現確率"),
    ("probability_desc", "ガチャで手に入るコスチュームは、まだ持っていないものの中から同じ確率で選ばれます。"),
    ("push_permit_desc", "ごはんがたまったらお知らせしてもいいですか？"),
    ("push_permit_ok", "OK"),
    ("push_permit_cancel", "キャンセル"),
    ("grade_up_share_text", "ぺるのが新しいステージに進んだよ！ #ゴーブル"),
    ("grade_prefix_text", "ステージ"),
    ("get_special_mog_alert_title", "とくべつなごはん"),
    ("get_special_mog_alert_text", "{item}をゲットしたよ！"),
    ("video_viewing_button_word", "動画を見る"),
    ("close_button_word", "とじる"),
    ("video_viewing_text", "動画を見てフィーバーしよう！"),
    ("video_viewing_special_text", "動画を見るととくべつなごはんがもらえるよ！"),
    ("error_word", "エラー"),
    ("video_viewing_failed_text", "動画を再生できませんでした\nしばらくしてからもう一度お試しください"),
    ("giving_food_fever_chara_balloon_text", "フィーバーだよ！"),
    ("giving_food_special_mog_banner_text", "とくべつなごはんをもらおう！"),
    ("digest_fever_btn_text", "フィーバー"),
    ("digest_chain_unit", "チェーン"),
    ("special_costume_get_title", "コスチュームガチャ"),
    ("up_giving_fever_time_text", "ごはんフィーバー時間アップ"),
    ("up_digest_fever_time_text", "ダイジェストフィーバー時間アップ"),
    ("up_food_gen_sec_text", "ごはん出現スピードアップ"),
    ("up_gold_mog_per_text", "きんのりんご出現率アップ"),
    ("up_silver_mog_per_text", "ぎんのりんご出現率アップ"),
    ("up_digest_calory_per_text", "獲得カロリーアップ"),
    ("special_costume_get_description", "まだ持っていないコスチュームが1つもらえるよ！"),
    ("special_costume_get_probability", "出現確率はこちら"),
    ("digest_calory_gauge_text", "カロリー"),
    ("digest_calory_unit", "kcal"),
    ("new_costume_get_popup_title", "新しいコスチュームをゲット！"),
    ("new_costume_get_popup_ability", "能力"),
    ("new_costume_get_popup_dressed", "着がえる"),
    ("digest_fever_video_popup_rest", "のこり"),
    ("digest_fever_video_popup_description_up", "動画を見てスーパーもぐタイム！"),
    ("digest_fever_video_popup_description_down", "ごはん1つから出るもぐが増えるよ"),
    ("digest_fever_video_popup_effect_time", "効果時間"),
    ("video_viewing_special_close_btn_text", "見ない"),
    ("setting_popup_title", "せってい"),
    ("setting_popup_bgm_text", "BGM"),
    ("setting_popup_se_text", "効果音"),
    ("setting_popup_noti_text", "お知らせ"),
    ("setting_popup_noti_on", "ON"),
    ("setting_popup_noti_off", "OFF"),
    ("setting_popup_policy_text", "利用規約"),
    ("setting_popup_license_text", "ライセンス"),
    ("setting_popup_data_migration_text", "データ引き継ぎ"),
    ("share_popup_title", "シェアする"),
    ("share_popup_twitter", "Twitter"),
    ("share_popup_facebook", "Facebook"),
    ("share_popup_line", "LINE"),
    ("share_popup_save_photo", "写真を保存"),
    ("new_stage_popup_title", "新しいステージ！"),
    ("new_stage_popup_description", "新しいごはんが出るようになったよ！\nたくさん食べさせてあげてね。"),
    ("new_stage_popup_share_btn_text", "シェアする"),
    ("closet_scene_return_btn_text", "もどる"),
    ("closet_scene_gacha_tab_text", "ガチャ"),
    ("closet_scene_costume_tab_text", "コスチューム"),
    ("super_mog_time_rest_time", "のこり時間"),
    ("tutorial_popup_next", "つぎへ"),
    ("digest_fever_video_popup_description_down_left", "もぐが"),
    ("digest_fever_video_popup_description_down_right", "倍になる！"),
    ("closet_scene_gacha_impossible_text", "コンプリート！"),
    ("costume_get_popup_title", "コスチュームゲット！"),
    ("costume_range", "位以内で特別コスチュームをゲット！"),
    ("costume_out_range", "ランキング上位をめざそう！"),
    ("rename_yes", "けってい"),
    ("rename_no", "キャンセル"),
    ("costume_text", "上位入賞の特別コスチューム"),
    ("costume_get", "特別コスチュームをゲット！"),
    ("costume_no_get", "残念！次はがんばろう！"),
    ("giving_food_video_reward_text", "動画を見てごはんをもらおう！"),
    ("terms_thanks_word", "ダウンロードありがとうございます！"),
    ("terms_description", "ゲームを始める前に利用規約をお読みいただき、同意のうえでスタートしてください。"),
    ("terms_agree_btn_text", "同意してはじめる"),
    ("get_ranking_mog_alert_text", "報酬の{item}をゲットしたよ！"),
    ("ranking_header_title", "ランキングイベント"),
    ("ranking_header_hold", "開催中"),
    ("ranking_header_result", "結果発表"),
    ("data_migration_id_publish_text", "引き継ぎIDを発行しました\n新しい端末で入力してください"),
    ("data_migration_done_text", "データの引き継ぎが完了しました"),
]


def word_group():
    stage = Table("stage_name", cols("name:t"))
    for g, name in enumerate(STAGE_NAMES, start=1):
        stage.add(g, name)
    food_name = Table("food_name", cols("name:t"))
    for fid in sorted(FOOD_NAMES):
        food_name.add(fid, FOOD_NAMES[fid])
    costume_name = Table("costume_name", cols("name:t description:t ability:t unlock_condition:t"))
    for cid in sorted(COSTUME_TEXT):
        costume_name.add(cid, *COSTUME_TEXT[cid])
    eat = Table("chara_talk_eat", cols("grade:i word:t"))
    rand = Table("chara_talk_random", cols("grade:i word:t"))
    eat_lines = [(0, "おいしい！"), (0, "もぐもぐ…"), (0, "もっとちょうだい！"), (1, "おにぎり大好き！"),
                 (2, "あまくておいしい！"), (3, "森のにおいがする！"), (4, "しおの味がする！"),
                 (5, "ふわふわだ～"), (6, "しあわせ～！")]
    rand_lines = [(0, "おなかすいた～"), (0, "なにか食べたいな"), (0, "いい天気だね"), (1, "草原って気持ちいいね"),
                  (2, "商店街はにぎやかだね"), (3, "森の奥になにかあるのかな"), (4, "波の音がきこえる"),
                  (5, "雲の上ってふしぎ！"), (6, "お城のおかし、食べてみたい！")]
    for i, (g, w) in enumerate(eat_lines, start=1):
        eat.add(i, g, w)
    for i, (g, w) in enumerate(rand_lines, start=1):
        rand.add(i, g, w)
    sw = Table("system_word", [("id", INT_ID)] + [(k, TEXT) for k, _ in SYSTEM_WORDS])
    sw.add(1, *[v for _, v in SYSTEM_WORDS])
    tutorial = Table("tutorial", cols("word:t image:t close_flag:i"))
    pages = [
        ("ぺるのにごはんをあげよう！\nごはんを上にスワイプして投げてね。", 1),
        ("ごはんを食べるとおなかにもぐがたまるよ。\nボタンをタップしておなかの中を見てみよう！", 1),
        ("同じ色のもぐを指でなぞってつなげよう！\n%dつ以上つなげるとダイジェストできるよ。" % CHAIN_MIN, 1),
        ("たくさんつなげるとカロリーが多くもらえるよ！", 0),
        ("カロリーがたまるとステージが進むよ。", 0),
        ("フィーバー中はもぐがどんどん降ってくるよ！\nたくさんつなげよう！", 1),
        ("よくできました！\nごはんの画面にもどろう。", 1),
        ("ごはんは時間がたつと出てくるよ。", 0),
        ("コスチュームを着ると能力がアップするよ！\nこれでチュートリアルはおしまい！", 1),
    ]
    for phase, (word, close) in enumerate(pages, start=1):
        img = picture("tutorial/tutorial_%02d.png" % phase, 480, 320, "TUTORIAL|PAGE %d" % phase, "rect",
                      auto_colour("TUTORIAL %d" % phase))
        tutorial.add(phase, word, os.path.basename(img), close)
    sw_cols = {c for c, _ in sw.columns}
    assert len(sw_cols) == len(sw.columns), "duplicate system word"
    return [stage, food_name, costume_name, eat, rand, sw, tutorial]


SPEAKERS = {1: "ぺるの", 2: "はかせ", 3: "ナレーション", 4: "？？？"}  # 4: outside the coloured three

# (grade, speaker, transition, scene_effect, bg_image, chara_anime, zoom, word). Between them the
# lines use both cuts and one unknown cut ("fade"), every scene effect ("show", "hide", none and an
# unknown "blink") and every character animation (and an unknown "dance"); bg "" keeps the picture.
STORY = [
    (0, 3, "black", "hide", "bg_prologue.png", "", "", "ここは、おなかをすかせた子がくらす小さな世界。"),
    (0, 2, "", "", "", "", "", "やあ、きみが新しいおせわがかりだね。"),
    (0, 1, "white", "show", "bg_prologue.png", "normal", "1.0", "…おなか、すいた…"),
    (0, 2, "", "", "", "emo_sorrow", "", "この子はぺるの。たくさん食べて大きくなる不思議な子なんだ。"),
    (0, 4, "fade", "", "", "emo_pout", "", "（どこからか、ふしぎな声がきこえる…）"),
    (0, 1, "", "", "", "emo_joy", "", "ごはん、くれるの？やったー！"),
    (0, 2, "", "", "", "eat", "", "ごはんをあげて、おなかの中でダイジェストさせてあげてね。"),
    (1, 1, "white", "show", "bg_01.png", "emo_joy", "", "草原のごはん、ぜんぶ食べちゃった！"),
    (1, 2, "", "", "", "emo_anger", "", "こら、つまみ食いはだめだよ！次は商店街に行ってみよう。"),
    (2, 3, "black", "hide", "bg_02.png", "", "", "商店街に、いいにおいがただよっている…"),
    (2, 2, "", "", "", "normal", "", "ぺるの、よく食べるなあ。"),
    (2, 1, "white", "show", "", "emo_pout", "", "もっと食べたかったのに～。次は森だよね？"),
    (3, 3, "white", "show", "bg_03.png", "emo_sorrow", "", "森の奥で、ぺるのは迷子になりかけた。"),
    (3, 1, "", "", "", "eat", "1.2", "あまい実、見つけた！もぐもぐ…"),
    (4, 1, "black", "show", "bg_04.png", "dance", "", "海のごはんもおいしかった！"),
    (4, 2, "", "hide", "", "", "", "ぺるのは波打ちぎわへ走っていった。次は空の上だ！"),
    (5, 1, "white", "show", "bg_05.png", "emo_joy", "", "雲って食べられるんだね！"),
    (5, 2, "", "blink", "", "emo_anger", "", "雲を食べすぎないように！いよいよおかしのお城だよ。"),
    (6, 1, "white", "show", "bg_06.png", "eat", "", "お城のおかし、ぜーんぶ食べたよ！"),
    (6, 2, "", "", "", "normal", "", "ぺるの、おめでとう！これからもたくさん食べようね。"),
]


def story_group():
    detail = Table("story_detail", cols("grade:i speaker:i transition:t scene_effect:t bg_image:t chara_anime:t "
                                        "zoom:t word:t"))
    for n, line in enumerate(STORY, start=1):
        detail.add(n, *line)
    speaker = Table("speaker", cols("speaker_name:t"))
    for sid in sorted(SPEAKERS):
        speaker.add(sid, SPEAKERS[sid])
    return [detail, speaker]


def banner_group():
    image = Table("banner_image", cols("image:t"))
    info = Table("banner_info", cols("url:t probability:i"))
    for bid, (weight, rgb) in enumerate(((3, (250, 200, 90)), (1, (120, 200, 240)), (1, (200, 150, 230))), start=1):
        png = draw_png(600, 100, "BANNER %d|WEIGHT %d" % (bid, weight), "rect", rgb)
        image.add(bid, base64.b64encode(png).decode("ascii"))
        info.add(bid, "https://www.example.com/gorble/banner/%d" % bid, weight)
    return [image, info]


def spanlet_document(app_id):
    doc = {
        "apps": [
            {"_id": "5f0c3a9e1b7d2e4a6c8f0b99", "name": "ゴーブルパズル", "package": "jp.vemm.gorblepuzzle",
             "skipFirst": "0", "skipInterval": "0"},
            {"_id": app_id, "name": "ゴーブル", "package": "jp.vemm.gorble", "skipFirst": "1",
             "skipInterval": "3600"},
            {"_id": "6a1d4b0f2c8e3f5b7d9a1c22", "name": "ゴーブルラン", "package": "jp.vemm.gorblerun",
             "skipFirst": "0", "skipInterval": "0"},
        ],
        "campaigns": [
            {"_id": "c0a1", "title": "ゴーブルパズル配信中！", "text": "ぺるのがパズルになったよ。\n今すぐあそんでみてね！",
             "buttonText": "ダウンロード", "buttonUrl": "https://www.example.com/gorble/puzzle",
             "dispatchApps": [app_id], "startDate": "{{date:-7}} 00:00", "endDate": "{{date:+30}} 23:59",
             "setting": "1", "platforms": [1, 2], "installedDisplay": "0", "targetId": "5f0c3a9e1b7d2e4a6c8f0b99"},
            {"_id": "c0a2", "title": "おわったキャンペーン", "text": "このキャンペーンは終了しました。",
             "dispatchApps": [app_id], "startDate": "{{date:-60}} 00:00", "endDate": "{{date:-30}} 23:59",
             "setting": "1", "platforms": [2], "installedDisplay": 1, "targetId": "5f0c3a9e1b7d2e4a6c8f0b99"},
            # no button: a one-button popup; ends first, so it is shown first
            {"_id": "c0a3", "title": "おしらせ", "text": "ゴーブルパズルの大型アップデートは今週末まで！",
             "dispatchApps": [app_id, "5f0c3a9e1b7d2e4a6c8f0b99"], "startDate": "{{date:-1}} 00:00",
             "endDate": "{{date:+3}} 23:59", "setting": "1", "platforms": [2], "installedDisplay": 1,
             "targetId": "5f0c3a9e1b7d2e4a6c8f0b99"},
            {"_id": "c0a4", "title": "ゴーブルラン", "text": "ぺるのが走る！新作ゴーブルランの事前登録受付中。",
             "buttonText": "事前登録", "buttonUrl": "https://www.example.com/gorble/run",
             "dispatchApps": [app_id], "startDate": "{{date:-3}} 00:00", "endDate": "{{date:+10}} 12:00",
             "setting": "1", "platforms": [2], "installedDisplay": "1", "targetId": "6a1d4b0f2c8e3f5b7d9a1c22"},
            # dropped: inactive, not for this platform, not for this app
            {"_id": "c0a5", "title": "じゅんびちゅう", "text": "まだ公開していないキャンペーン。",
             "dispatchApps": [app_id], "startDate": "{{date:-1}} 00:00", "endDate": "{{date:+20}} 23:59",
             "setting": "0", "platforms": [2], "installedDisplay": 1, "targetId": "5f0c3a9e1b7d2e4a6c8f0b99"},
            {"_id": "c0a6", "title": "iOSだけ", "text": "iOS版だけのキャンペーン。",
             "dispatchApps": [app_id], "startDate": "{{date:-1}} 00:00", "endDate": "{{date:+20}} 23:59",
             "setting": "1", "platforms": [1], "installedDisplay": 1, "targetId": "5f0c3a9e1b7d2e4a6c8f0b99"},
            {"_id": "c0a7", "title": "ほかのアプリ向け", "text": "パズルの中だけで出るキャンペーン。",
             "dispatchApps": ["5f0c3a9e1b7d2e4a6c8f0b99"], "startDate": "{{date:-1}} 00:00",
             "endDate": "{{date:+20}} 23:59", "setting": "1", "platforms": [2], "installedDisplay": 1,
             "targetId": app_id},
        ],
    }
    text = json.dumps(doc, ensure_ascii=False, indent=2) + "\n"
    with open(os.path.join(DATA, "spanlet.json"), "w", encoding="utf-8") as f:
        f.write(text)


def spanlet_app_id():
    with open(os.path.join(ROOT, "cmake", "BuildSettings.cmake"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("set(GORBLE_SPANLET_APP_ID"):
                return line.split('"')[1]
    raise SystemExit("GORBLE_SPANLET_APP_ID not found")


def main():
    force = "--force-pictures" in sys.argv
    os.makedirs(DATA, exist_ok=True)
    write_document("version", version_group())
    write_document("install_app", install_app_group())
    write_document("parameter", parameter_group())
    write_document("word", word_group())
    write_document("story", story_group())
    write_document("banner", banner_group())
    spanlet_document(spanlet_app_id())
    drawn, total = 0, len(PICTURES) + 1
    # the in-feed ad's picture the stand-in serves (/ad/banner.png)
    drawn += write_picture(os.path.join(DATA, "ad", "banner.png"), 120, 120, "IN-FEED|AD", "rect", (240, 140, 60),
                           force)
    for rel, (w, h, label, shape, colour) in sorted(PICTURES.items()):
        drawn += write_picture(rel, w, h, label, shape, colour, force)
    # the screens' own lists (tools/sampledata/pictures/*.list)
    for listed in sorted(glob.glob(os.path.join(os.path.dirname(os.path.abspath(__file__)), "pictures", "*.list"))):
        for rel, w, h, shape, colour, label in read_list(listed):
            drawn += write_picture(rel, w, h, label, shape, colour, force)
            total += 1
    for rel, text in sorted(SCENES.items()):
        path = os.path.join(ASSETS, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    print("wrote 7 documents, %d of %d pictures, %d scene files" % (drawn, total, len(SCENES)))


if __name__ == "__main__":
    main()
