// The character widget: which pictures a costume puts where, redressing, the animation table
// with its states and sounds, and the fade.
#include "Csb/CSCommonChara.h"

#include <functional>
#include <string>
#include <vector>

#include "CSCommonCharaTestSupport.h"

using charatest::CostumeRow;

namespace {

// Each path lists child names from the character down to one part. Hat and glasses are places that
// receive added pictures, while the other four parts have their own picture swapped.
const std::vector<std::string> kHat{"base", "head", "hat"};
const std::vector<std::string> kGlasses{"base", "head", "glasses"};
const std::vector<std::string> kFrontHair{"base", "head", "hair_front"};
const std::vector<std::string> kBackHair{"base", "hair_back"};
const std::vector<std::string> kBody{"base", "body", "body_01"};
const std::vector<std::string> kEye{"base", "head", "eye_01"};

// The scene file's own pictures.
const char* const kOwnFrontHair = "sd_chara/sd_02/hair_front.png";
// These serve as the baseline: a part without a costume layer must show its own picture again,
// also after redressing.
const char* const kOwnBackHair = "sd_chara/sd_02/hair_back.png";
const char* const kOwnBody = "sd_chara/sd_02/body_01.png";
const char* const kOwnEye = "sd_chara/sd_02/eye_01.png";

// Costume folders of the packaged sample pictures.
const std::vector<CostumeRow> kCostumes = {
    {1, "costume_01", {"", "", "", "", "", ""}},
    {2, "costume_02", {"hat.png", "", "", "", "", ""}},
    {3, "costume_03", {"hat.png", "", "", "", "body.png", ""}},
    {5, "costume_05", {"", "", "front_hair.png", "back_hair.png", "", ""}},
    {8, "costume_08", {"hat.png", "glass.png", "front_hair.png", "back_hair.png", "body.png", "eye.png"}},
    // a hat picture that is not packaged next to a body that is
    {20, "costume_03", {"missing_hat.png", "", "", "", "body.png", ""}},
};

// What a character shows at one moment. Hats and glasses are lists because those pictures are
// added as children, so a leftover or doubled one is visible as an extra entry. The other parts
// hold one picture each.
struct Look {
    std::vector<std::string> hats, glasses;
    std::string frontHair, backHair, body, eye;
};

class CSCommonCharaTest : public charatest::CharaWorld {
protected:
    void SetUp() override {
        CharaWorld::SetUp();
        if (HasFatalFailure()) return;
        // Rows are in place before any character is made, since creation already looks up its
        // costume.
        writeCostumeRows(kCostumes);
    }

    // Null from create is handed on without touching the scene, so callers assert first.
    CSCommonChara* make(int costumeId) {
        CSCommonChara* chara = CSCommonChara::create(costumeId);
        if (chara) scene_->addChild(chara);
        return chara;
    }

    static Look lookOf(CSCommonChara* c) {
        // The values fill Look by position, so this order must match its fields.
        return {addedPictures(part(c, kHat)),   addedPictures(part(c, kGlasses)),
                pictureOf(part(c, kFrontHair)), pictureOf(part(c, kBackHair)),
                pictureOf(part(c, kBody)),      pictureOf(part(c, kEye))};
    }
    // Compares part by part, so a failure points at the picture that is wrong.
    static void expectLook(CSCommonChara* c, const Look& expected) {
        const Look look = lookOf(c);
        EXPECT_EQ(look.hats, expected.hats);
        EXPECT_EQ(look.glasses, expected.glasses);
        EXPECT_EQ(look.frontHair, expected.frontHair);
        EXPECT_EQ(look.backHair, expected.backHair);
        EXPECT_EQ(look.body, expected.body);
        EXPECT_EQ(look.eye, expected.eye);
    }
};

// The expected look when no layer applies: a costume with empty columns, an id without a row, or a
// plain costume put on after a full one.
const Look kOwnLook{{}, {}, kOwnFrontHair, kOwnBackHair, kOwnBody, kOwnEye};

}  // namespace

