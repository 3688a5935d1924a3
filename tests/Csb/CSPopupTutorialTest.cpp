// The tutorial popup over the packed scene file, opened through the tutorial service as the
// feeding and digestion screens open it: pages by phase, the closing page, the phase limit.
#include "Csb/CSPopupTutorial.h"

#include <string>
#include <vector>

#include "Csb/CSCommonChara.h"
#include "Csb/WidgetWorld.h"
#include "Service/TutorialService.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

using servicetest::writeMaster;

// One row of the tutorial table. The phase is written as the row id, so a page is found by the
// player's phase, and closeFlag 1 marks a page whose button closes the popup instead of moving on.
struct Page {
    int phase;
    std::string word;
    std::string image;
    int closeFlag;
};

// Each test writes its master rows, opens the popup through openAt(), then reads the nodes by name
// and taps the button. The player's phase and hidden_ tell whether a tap turned the page or closed
// the popup.
class CSPopupTutorialTest : public widgettest::WidgetWorld {
protected:
    // The system word row gives the two captions different texts, so caption() shows which one the
    // popup chose.
    void writePages(const std::vector<Page>& pages) {
        std::vector<std::vector<std::string>> rows;
        for (const Page& p : pages)
            rows.push_back({std::to_string(p.phase), p.word, p.image, std::to_string(p.closeFlag)});
        writeMaster<TutorialEntity>("tutorial",
                                    {{"id", 'k'}, {"word", 't'}, {"image", 't'}, {"close_flag", 'i'}}, rows);
        writeMaster<SystemWordEntity>("system_word",
                                      {{"id", 'k'}, {"close_button_word", 't'}, {"tutorial_popup_next", 't'}},
                                      {{"1", "とじる", "つぎへ"}});
    }
    // The popup the service opens at `phase`, after "in" has ended; counts the hide callback.
    CSPopupTutorial* openAt(int phase) {
        GameManager* gm = start();
        // The phase goes into the player before updatePhase(), because the service has to take up
        // the edited value before it decides whether to show a popup.
        editPlayer([phase](PlayerEntity& p) { p.tutorial_phase = phase; });
        gm->getTutorialSvc()->updatePhase();
        // The 7 is the z order the popup gets in scene_. A refusal by the service becomes null,
        // which the tests stop on before they touch the popup.
        if (!gm->getTutorialSvc()->showTutorialPopupIfEnable(7, scene_, [this] { ++hidden_; }))
            return nullptr;
        steps(10);
        return childOf<CSPopupTutorial>(scene_);
    }
    static int phase() { return GameManager::getInstance()->getPlayerEntity().tutorial_phase; }
    std::string pageText(CSPopupTutorial* popup) {
        auto* text = dynamic_cast<engine::ui::Text*>(find(find(popup, "comment"), "Text_01"));
        return text ? text->getString() : "<none>";
    }
    std::string caption(CSPopupTutorial* popup) {
        auto* text = dynamic_cast<engine::ui::Text*>(find(find(popup, "btn_no"), "Text"));
        return text ? text->getString() : "<none>";
    }
    engine::Texture2D* picture(CSPopupTutorial* popup) {
        auto* sprite = dynamic_cast<engine::Sprite*>(find(popup, "tutorial_bg"));
        return sprite ? sprite->getTexture() : nullptr;
    }
    // Pictures are compared by pointer. This works because the cache hands out one texture object
    // for one file name.
    static engine::Texture2D* packed(const std::string& name) {
        return engine::TextureCache::getInstance()->addImage("tutorial/" + name);
    }
    void tapNext(CSPopupTutorial* popup) {
        tapNode(find(popup, "btn_no"));
        steps(1);
    }

    int hidden_ = 0;
};

TEST_F(CSPopupTutorialTest, OpenedAtFourShowsThreePagesAndClosesAtSix) {
    // Only page 6 carries the close flag, so the taps go 4 to 5, 5 to 6, and the third one closes
    // while the phase stays at 6.
    writePages({{4, "page 4", "tutorial_04.png", 0},
                {5, "page 5", "tutorial_05.png", 0},
                {6, "page 6", "tutorial_06.png", 1}});
    CSPopupTutorial* popup = openAt(4);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), 7);
    // The popup leaves the scene by itself when "out" ends. This extra reference keeps the pointer
    // usable for the getParent() check after that, and the release() at the end balances it.
    popup->retain();

    struct Step {
        int phase;
        const char* text;
        const char* image;
    };
    const Step pages[] = {
        {4, "page 4", "tutorial_04.png"}, {5, "page 5", "tutorial_05.png"}, {6, "page 6", "tutorial_06.png"}};
    for (const Step& page : pages) {
        EXPECT_EQ(phase(), page.phase);
        EXPECT_EQ(pageText(popup), page.text) << page.phase;
        EXPECT_EQ(picture(popup), packed(page.image)) << page.phase;
        // the caption chosen for the first page stays, also on the closing page
        EXPECT_EQ(caption(popup), "つぎへ") << page.phase;
        EXPECT_EQ(hidden_, 0) << page.phase;
        // The tap comes last in the round, so the checks above see each page before it is left,
        // and the closing tap happens after page 6 was checked.
        tapNext(popup);
    }
    EXPECT_EQ(phase(), 6);
    EXPECT_EQ(hidden_, 1) << "the hide callback runs as the closing starts";
    EXPECT_NE(popup->getParent(), nullptr) << "\"out\" still plays";
    steps(12);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(hidden_, 1);
    EXPECT_EQ(phase(), 6);
    popup->release();
}

