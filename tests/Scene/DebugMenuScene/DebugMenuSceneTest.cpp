// The debug menu: the colour theme from the user default, the version line, the entries of
// the top page from the game's state, the moves it knows and the taps it ignores.
#include "Scene/DebugMenuScene.h"

#include "Base/BaseNode.h"
#include "Csb/WidgetWorld.h"
#include "Native/NativeTestSupport.h"
#include "Service/GivingFoodService.h"
#include "Service/OrbService.h"
#include "engine/files/UserDefault.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/TestJvm.h"
#include "engine/render/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Slider.h"

namespace {

using Menu = DebugMenuScene;

// Fixture for the debug menu. The tests put their state in place first (stored theme, version
// string, player, fever flags), then call enter() to build the menu, and header() or topList() to
// reach the widgets they check. The theme key is removed before and after each test, because the
// user default is a shared instance.
class DebugMenuSceneTest : public widgettest::WidgetWorld {
protected:
    // The theme key goes before start(), and the log is cleared last, so that a test sees what was
    // logged after the set-up. A failed ASSERT in the base SetUp() only returns from that
    // function; hence the explicit check before going on.
    void SetUp() override {
        ASSERT_TRUE(nativetest::startJavaSide());
        WidgetWorld::SetUp();
        if (HasFatalFailure()) return;
        engine::FileUtils::getInstance()->setSearchPaths({"material"});
        engine::UserDefault::getInstance()->deleteValueForKey(Menu::kThemeKey);
        start();
        engine::Log::instance().clear();
    }
    // Without the second removal a stored value such as 7 or -2 would still be there for whatever
    // runs next. The Java side is awaited before the base class takes its world down.
    void TearDown() override {
        engine::UserDefault::getInstance()->deleteValueForKey(Menu::kThemeKey);
        testjvm::awaitIdle();
        WidgetWorld::TearDown();
    }
    // Replaces the running scene and steps two frames before looking the menu up in its holder.
    // Null when the scene could not be created, so callers assert on the result. Take the new
    // pointer after each call, as the loops below do; the former menu has been replaced.
    Menu* enter() {
        engine::Scene* holder = Menu::createScene();
        if (!holder) return nullptr;
        engine::Director::getInstance()->replaceScene(holder);
        steps(2);
        return childOf<Menu>(holder);
    }
    // Null both when no child has this name and when the child is not a Layout. The base node
    // itself is not checked, so the menu must be built.
    static engine::ui::Layout* header(Menu* menu) {
        return dynamic_cast<engine::ui::Layout*>(menu->getBaseNode()->getChildByName("header"));
    }
    // Goes through item 0 of the page view and finds the list by tag, not by name; null if either
    // step meets another type.
    static engine::ui::ListView* topList(Menu* menu) {
        auto* page = dynamic_cast<engine::ui::Layout*>(menu->getPageView()->getItem(0));
        return page ? dynamic_cast<engine::ui::ListView*>(page->getChildByTag(Menu::kListTop)) : nullptr;
    }
};

TEST_F(DebugMenuSceneTest, ColourThemeFromTheUserDefault) {
    struct Case {
        const char* name;
        // Tells "no value" from a stored 0. Both give theme 0 and differ only in what is read back
        // from the defaults at the end of a pass.
        bool set;
        int stored;
        int theme;
        engine::Color3B light, dark;  // the header panel's gradient
    };
    const Case cases[] = {
        {"unset", false, 0, 0, {0xfc, 0xe2, 0xc4}, {0xf2, 0xd8, 0xba}},
        {"0", true, 0, 0, {0xfc, 0xe2, 0xc4}, {0xf2, 0xd8, 0xba}},
        {"1", true, 1, 1, {0x85, 0x68, 0x59}, {0x7a, 0x5e, 0x4f}},
        {"2", true, 2, 2, {0xa0, 0xa0, 0xa0}, {0x8c, 0x8c, 0x8c}},
        {"3", true, 3, 3, {0x89, 0xc3, 0xeb}, {0x7f, 0xb9, 0xe1}},
        {"7 is limited to 3", true, 7, 3, {0x89, 0xc3, 0xeb}, {0x7f, 0xb9, 0xe1}},
        {"-2 is limited to 0", true, -2, 0, {0xfc, 0xe2, 0xc4}, {0xf2, 0xd8, 0xba}},
    };
    for (const Case& c : cases) {
        auto* defaults = engine::UserDefault::getInstance();
        // The key is deleted explicitly for the unset case, so that the result does not depend on
        // which row ran before it.
        if (c.set)
            defaults->setIntegerForKey(Menu::kThemeKey, c.stored);
        else
            defaults->deleteValueForKey(Menu::kThemeKey);
        Menu* menu = enter();
        ASSERT_NE(menu, nullptr) << c.name;
        EXPECT_EQ(menu->getColorTheme(), c.theme) << c.name;
        engine::ui::Layout* panel = header(menu);
        ASSERT_NE(panel, nullptr) << c.name;
        EXPECT_EQ(panel->getBackGroundStartColor(), c.light) << c.name;
        EXPECT_EQ(panel->getBackGroundEndColor(), c.dark) << c.name;
        // The fallback of 99 shows whether the key exists. Unset must still answer 99, and the row
        // storing 7 must still read 7 although the menu uses theme 3: the limit is applied on
        // reading and not written back.
        EXPECT_EQ(defaults->getIntegerForKey(Menu::kThemeKey, 99), c.set ? c.stored : 99)
            << "nothing writes it";
    }
    // a few cells of the table: the outline, the list text, the popup buttons
    EXPECT_EQ(Menu::themeColor(0, Menu::kColorHeaderOutline, true), engine::Color3B(0x58, 0x38, 0x22));
    EXPECT_EQ(Menu::themeColor(1, Menu::kColorListText, true), engine::Color3B(0xff, 0xff, 0xff));
    EXPECT_EQ(Menu::themeColor(3, Menu::kColorListPanel, false), engine::Color3B(0x34, 0x58, 0xa3));
    EXPECT_EQ(Menu::themeColor(2, Menu::kColorPopupButton, true), engine::Color3B(0x46, 0x46, 0x46));
}

TEST_F(DebugMenuSceneTest, HeaderCarriesTheVersionLine) {
    // The answer to getVerString is set before the menu is built; the label checked below puts
    // "Ver." in front of it.
    engine::jni::JniHelper::callStaticVoidMethod(testjvm::kActivity, "setStringResult",
                                                 "(Ljava/lang/String;Ljava/lang/String;)V", "getVerString",
                                                 "1.2.3");
    Menu* menu = enter();
    ASSERT_NE(menu, nullptr);
    engine::ui::Layout* panel = header(menu);
    ASSERT_NE(panel, nullptr);
    auto* version = dynamic_cast<engine::Label*>(panel->getChildByName("label_version"));
    ASSERT_NE(version, nullptr);
    // The parts are joined by full-width slashes; an ASCII slash would fail the comparison.
    EXPECT_EQ(version->getString(), "Ver.1.2.3／releaseビルド／接続先：PRD");
    auto* close = dynamic_cast<engine::Label*>(panel->getChildByName("label_close"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getString(), "Close");
    EXPECT_EQ(close->getOutlineSize(), 5);
    EXPECT_EQ(panel->getLocalZOrder(), 4);
    EXPECT_EQ(panel->getContentSize(), engine::Size(960, 200));
}

TEST_F(DebugMenuSceneTest, TopPageListsTheGameState) {
    editPlayer([](PlayerEntity& p) {
        p.grade = 3;
        p.equipment_costume_id = 5;
    });
    // One fever on and the other off: the two Fever entries must read 1 and 0, so mixing up the
    // two services would show.
    GameManager::getInstance()->getGivingFoodSvc()->setIsGivingFoodFever(true);
    GameManager::getInstance()->getOrbSvc()->setIsOrbFever(false);
    Menu* menu = enter();
    ASSERT_NE(menu, nullptr);
    engine::ui::ListView* list = topList(menu);
    ASSERT_NE(list, nullptr);
    // The order is part of the check: the entry at index i must carry the kTopMenu value i. A new
    // entry therefore needs its place both in the enum and here.
    const char* const texts[] = {
        "現在のグレード: 3",       "現在のコスチューム: 5",
        "コスチューム情報表示: 0", "消費カロリーMAXチート",
        "ゴールドモグの追加",      "シルバーモグの追加",
        "ブロンズモグの追加",      "食物生成Spd: ×1.000",
        "消化Spd: ×1.000",         "食事画面Fever: 1",
        "消化画面Fever: 0",        "食べ物データリセット",
        "データ引き継ぎテスト",    "",
    };
    // Both sizes are asserted before the loop, which indexes the list and the item data with the
    // same i.
    ASSERT_EQ(list->getItems().size(), std::size(texts));
    ASSERT_EQ(menu->getListItemData().size(), std::size(texts));
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        engine::ui::Widget* item = list->getItem(i);
        auto* label = dynamic_cast<engine::Label*>(item->getChildByTag(Menu::kLabelTag));
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->getString(), texts[i]) << i;
        EXPECT_FLOAT_EQ(item->getContentSize().height, 120.f) << i;
        // User data is untyped and the cast cannot fail, so the pointer is first compared with the
        // menu's own item data and dereferenced only after that.
        auto* data = static_cast<Menu::ListItemData<Menu::TopMenuItemData>*>(item->getUserData());
        ASSERT_EQ(data, menu->getListItemData()[i]) << i;
        EXPECT_EQ(data->getData().getTopMenuType(), static_cast<Menu::kTopMenu>(i)) << i;
        auto* slider = dynamic_cast<engine::ui::Slider*>(item->getChildByTag(Menu::kSliderTag));
        // Checked in both directions: a speed entry without a slider fails, and so does a slider
        // on another entry. The middle position, 50, goes with the ×1.000 in the two speed texts.
        const bool speed = i == Menu::kTopMenuFoodSpeed || i == Menu::kTopMenuDigestSpeed;
        ASSERT_EQ(slider != nullptr, speed) << i;
        if (slider) EXPECT_EQ(slider->getPercent(), 50) << i;
    }
    EXPECT_FLOAT_EQ(list->getItemsMargin(), 10.f);
}

