// The settings popup over its packed scene file and the Java stand-in: texts, sliders and the
// notification check box (the record in memory, the engine's volumes, the bridge calls), the
// links through the URL opener, the data-transfer button and closing.
#include "Csb/CSPopupSetting.h"

#include <string>
#include <vector>

#include "Csb/WidgetWorld.h"
#include "Native/NativeTestSupport.h"
#include "engine/device/AudioEngine.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace {

using nativetest::notificationCalls;
using servicetest::writeMaster;

class CSPopupSettingTest : public widgettest::WidgetWorld {
protected:
    void SetUp() override {
        ASSERT_TRUE(nativetest::startJavaSide());
        WidgetWorld::SetUp();
        // The audio engine is one object for the whole process, so its volumes are reset before
        // and after a test.
        engine::AudioEngine::getInstance()->reset();
        writeWords("https://www.example.com/terms", "https://www.example.com/license");
    }
    void TearDown() override {
        testjvm::awaitIdle();
        engine::AudioEngine::getInstance()->reset();
        WidgetWorld::TearDown();
    }
    void writeWords(const std::string& tos, const std::string& license) {
        // The values stand in the order of the columns above them. The links test calls this again
        // with other links before it opens the popup.
        writeMaster<SystemWordEntity>("system_word",
                                      {{"id", 'k'},
                                       {"setting_popup_title", 't'},
                                       {"setting_popup_noti_text", 't'},
                                       {"setting_popup_policy_text", 't'},
                                       {"setting_popup_license_text", 't'},
                                       {"setting_popup_data_migration_text", 't'},
                                       {"close_button_word", 't'},
                                       {"tos_link", 't'},
                                       {"license_link", 't'}},
                                      {{"1", "せってい", "お知らせ", "利用規約", "ライセンス",
                                        "データ引き継ぎ", "とじる", tos, license}});
    }
    // The popup as the feeding screen opens it, after "in" has ended.
    CSPopupSetting* open(int bgm = 80, int se = 80, int push = 1) {
        start();
        editPlayer([&](PlayerEntity& p) {
            p.bgm_volume = bgm;
            p.se_volume = se;
            p.enable_push = push;
        });
        // The edit above changes the record in memory; this writes the same values to the
        // database. Both start equal, so a later difference between player() and stored() shows
        // what the popup has or hasn't saved.
        PlayerDAO<PlayerEntity>::getInstance()->updateData(GameManager::getInstance()->getPlayerEntity());
        CSPopupSetting* popup = create_func<CSPopupSetting>::create();
        if (!popup) return nullptr;
        scene_->addChild(popup, 7);
        popup->show();
        // Set after show() but before any tick, so it is in place before a test can press the
        // button.
        popup->setDataMigrationCB([this] { ++moves_; });
        steps(10);
        return popup;
    }
    static PlayerEntity player() { return GameManager::getInstance()->getPlayerEntity(); }
    static PlayerEntity stored() {
        PlayerEntity p;
        // Reads the row through the DAO and not from the game manager, so a change that is still
        // only in memory doesn't show up here.
        PlayerDAO<PlayerEntity>::getInstance()->getEntityDataById(1, p);
        return p;
    }
    static std::string label(engine::Node* node) {
        auto* text = dynamic_cast<engine::ui::Text*>(node);
        return text ? text->getString() : "<none>";
    }
    // Taps a slider at a fraction (0..1) of its width.
    void tapSlider(engine::Node* slider, float fraction) {
        // A fatal assertion leaves this helper only; the calling test goes on to its own checks.
        ASSERT_NE(slider, nullptr);
        const engine::Size size = slider->getContentSize();
        // Halfway up the slider, at the given share of its width: 0.5 is the centre. The
        // conversion takes the slider's place in the scene into account, so the point can go
        // straight to tap().
        const engine::Vec2 at =
            slider->convertToWorldSpace(engine::Vec2(size.width * fraction, size.height * 0.5f));
        tap(at.x, at.y);
    }

    int moves_ = 0;
};

