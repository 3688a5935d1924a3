// The cross-promotion popups: the chain over the kept campaigns, soonest end first, whichever
// button is tapped; the one-button form; an empty list.
#include "Ad/QVPopupSpanlet.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ad/SpanletManager.h"
#include "Csb/CSPopupCommon.h"
#include "Csb/WidgetWorld.h"
#include "engine/ui/Text.h"

namespace {

// The id is worked into the title, text and address, so a popup's comment or an opened address
// tells which campaign it came from. An empty button text asks for the one-button form.
SpanletInfo campaign(const std::string& id, long end, const std::string& buttonText) {
    SpanletInfo info;
    info.id = id;
    info.title = "title " + id;
    info.text = "text " + id;
    info.buttonText = buttonText;
    info.buttonUrl = "https://example.com/" + id;
    info.endTime = end;
    return info;
}

class SpanletPopupTest : public widgettest::WidgetWorld {
protected:
    void SetUp() override {
        WidgetWorld::SetUp();
        // The word table is written before start(), and its single row supplies the label that
        // every close button is compared with below.
        servicetest::writeMaster<SystemWordEntity>("system_word", {{"id", 'k'}, {"close_button_word", 't'}},
                                                   {{"1", "とじる"}});
        start();
        QVPopupSpanlet::clearQueue();
    }
    void TearDown() override {
        // The campaign list and the popup queue outlive a test, so both are emptied; otherwise
        // campaigns left over here could open popups in the next test.
        SpanletManager::getInstance()->setInfoList({});
        QVPopupSpanlet::clearQueue();
        WidgetWorld::TearDown();
    }
    // The popup that opened last and is not closing (the closing one is still a child while it
    // plays its "out").
    std::vector<CSPopupCommon*> popups() const {
        std::vector<CSPopupCommon*> out;
        for (engine::Node* child : scene_->getChildren())
            if (auto* p = dynamic_cast<CSPopupCommon*>(child)) out.push_back(p);
        return out;
    }
    static std::string label(engine::ui::Text* text) { return text ? text->getString() : "<none>"; }
};

TEST_F(SpanletPopupTest, AnEmptyListShowsNothing) {
    SpanletManager::getInstance()->setInfoList({});
    EXPECT_FALSE(QVPopupSpanlet::showIfNeeded(scene_, 7));
    EXPECT_TRUE(popups().empty());
    QVPopupSpanlet::show(nullptr, 7);  // no scene: nothing
    EXPECT_TRUE(popups().empty());
}

TEST_F(SpanletPopupTest, CampaignsFollowOneAnotherSoonestEndFirstWhicheverButtonIsTapped) {
    // the catalogue's order: latest end first
    SpanletManager::getInstance()->setInfoList(
        {campaign("c3", 300, "go 3"), campaign("c2", 200, ""), campaign("c1", 100, "go 1")});
    // The list is stored with end times 300, 200, 100 and the popups take it from the back, giving
    // c1, c2, c3. The empty button text of c2 leads to its one-button form.
    ASSERT_TRUE(QVPopupSpanlet::showIfNeeded(scene_, 7));
    struct Step {
        const char* comment;
        bool twoButtons;
        const char* yesLabel;
        const char* tap;  // "btn_yes" or "btn_no"
        // Only the yes button opens the campaign's address. The no button opens nothing, yet the
        // chain must go on to the next campaign all the same.
        const char* opened;
    } steps_[] = {
        {"text c1", true, "go 1", "btn_yes", "https://example.com/c1"},
        {"text c2", false, "<none>", "btn_no", ""},
        {"text c3", true, "go 3", "btn_no", ""},
    };
    for (const Step& s : steps_) {
        SCOPED_TRACE(s.comment);
        steps(30);
        std::vector<CSPopupCommon*> open = popups();
        // Exactly one popup may be left here: the previous one has finished closing, and just one
        // successor has opened.
        ASSERT_EQ(open.size(), 1u);
        CSPopupCommon* popup = open.back();
        EXPECT_EQ(popup->getLocalZOrder(), 7);
        EXPECT_EQ(popup->getComment(), s.comment);
        EXPECT_EQ(popup->isTwoButtons(), s.twoButtons);
        if (s.twoButtons) {
            EXPECT_EQ(label(popup->getBtnOkText()), s.yesLabel);
        }
        EXPECT_EQ(label(popup->getBtnCloseText()), "とじる");
        engine::Device::clearOpenedURLs();
        tapNode(popup->findChildByName(std::string("//") + s.tap));
        EXPECT_EQ(engine::Device::getLastOpenedURL(), s.opened);
        // These frames let the tapped popup play its closing and the next one open. After the last
        // row they leave the scene empty for the checks below.
        steps(60);
    }
    EXPECT_TRUE(popups().empty()) << "the chain ends with the queue";
    EXPECT_TRUE(QVPopupSpanlet::queue().empty());
}

}  // namespace