TEST_F(DebugMenuSceneTest, EntriesIgnoreTapsAndTheHeaderCloses) {
    Menu* menu = enter();
    ASSERT_NE(menu, nullptr);
    engine::ui::ListView* list = topList(menu);
    ASSERT_NE(list, nullptr);
    // A copy, so that a change made by a tap would show in the comparison.
    const PlayerEntity before = GameManager::getInstance()->getPlayerEntity();
    // Among these are the grade (0), the calorie cheat (3), the gold mog (4), the food data reset
    // (11) and the data transfer (12), entries that would change data or leave the screen if they
    // reacted.
    for (std::size_t i : {0u, 3u, 4u, 11u, 12u}) {
        tapNode(list->getItem(i));
        steps(2);
    }
    EXPECT_FALSE(menu->isMoveLatched());
    EXPECT_EQ(GameManager::getInstance()->getPlayerEntity().grade, before.grade);
    EXPECT_EQ(GameManager::getInstance()->getMogList().size(), 0u) << "no mog was added";
    EXPECT_FALSE(engine::Log::instance().contains("next screen"));

    // The same tap helper on the same menu does work here, which shows that the silence of the
    // entries above is not a tap that missed the scene.
    tapNode(header(menu));
    EXPECT_TRUE(menu->isMoveLatched());
    EXPECT_TRUE(engine::Log::instance().contains("next screen: GivingFoodScene"));
}

