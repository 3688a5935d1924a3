// The data-transfer dialog: its file, buttons and texts by type and error, one answer per
// dialog, and its "in" and "out".
#include "Csb/CSPopupDataMigration.h"

#include "Csb/WidgetWorld.h"
#include "engine/ui/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace {

using Popup = CSPopupDataMigration;

// These two words go into the master table, and the table test expects them back as the first text
// of the kPopupTypeShowIssued and kPopupTypeDone dialogs. That shows those texts come from the
// row.
constexpr const char* kPublishWord = "発行済みのコードです";
constexpr const char* kDoneWord = "引き継ぎが完了しました";

// Adds one system_word row to the widget world before the game starts. Its helpers look names up
// directly under the dialog's base sprite.
class CSPopupDataMigrationTest : public widgettest::WidgetWorld {
protected:
    void SetUp() override {
        WidgetWorld::SetUp();
        // A failed assertion in the base SetUp returns from that function only, so it has to be
        // checked here before going on with a world that is half built.
        if (HasFatalFailure()) return;
        // The cells of the row follow the order of the column list, so a new column needs its
        // value at the same place. The row is written before start() so that the words are there
        // when the game comes up.
        servicetest::writeMaster<SystemWordEntity>(
            "system_word",
            {{"id", 'k'}, {"data_migration_id_publish_text", 't'}, {"data_migration_done_text", 't'}},
            {{"1", kPublishWord, kDoneWord}});
        start();
    }
    // The dialog is added but not shown, so a test sees it hidden until it calls show() itself. A
    // null from create() is passed on for the test to assert.
    Popup* open(Popup::PopupType type, const std::string& code, Popup::ErrorType error) {
        Popup* popup = Popup::create(type, code, error);
        if (popup) scene_->addChild(popup);
        return popup;
    }
    static std::string text(Popup* popup, const char* name) {
        auto* node = dynamic_cast<engine::ui::Text*>(popup->getBaseSprite()->getChildByName(name));
        return node ? node->getString() : "<none>";
    }
    static bool shown(Popup* popup, const char* name) {
        engine::Node* node = popup->getBaseSprite()->getChildByName(name);
        // False means either hidden or absent; the cases that expect false accept both.
        return node && node->isVisible();
    }
};

TEST_F(CSPopupDataMigrationTest, TextsByTypeAndError) {
    // In text02, text03 and code a nullptr leaves the label unchecked, while "" demands a label
    // that exists and is blank.
    struct Case {
        Popup::PopupType type;
        Popup::ErrorType error;
        const char* file;
        bool confirm;  // a second button
        const char* text01;
        bool text02Shown;  // there and shown
        const char* text02;
        const char* text03;
        const char* code;
    };
    const char* longText =
        "通信エラーが発生しました。\nしばらくお待ち頂くか、\n通信環境が良いところで\n再度お試しください。";
    // The two issue types share a file and differ in text_01. Among the errors, kErrorIssue fills
    // text_01 and text_03 and leaves text_02 blank, the three others put their message in text_02
    // alone, and kErrorNone leaves all three blank.
    const Case cases[] = {
        {Popup::kPopupTypeConfirm, Popup::kErrorNone, "csb/data_migration/popup_alert.csb", true,
         "引き継ぎを行いますか？", true, "この端末のデータは上書きされます。", nullptr, nullptr},
        {Popup::kPopupTypeIssued, Popup::kErrorNone, "csb/data_migration/popup_issue.csb", false,
         "引き継ぎコードを発行しました", false, nullptr, nullptr, "AB12cd34EF"},
        {Popup::kPopupTypeShowIssued, Popup::kErrorNone, "csb/data_migration/popup_issue.csb", false,
         kPublishWord, false, nullptr, nullptr, "AB12cd34EF"},
        {Popup::kPopupTypeDone, Popup::kErrorNone, "csb/data_migration/popup_success.csb", false, kDoneWord,
         false, nullptr, nullptr, nullptr},
        {Popup::kPopupTypeError, Popup::kErrorNone, "csb/data_migration/popup_error.csb", false, "", true, "",
         "", nullptr},
        {Popup::kPopupTypeError, Popup::kErrorIssue, "csb/data_migration/popup_error.csb", false,
         "\u3000\u3000通信エラーが発生しました。", true, "", longText, nullptr},
        {Popup::kPopupTypeError, Popup::kErrorConnection, "csb/data_migration/popup_error.csb", false, "",
         true, "※通信エラーが発生しました。", "", nullptr},
        {Popup::kPopupTypeError, Popup::kErrorInvalidCode, "csb/data_migration/popup_error.csb", false, "",
         true, "※入力されたコードは無効です。", "", nullptr},
        {Popup::kPopupTypeError, Popup::kErrorLimit, "csb/data_migration/popup_error.csb", false, "", true,
         "※引き継ぎ可能回数を超えています。", "", nullptr},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.type) + "/" + std::to_string(c.error);
        EXPECT_STREQ(Popup::fileOf(c.type), c.file) << what;
        // A std::string must not be built from a null pointer, so a case without a code passes an
        // empty one.
        Popup* popup = open(c.type, c.code ? c.code : "", c.error);
        ASSERT_NE(popup, nullptr) << what;
        ASSERT_NE(popup->getRoot(), nullptr) << what;
        ASSERT_NE(popup->getBaseSprite(), nullptr) << what;
        EXPECT_EQ(popup->getBaseSprite()->getName(), "window");
        EXPECT_FALSE(popup->getRoot()->isVisible()) << what << ": hidden until shown";
        EXPECT_EQ(popup->getContentSize(), popup->getRoot()->getContentSize()) << what;
        auto* mask = dynamic_cast<engine::ui::Widget*>(popup->getRoot()->getChildByName("mask"));
        ASSERT_NE(mask, nullptr) << what;
        EXPECT_TRUE(mask->isTouchEnabled()) << what << ": the screen behind takes no touches";
        EXPECT_NE(popup->getButton(Popup::kBtnClose), nullptr) << what;
        // Without a second button getButton() must give null, not a hidden button. Callers can use
        // that to ask whether the dialog has one.
        EXPECT_EQ(popup->getButton(Popup::kBtnConfirm) != nullptr, c.confirm) << what;
        EXPECT_EQ(text(popup, "text_01"), c.text01) << what;
        EXPECT_EQ(shown(popup, "text_02"), c.text02Shown) << what;
        if (c.text02) EXPECT_EQ(text(popup, "text_02"), c.text02) << what;
        if (c.text03) EXPECT_EQ(text(popup, "text_03"), c.text03) << what;
        if (c.code) EXPECT_EQ(text(popup, "code"), c.code) << what;
        // Taken out before the next round, so that dialogs don't pile up in the scene.
        popup->removeFromParent();
    }
}