TEST_F(CSPopupTutorialTest, ClosingFirstPageSaysClose) {
    // The page it opens on is already the closing one, so the caption comes from close_button_word
    // rather than tutorial_popup_next.
    writePages({{2, "page 2", "tutorial_02.png", 1}});
    CSPopupTutorial* popup = openAt(2);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(caption(popup), "とじる");
    tapNext(popup);
    EXPECT_EQ(phase(), 2) << "a closing page does not advance the phase";
    EXPECT_EQ(hidden_, 1);
}

TEST_F(CSPopupTutorialTest, PageLayoutAndCharacter) {
    writePages({{1, "page 1", "tutorial_01.png", 1}});
    CSPopupTutorial* popup = openAt(1);
    ASSERT_NE(popup, nullptr);
    engine::Node* comment = find(popup, "comment");
    engine::Node* first = find(comment, "Text_01");
    ASSERT_NE(first, nullptr);
    // With the anchor at the top left corner, the position fixes the first line and longer texts
    // grow downwards.
    EXPECT_EQ(first->getAnchorPoint(), engine::Vec2(0.f, 1.f));
    EXPECT_EQ(first->getPosition(), engine::Vec2(20.f, 196.f));
    for (const char* name : {"Text_02", "Text_03", "Text_04", "Text_05"})
        EXPECT_FALSE(find(comment, name)->isVisible()) << name;
    // The character drawn in the scene file is only a placeholder. It is hidden, and the live
    // character hangs under "sd_chara" instead.
    EXPECT_FALSE(find(popup, "sd_chara_01")->isVisible());
    ASSERT_NE(popup->getCSCommonChara(), nullptr);
    EXPECT_EQ(popup->getCSCommonChara()->getParent(), find(popup, "sd_chara"));
    auto* next = dynamic_cast<engine::ui::Widget*>(find(popup, "btn_no"));
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isTouchEnabled());
}

TEST_F(CSPopupTutorialTest, MissingRowShowsAnEmptyPageAndGoesOn) {
    // There is no row for phase 4. The popup must treat it as an empty page that does not close,
    // so the next tap still reaches phase 5.
    writePages({{3, "page 3", "tutorial_03.png", 0}, {5, "page 5", "tutorial_05.png", 1}});
    CSPopupTutorial* popup = openAt(3);
    ASSERT_NE(popup, nullptr);
    tapNext(popup);
    EXPECT_EQ(phase(), 4);
    EXPECT_EQ(pageText(popup), "");
    EXPECT_EQ(picture(popup), nullptr) << "no picture rather than the previous page's";
    EXPECT_EQ(hidden_, 0);
    tapNext(popup);
    EXPECT_EQ(phase(), 5);
    EXPECT_EQ(pageText(popup), "page 5");
    tapNext(popup);
    EXPECT_EQ(hidden_, 1);
    EXPECT_EQ(phase(), 5);
}

TEST_F(CSPopupTutorialTest, PagesThatNeverCloseStopAtTheEndOfTheTutorial) {
    writePages({{8, "page 8", "tutorial_08.png", 0}, {9, "page 9", "tutorial_09.png", 0}});
    CSPopupTutorial* popup = openAt(8);
    ASSERT_NE(popup, nullptr);
    // Two taps take the phase from 8 to 10. The further ones show that the phase stops there and
    // that the hide callback does not run again.
    for (int i = 0; i < 5; ++i) tapNext(popup);
    EXPECT_EQ(phase(), 10);
    EXPECT_EQ(hidden_, 1);
    steps(12);
    EXPECT_EQ(childOf<CSPopupTutorial>(scene_), nullptr);
}

TEST_F(CSPopupTutorialTest, PictureNamesThatLeaveTheFolderShowNoPicture) {
    // A step up that leads back into the same folder, a leading slash, a subfolder and an empty
    // name are all refused. The page text must still appear in each case.
    const char* names[] = {"../tutorial/tutorial_01.png", "/tutorial_01.png", "sub/tutorial_01.png", ""};
    for (const char* name : names) {
        writePages({{1, "page", name, 1}});
        CSPopupTutorial* popup = openAt(1);
        ASSERT_NE(popup, nullptr) << name;
        EXPECT_EQ(picture(popup), nullptr) << name;
        EXPECT_EQ(pageText(popup), "page") << name;
        // The old popup goes first, so that childOf() in the next openAt() cannot find it.
        // Destroying the manager makes the next round start anew with the rows it has just
        // written.
        popup->removeFromParent();
        GameManager::destroy();
    }
}

}  // namespace