TEST_F(DebugMenuSceneTest, MovesItKnows) {
    struct Case {
        long id;
        const char* logged;
    };
    const Case cases[] = {
        {2, "next screen: GivingFoodScene"},
        {8, "next screen: DataMigrationScene"},
        {5, "Classes/Scene/DebugMenuScene function:onMoveScene line:136"},
    };
    for (const Case& c : cases) {
        // A new menu for each id, so that a move latched in one row cannot affect the next. The
        // log is cleared after entering, which leaves the lines of onMoveScene() to be searched.
        Menu* menu = enter();
        ASSERT_NE(menu, nullptr);
        engine::Log::instance().clear();
        menu->onMoveScene(c.id);
        EXPECT_TRUE(engine::Log::instance().contains(c.logged)) << c.id;
        steps(2);
    }
}

TEST_F(DebugMenuSceneTest, PopupAndResetShield) {
    Menu* menu = enter();
    ASSERT_NE(menu, nullptr);
    int cancelled = 0;
    menu->createPopup(
        "title", "", "", [&cancelled] { ++cancelled; }, nullptr);
    engine::Node* popup = menu->getBaseNode()->getChildByName("popup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), 1000);
    steps(4);
    EXPECT_FLOAT_EQ(popup->getScaleY(), 1.f) << "opened in 0.1 s";

    menu->playDataReset();
    engine::Node* shield = menu->getBaseNode()->getChildByName("touchShield");
    ASSERT_NE(shield, nullptr);
    // Between the header at 4 and the popup at 1000: the shield covers the header, while a popup
    // stays above it.
    EXPECT_EQ(shield->getLocalZOrder(), 6);
    EXPECT_EQ(shield->getOpacity(), 0);
    // The shield starts fully transparent and fades in; it stops at 200 of 255, so the menu still
    // shows through.
    steps(16);
    EXPECT_EQ(shield->getOpacity(), 200);
}

}  // namespace