TEST_F(CSPopupDataMigrationTest, ADialogAnswersOnePressOnly) {
    struct Case {
        Popup::PopupType type;
        Popup::BtnType first;
    };
    // The close button is tapped second in all three cases. The first checks a different button
    // after the answer, the other two the same button twice, once in a dialog that has no confirm
    // button.
    const Case cases[] = {{Popup::kPopupTypeConfirm, Popup::kBtnConfirm},
                          {Popup::kPopupTypeConfirm, Popup::kBtnClose},
                          {Popup::kPopupTypeDone, Popup::kBtnClose}};
    for (const Case& c : cases) {
        Popup* popup = open(c.type, "", Popup::kErrorNone);
        ASSERT_NE(popup, nullptr);
        std::vector<Popup::BtnType> pressed;
        // The callback writes to a vector local to this round, so the dialog is removed at the end
        // of the round, before the vector goes away.
        popup->setButtonCB([&pressed](Popup::BtnType button) { pressed.push_back(button); });
        popup->show();
        // Lets the opening animation finish so that the first tap counts.
        steps(20);
        tapNode(popup->getButton(c.first));
        tapNode(popup->getButton(Popup::kBtnClose));
        // The second tap must add nothing: the first answer disables the buttons, which is checked
        // just below.
        ASSERT_EQ(pressed.size(), 1u) << c.type;
        EXPECT_EQ(pressed[0], c.first);
        EXPECT_FALSE(popup->getButton(Popup::kBtnClose)->isEnabled());
        if (popup->getButton(Popup::kBtnConfirm))
            EXPECT_FALSE(popup->getButton(Popup::kBtnConfirm)->isEnabled());
        popup->removeFromParent();
    }
}

TEST_F(CSPopupDataMigrationTest, ShowPlaysInAndHideCallsBackAtTheEndOfOut) {
    Popup* popup = open(Popup::kPopupTypeIssued, "CODE1", Popup::kErrorNone);
    ASSERT_NE(popup, nullptr);
    popup->show();
    EXPECT_TRUE(popup->getRoot()->isVisible());
    // Looks the action up by its tag on every call and keeps no pointer, because the action on the
    // root may be another one after a tick or after hide().
    auto timeline = [popup] {
        return dynamic_cast<engine::ui::ActionTimeline*>(popup->getRoot()->getActionByTag(1000));
    };
    // No tick has run since show(), so this looks at the state show() itself leaves: root visible,
    // timeline there but not yet moving.
    ASSERT_NE(timeline(), nullptr);
    EXPECT_FALSE(timeline()->isPlaying()) << "paused on the first frame of \"in\"";
    steps(2);
    ASSERT_NE(timeline(), nullptr);
    EXPECT_EQ(timeline()->getCurrentAnimationName(), "in");
    EXPECT_TRUE(timeline()->isPlaying());
    steps(10);
    int hidden = 0;
    popup->hide([&hidden] { ++hidden; });
    // hide() switches to the closing animation at once, without waiting for a tick.
    EXPECT_EQ(timeline()->getCurrentAnimationName(), "out");
    steps(2);
    // Two ticks are still inside the closing animation. After ten more the callback must have run
    // exactly once.
    EXPECT_EQ(hidden, 0);
    steps(10);
    EXPECT_EQ(hidden, 1);
}

}  // namespace