TEST_F(CSPopupSettingTest, TextsAndStartValuesComeFromTheRowAndTheRecord) {
    // All three values differ from open()'s defaults of 80, 80 and 1, and the two volumes differ
    // from each other, so swapped sliders or ignored values would fail.
    CSPopupSetting* popup = open(35, 60, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(label(find(popup, "Text_title")), "せってい");
    EXPECT_EQ(label(find(popup, "Text_title_0")), "お知らせ");
    struct Caption {
        const char* button;
        const char* text;
    };
    const Caption captions[] = {{"btn_terms", "利用規約"},
                                {"btn_license", "ライセンス"},
                                {"btn_takeover", "データ引き継ぎ"},
                                {"btn_close", "とじる"}};
    for (const Caption& c : captions)
        EXPECT_EQ(label(find(find(popup, c.button), "Text_1")), c.text) << c.button;
    EXPECT_EQ(dynamic_cast<engine::ui::Slider*>(find(popup, "slider_bgm"))->getPercent(), 35);
    EXPECT_EQ(dynamic_cast<engine::ui::Slider*>(find(popup, "slider_se"))->getPercent(), 60);
    EXPECT_FALSE(dynamic_cast<engine::ui::CheckBox*>(find(popup, "check_push"))->isSelected());
}

TEST_F(CSPopupSettingTest, SlidersChangeTheRecordAndTheVolumeAtOnceButNotTheDatabase) {
    struct Case {
        const char* slider;
        float fraction;
        int expected;
    };
    // The ends must give exactly 0 and 100, and the middle 50. None of the expected values is 80,
    // the starting volume, so a slider that does nothing can't pass.
    const Case cases[] = {
        {"slider_bgm", 0.f, 0}, {"slider_bgm", 1.f, 100}, {"slider_se", 0.f, 0}, {"slider_se", 0.5f, 50}};
    for (const Case& c : cases) {
        CSPopupSetting* popup = open(80, 80, 1);
        ASSERT_NE(popup, nullptr);
        const bool music = std::string(c.slider) == "slider_bgm";
        tapSlider(find(popup, c.slider), c.fraction);
        const PlayerEntity p = player();
        EXPECT_EQ(music ? p.bgm_volume : p.se_volume, c.expected) << c.slider << " " << c.fraction;
        EXPECT_EQ(music ? p.se_volume : p.bgm_volume, 80) << c.slider << ": the other volume stays";
        auto* audio = engine::AudioEngine::getInstance();
        // The record holds percent and the audio engine a fraction, so 50 in the record must be
        // 0.5 there.
        EXPECT_FLOAT_EQ(music ? audio->getBackgroundMusicVolume() : audio->getEffectsVolume(),
                        c.expected / 100.f)
            << c.slider;
        const PlayerEntity saved = stored();
        EXPECT_EQ(music ? saved.bgm_volume : saved.se_volume, 80) << "saved only at the next save";
        popup->removeFromParent();
        // The next open() starts a new game manager and writes 80 and 80 again, so no volume is
        // carried into the next case.
        GameManager::destroy();
    }
}

TEST_F(CSPopupSettingTest, NotificationSwitchCallsTheBridgeInOrder) {
    CSPopupSetting* popup = open(80, 80, 1);
    ASSERT_NE(popup, nullptr);
    engine::Node* box = find(popup, "check_push");
    tapNode(box);
    EXPECT_EQ(player().enable_push, 0);
    tapNode(box);
    EXPECT_EQ(player().enable_push, 1);
    // Each tap makes two calls, initialise and then subscribe, even when it switches off. The
    // popup opened with notifications on, so the first tap gives false and the second true.
    EXPECT_EQ(notificationCalls(),
              (std::vector<std::string>{"onInitNotification", "onSetSubscription|false", "onInitNotification",
                                        "onSetSubscription|true"}));
    EXPECT_EQ(stored().enable_push, 1);
}

TEST_F(CSPopupSettingTest, LinksOpenThroughTheOpenerAndThePopupStays) {
    struct Case {
        const char* tos;
        const char* license;
        std::vector<std::string> opened;
    };
    // The addresses are expected in the order of the taps. Web and market links are passed on,
    // script and file links are dropped, and an empty link opens nothing without stopping the
    // other button from working.
    const Case cases[] = {
        {"https://www.example.com/terms",
         "https://www.example.com/license",
         {"https://www.example.com/terms", "https://www.example.com/license"}},
        {"javascript:alert(1)", "file:///data/gorble.db", {}},
        {"", "market://details?id=jp.example.game", {"market://details?id=jp.example.game"}},
    };
    for (const Case& c : cases) {
        // Rewritten before open(), which starts a new game manager. The one from the last round
        // was destroyed at its end, so the new links are the ones in use.
        writeWords(c.tos, c.license);
        CSPopupSetting* popup = open();
        ASSERT_NE(popup, nullptr) << c.tos;
        // The list of opened addresses is not part of the popup and would still hold those of the
        // round before.
        engine::Device::clearOpenedURLs();
        tapNode(find(popup, "btn_terms"));
        tapNode(find(popup, "btn_license"));
        EXPECT_EQ(engine::Device::getOpenedURLs(), c.opened) << c.tos;
        steps(20);
        EXPECT_EQ(popup->getParent(), scene_) << c.tos;
        popup->removeFromParent();
        GameManager::destroy();
    }
}

TEST_F(CSPopupSettingTest, DataTransferRunsTheCallbackWithThePopupOpen) {
    CSPopupSetting* popup = open();
    ASSERT_NE(popup, nullptr);
    tapNode(find(popup, "btn_takeover"));
    EXPECT_EQ(moves_, 1);
    // Long enough for a closing animation to finish, so a popup that is still in the scene really
    // has stayed.
    steps(20);
    EXPECT_EQ(popup->getParent(), scene_) << "no closing animation";
}

TEST_F(CSPopupSettingTest, CloseRunsTheHideCallbackThenLeaves) {
    struct Case {
        bool withCallback;
    };
    // The popup must close in the same way with no callback set; that round also shows that an
    // empty callback isn't called.
    for (const Case c : {Case{true}, Case{false}}) {
        CSPopupSetting* popup = open();
        ASSERT_NE(popup, nullptr);
        int hidden = 0;
        if (c.withCallback) popup->setHideCB([&hidden] { ++hidden; });
        tapNode(find(popup, "btn_close"));
        EXPECT_EQ(hidden, 0) << "after \"out\"";
        EXPECT_EQ(popup->getParent(), scene_);
        // 12 ticks take the popup past "out"; after them the callback has run once and the scene
        // no longer holds the popup.
        steps(12);
        EXPECT_EQ(hidden, c.withCallback ? 1 : 0);
        EXPECT_EQ(childOf<CSPopupSetting>(scene_), nullptr);
        GameManager::destroy();
    }
}

}  // namespace