// Works on a bare record, with no scene or tables. Each file name is built as "costume/", the
// folder, "/" and the column's value.
TEST(CSCommonCharaLayers, FilledColumnsInDressingOrder) {
    CostumeEntity all;
    all.costume_image = "costume_08";
    all.costume_image_hat = "h.png";
    all.costume_image_glass = "g.png";
    all.costume_image_front_hair = "f.png";
    all.costume_image_back_hair = "b.png";
    all.costume_image_body = "y.png";
    all.costume_image_eye = "e.png";
    const auto layers = CSCommonChara::getCostumeLayers(all);
    struct Expected {
        bool added;
        std::vector<std::string> path;
        std::string file;
    };
    // Order matters as well as content. The flag is true where a picture is added to the part and
    // false where it replaces the part's own.
    const Expected expected[] = {
        {true, kHat, "costume/costume_08/h.png"},        {true, kGlasses, "costume/costume_08/g.png"},
        {false, kFrontHair, "costume/costume_08/f.png"}, {false, kBackHair, "costume/costume_08/b.png"},
        {false, kBody, "costume/costume_08/y.png"},      {false, kEye, "costume/costume_08/e.png"},
    };
    // Fatal, because the loop below indexes six layers.
    ASSERT_EQ(layers.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(layers[i].added, expected[i].added);
        EXPECT_EQ(layers[i].path, expected[i].path);
        EXPECT_EQ(layers[i].file, expected[i].file);
    }
}

// A bad file value drops its own layer and leaves the others: with "../../csb/x.png" as the hat,
// the body still gives "costume/c/b.png". A folder that climbs out is part of each path, so it
// drops every layer. A plain sub-folder inside a value is kept.
TEST(CSCommonCharaLayers, EmptyAndUnsafeColumnsAreLeftOut) {
    struct Case {
        const char* name;
        std::string folder, hat, body;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"no columns", "c", "", "", {}},
        {"hat only", "c", "h.png", "", {"costume/c/h.png"}},
        {"a sub-folder is fine", "c", "sub/h.png", "", {"costume/c/sub/h.png"}},
        {"a value that climbs out", "c", "../../csb/x.png", "b.png", {"costume/c/b.png"}},
        {"an absolute value", "c", "/etc/passwd", "b.png", {"costume/c/b.png"}},
        {"a backslash", "c", "..\\x.png", "b.png", {"costume/c/b.png"}},
        {"a folder that climbs out", "../..", "h.png", "b.png", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CostumeEntity costume;
        costume.costume_image = c.folder;
        costume.costume_image_hat = c.hat;
        costume.costume_image_body = c.body;
        std::vector<std::string> files;
        for (const auto& layer : CSCommonChara::getCostumeLayers(costume)) files.push_back(layer.file);
        EXPECT_EQ(files, c.files);
    }
}

// Covers added pictures, swapped pictures and both together. Costume 5 changes just the hair, so
// its body and eye must stay the scene file's own.
TEST_F(CSCommonCharaTest, CostumesPutTheirPicturesOnTheirParts) {
    struct Case {
        int costumeId;
        Look look;
    };
    const Case cases[] = {
        {1, kOwnLook},
        {2, {{"costume/costume_02/hat.png"}, {}, kOwnFrontHair, kOwnBackHair, kOwnBody, kOwnEye}},
        {5,
         {{},
          {},
          "costume/costume_05/front_hair.png",
          "costume/costume_05/back_hair.png",
          kOwnBody,
          kOwnEye}},
        {8,
         {{"costume/costume_08/hat.png"},
          {"costume/costume_08/glass.png"},
          "costume/costume_08/front_hair.png",
          "costume/costume_08/back_hair.png",
          "costume/costume_08/body.png",
          "costume/costume_08/eye.png"}},
        // the hat picture is missing: that layer alone is skipped
        {20, {{}, {}, kOwnFrontHair, kOwnBackHair, "costume/costume_03/body.png", kOwnEye}},
        // no row: the default record, the scene file's own pictures
        {99, kOwnLook},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.costumeId);
        CSCommonChara* chara = make(c.costumeId);
        ASSERT_NE(chara, nullptr);
        // No play method has been called yet, so creation itself must enter the loop state.
        EXPECT_EQ(chara->getState(), CSCommonChara::kCharaStateLoop);
        expectLook(chara, c.look);
        chara->removeFromParent();
    }
}

TEST_F(CSCommonCharaTest, CostumeZeroIsTheEquippedOneAtCreation) {
    editPlayer([](PlayerEntity& p) { p.equipment_costume_id = 2; });
    CSCommonChara* chara = make(0);
    ASSERT_NE(chara, nullptr);
    // The equipped costume changes before the look is checked, so hat.png of costume 2 shows that
    // 0 was resolved once, at creation, and is not followed afterwards.
    editPlayer([](PlayerEntity& p) { p.equipment_costume_id = 5; });
    expectLook(chara, {{"costume/costume_02/hat.png"}, {}, kOwnFrontHair, kOwnBackHair, kOwnBody, kOwnEye});
    // redressing with 0 takes the equipped costume of that moment
    chara->updateCharaCostume(0);
    expectLook(
        chara,
        {{}, {}, "costume/costume_05/front_hair.png", "costume/costume_05/back_hair.png", kOwnBody, kOwnEye});
}

TEST_F(CSCommonCharaTest, RedressingReplacesTheCostume) {
    CSCommonChara* chara = make(2);
    ASSERT_NE(chara, nullptr);
    chara->updateCharaCostume(3);  // hat to hat: one hat, not two
    expectLook(chara, {{"costume/costume_03/hat.png"},
                       {},
                       kOwnFrontHair,
                       kOwnBackHair,
                       "costume/costume_03/body.png",
                       kOwnEye});
    chara->updateCharaCostume(8);
    // The same costume a second time: pictures added by the first call must come off before new
    // ones go on, or the lists would hold two.
    chara->updateCharaCostume(8);
    EXPECT_EQ(lookOf(chara).hats.size(), 1u);
    EXPECT_EQ(lookOf(chara).glasses.size(), 1u);
    // a plain costume takes every picture of the last one off
    chara->updateCharaCostume(1);
    expectLook(chara, kOwnLook);
}

TEST_F(CSCommonCharaTest, AnimationTable) {
    struct Case {
        const char* timeline;
        // Starts the animation and hands over the end callback. The rows for playLoop and
        // playSwipe ignore that argument.
        std::function<void(CSCommonChara*, std::function<void()>)> play;
        bool loops;
        const char* sound;  // nullptr: none
        int state;          // -1: left as it was
    };
    using C = CSCommonChara;
    const Case cases[] = {
        {"Loop", [](C* c, auto) { c->playLoop(); }, true, nullptr, 0},
        {"tap", [](C* c, auto cb) { c->playTap(cb); }, false, "se_stroke.mp3", 1},
        {"swipe_01", [](C* c, auto) { c->playSwipe(); }, false, nullptr, 2},
        {"swipe_02", [](C* c, auto cb) { c->playPout(cb); }, false, nullptr, 3},
        {"get_01", [](C* c, auto cb) { c->playEat(cb); }, false, nullptr, 4},
        {"get_02", [](C* c, auto cb) { c->playChewing(cb); }, false, "se_new_eat.mp3", 5},
        {"get_03", [](C* c, auto cb) { c->playSwallow(cb); }, false, nullptr, 6},
        {"emo_joy", [](C* c, auto cb) { c->playEmotionJoy(cb); }, false, nullptr, -1},
        {"emo_anger", [](C* c, auto cb) { c->playEmotionAnger(cb); }, false, nullptr, -1},
        {"emo_sorrow", [](C* c, auto cb) { c->playEmotionSorrow(cb); }, false, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeline);
        // Reset before the character is made, so sounds of the previous case aren't counted.
        engine::AudioEngine::getInstance()->reset();
        CSCommonChara* chara = make(1);
        ASSERT_NE(chara, nullptr);
        // Rows with state -1 must leave this value, 6, untouched. Swallow has no sound of its own,
        // so the sound counts below still start from zero.
        chara->playSwallow(nullptr);  // a known earlier state
        steps(1);
        int ended = 0;
        bool stateSetBeforeEnd = true;
        const int expectedState = c.state < 0 ? CSCommonChara::kCharaStateSwallow : c.state;
        c.play(chara, [&] {
            ++ended;
            // Looks at the state from inside the callback, which catches one that is set or reset
            // only as the animation ends. If the callback doesn't run, the flag stays true; the
            // count of ended covers that.
            if (chara->getState() != expectedState) stateSetBeforeEnd = false;
        });
        // the state is set at once, the sound before the timeline, the timeline at the next tick
        EXPECT_EQ(chara->getState(), expectedState);
        // Adding up both possible sounds catches a wrong or extra one: a silent row must give 0 in
        // total, and a row with a sound exactly 1. The next check then tells which one it was.
        EXPECT_EQ(effectsEndingWith("sound/se/se_stroke.mp3") + effectsEndingWith("sound/se/se_new_eat.mp3"),
                  c.sound ? 1u : 0u);
        if (c.sound) {
            EXPECT_EQ(effectsEndingWith(std::string("sound/se/") + c.sound), 1u);
        }
        steps(1);
        engine::ui::ActionTimeline* timeline = timelineOf(chara);
        ASSERT_NE(timeline, nullptr);
        EXPECT_EQ(timeline->getCurrentAnimationName(), c.timeline);
        EXPECT_EQ(timeline->isLooping(), c.loops);
        EXPECT_TRUE(timeline->isPlaying());
        // Sixty ticks of 1/30 s make 2 s, so a one-shot has stopped and run its callback by then,
        // while the loop must still be playing.
        steps(60);  // every animation of the file lasts at most 1 s
        if (c.loops) {
            EXPECT_TRUE(timeline->isPlaying());
        } else {
            EXPECT_FALSE(timeline->isPlaying());
            // playSwipe takes no callback
            if (std::string(c.timeline) != "swipe_01") {
                // Exactly once: a callback that is kept and run again would raise the count.
                EXPECT_EQ(ended, 1);
            }
        }
        EXPECT_TRUE(stateSetBeforeEnd);
        EXPECT_EQ(chara->getState(), expectedState);  // nothing resets it
        chara->removeFromParent();
    }
}

TEST_F(CSCommonCharaTest, FadeRunsOnTheBaseAfterTheDelay) {
    struct Case {
        float opacity;
        int expected;
    };
    // Targets are clamped to 0..255 and lose their fraction: 300 gives 255, -5 gives 0 and 64.7
    // gives 64, not 65.
    const Case cases[] = {{128.f, 128}, {0.f, 0}, {300.f, 255}, {-5.f, 0}, {64.7f, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        // Costume 8 puts on a hat, which the last check of this loop needs.
        CSCommonChara* chara = make(8);
        ASSERT_NE(chara, nullptr);
        engine::Node* base = part(chara, {"base"});
        ASSERT_NE(base, nullptr);
        chara->playFadeTo(0.5f, 0.5f, c.opacity);
        // Fourteen ticks are about 0.47 s, just short of the 0.5 s delay, so the opacity must not
        // have moved yet. The 16 ticks after that bring the total to 1.0 s, where delay and fade
        // together end.
        steps(14);  // within the delay
        EXPECT_EQ(base->getOpacity(), 255);
        steps(16);  // past delay + fade (30 ticks of 1/30 s)
        EXPECT_EQ(base->getOpacity(), c.expected);
        // the hat added by the costume fades with the base
        engine::Node* hat = part(chara, kHat)->getChildByTag(CSCommonChara::kCostumePartTag);
        ASSERT_NE(hat, nullptr);
        // The displayed opacity includes what the parents pass down. The fade is aimed at the
        // base, so the hat reaches the same value just by hanging below it.
        EXPECT_EQ(hat->getDisplayedOpacity(), c.expected);
        chara->removeFromParent();
    }
}

TEST_F(CSCommonCharaTest, MissingSceneFileFailsTheSetUp) {
    // Points file lookup at the test's own directory, where the character's scene file is not
    // found. create must then return null and not a character without parts.
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(dir_);
    EXPECT_EQ(CSCommonChara::create(1), nullptr);
}
