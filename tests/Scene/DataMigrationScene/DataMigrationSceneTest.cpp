// The data-transfer screen against the stand-in of the time and data-transfer services: its
// layout, the issue and takeover flows over the time answer and the service's results, the
// code check before any request, the one-dialog rule, busy, the clock warning and replies
// that come after the screen.
#include "Scene/DataMigrationScene.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>

#include <gorble/BuildSettings.h>
#include <httplib.h>

#include "Csb/CSPopupDataMigration.h"
#include "Csb/WidgetWorld.h"
#include "Native/AWSNativeBridge.h"
#include "Service/CommonService.h"
#include "Service/DataMigrationService.h"
#include "Service/TransferTestSupport.h"
#include "StandinServer.h"
#include "Utils/AppSettings.h"
#include "Utils/QVServerTimeUtil.h"
#include "engine/base/Log.h"
#include "engine/device/MessageBox.h"
#include "engine/network/HttpClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"

namespace fs = std::filesystem;

namespace {

using Popup = CSPopupDataMigration;
using Result = DataMigrationService::Result;

// Runs the data-transfer screen against a real HTTP server inside the test process, so requests,
// answers and failures travel over a local connection. The fixture starts the server, points the
// app's hosts at it and gives helpers that type, press and wait. Since answers come from another
// thread, tests wait with stepUntil(), which keeps the director ticking. The upload's answer is
// given by hand through cbAws. Tests read the outcome from the dialog, the server's hit counts and
// the stored grade, which tells this device's save (1) from another device's (7).
constexpr long kDay = 24 * 3600;
// SetUp writes these two texts into the system_word table; finding them in a dialog shows that it
// takes its words from there.
constexpr const char* kPublishWord = "発行済みのコードです";
constexpr const char* kDoneWord = "引き継ぎが完了しました";

// Binary mode keeps the bytes of a database file as they are. A file that cannot be opened gives
// an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A null node or one of another type gives the marker text, so a wrong layout shows as a failed
// compare and not as a crash.
std::string textOf(engine::Node* node) {
    auto* text = dynamic_cast<engine::ui::Text*>(node);
    return text ? text->getString() : std::string("<no text>");
}

// Many helpers work on screen_, which enter() sets, so a test has to enter the screen before it
// uses them.
class DataMigrationSceneTest : public widgettest::WidgetWorld {
protected:
    void SetUp() override {
        WidgetWorld::SetUp();
        if (HasFatalFailure()) return;
        engine::FileUtils::getInstance()->setSearchPaths({"csb/data_migration", "material", "sound/se"});
        // the stand-in answers the time and stamps expiries with the real clock
        setNow(static_cast<long>(std::time(nullptr)));
        const std::string root = dir_ + "standin/";
        transfertest::writeSmallestMasterData(root + "data");
        standin::Options options;
        options.storeDir = root + "store";
        options.dataDir = root + "data";
        options.hangSeconds = 2;
        storeDir_ = options.storeDir;
        server_ = std::make_unique<standin::Server>(options);
        // The port is known only once the server runs, so the client and the three hosts are set
        // after this line.
        ASSERT_GT(server_->start(), 0) << server_->error();
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
        // The settings are shared by the whole process; TearDown puts the defaults back so that no
        // later test talks to a server that is gone.
        AppSettings* settings = AppSettings::getInstance();
        settings->setTimeHost(server_->baseUrl());
        settings->setDataMigrationHost(server_->baseUrl());
        settings->setS3Endpoint(server_->baseUrl() + "/s3/");

        servicetest::writeMaster<SystemWordEntity>(
            "system_word",
            {{"id", 'k'}, {"data_migration_id_publish_text", 't'}, {"data_migration_done_text", 't'}},
            {{"1", kPublishWord, kDoneWord}});
        writeLocalGrade(1);
        start();
        GameManager::getInstance()->getCommonSvc()->setValidDateTimeFlg(true);
        // The service is a singleton. A code still held from an earlier test would make btn_01
        // show that code and issue none.
        DataMigrationService::destory();
        engine::Log::instance().clear();
        engine::MessageBox::clearRecent();
    }
    void TearDown() override {
        // Users go before what they use: first the screen, then the waiting time requests, the
        // service and the HTTP client, and last the server they talk to.
        engine::Director::getInstance()->reset();
        // Frees the objects put off for release now, while the services they may still call exist.
        engine::AutoreleasePool::instance().drain();
        QVServerTimeUtil::getInstance()->cancelAll();
        DataMigrationService::destory();
        engine::network::HttpClient::destroyInstance();
        server_.reset();
        AppSettings::getInstance()->resetToDefaults();
        WidgetWorld::TearDown();
    }

    // ---- the world

    static void writeLocalGrade(int grade) { transfertest::writeStoredGrade(grade); }
    static int storedGrade() { return transfertest::storedGrade(); }
    // A save of another device: this device's file (master data and all) whose player row
    // has `grade`.
    std::string otherSave(int grade) {
        const std::string other = dir_ + "other/";
        fs::create_directories(other);
        fs::copy_file(DatabaseFile::defaultPath(), other + "gorble.db", fs::copy_options::overwrite_existing);
        // The open database belongs to the old directory. Closing it on both sides of the change
        // makes the next access open the right file; otherwise the grade could be written into
        // this device's own save.
        PlayerDAO<PlayerEntity>::destroy();
        DatabaseFile::setDirectory(other);
        writeLocalGrade(grade);
        PlayerDAO<PlayerEntity>::destroy();
        DatabaseFile::setDirectory(dir_);
        // Read only after the DAO has been destroyed again, so the other file is closed and
        // complete.
        std::string bytes = readFile(other + "gorble.db");
        fs::remove_all(other);
        return bytes;
    }
    // A code issued to another device, its save uploaded when `save` is not empty.
    std::string codeOfAnotherDevice(const std::string& save) {
        const std::string code = transfertest::issueCode(*client_);
        // With an empty save the code is valid but has no object behind it, which is the "nothing
        // uploaded" case of the takeover.
        if (!code.empty() && !save.empty()) transfertest::putObject(storeDir_, code, save);
        return code;
    }
    // Adds up the three transfer routes only. Time requests are left out because the title refresh
    // sends them all the while and would hide whether a transfer was asked for.
    int transferRequests() const {
        return server_->hits("/api/appData") + server_->hits("/api/appData/id/") +
               server_->hits("/api/appData/expireTime/");
    }

    // ---- the screen

    DataMigrationScene* enter() {
        // createScene gives a plain scene that holds the screen as a child, so the director gets
        // the holder and the tests get the child.
        engine::Scene* holder = DataMigrationScene::createScene();
        if (!holder) return nullptr;
        // Entering saves the player in memory to the database, so a test must make its edits
        // before this call.
        engine::Director::getInstance()->replaceScene(holder);
        steps(2);
        screen_ = childOf<DataMigrationScene>(holder);
        return screen_;
    }
    // Steps the director (letting the HTTP thread answer between ticks) until done, up to
    // `seconds` of wall time.
    bool stepUntil(const std::function<bool()>& done, double seconds = 10.0) {
        // The limit is wall time because the answer comes from another thread and no number of
        // ticks can promise it. The condition is tested before each tick, so one that already
        // holds costs none. On a timeout the result is false, and a caller that ignores it simply
        // goes on.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            steps(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The time requests sent so far have all been answered.
    static bool timeAnswered() { return QVServerTimeUtil::getInstance()->getWaitingCount() == 0; }
    // One second of the screen: the title refresh's request and its answer.
    void oneSecond() {
        // Thirty ticks make one second, which is one title refresh. Waiting for its answer keeps
        // the requests of successive calls apart, so a test can count them or change the server in
        // between.
        steps(30);
        stepUntil(timeAnswered);
    }

    engine::ui::Button* button(const char* key) const { return screen_->getButton(key); }
    void press(const char* key) {
        ASSERT_NE(button(key), nullptr) << key;
        tapNode(button(key));
    }
    // The dialog on the screen once its "in" has played; null when none comes.
    Popup* dialog() {
        // A timeout is not reported here: getPopup() then gives null and the caller's ASSERT
        // catches it. The popup is read again after the 15 ticks because the screen may have
        // changed it meanwhile.
        stepUntil([this] { return screen_->getPopup() != nullptr; }, 5.0);
        steps(15);
        return screen_->getPopup();
    }
    // A dialog other than the takeover confirmation is up (the confirmation's memory may be
    // the next dialog's, so the type tells them apart).
    bool resultShown() const {
        return screen_->getPopup() && screen_->getPopup()->getPopupType() != Popup::kPopupTypeConfirm;
    }
    // Looks at the nodes in the tree and not at the screen's own pointer, so a dialog still
    // playing its "out" or a second one left behind is counted as well.
    std::vector<Popup*> dialogsOnTheBase() const {
        std::vector<Popup*> out;
        for (engine::Node* child : screen_->getBase()->getChildren())
            if (auto* popup = dynamic_cast<Popup*>(child)) out.push_back(popup);
        return out;
    }
    void pressDialog(Popup* popup, Popup::BtnType key) {
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->getButton(key), nullptr) << key;
        tapNode(popup->getButton(key));
    }
    // Types the code into the edit box and returns, as the player does.
    void typeCode(const std::string& code) {
        engine::ui::EditBox* box = screen_->getEditBox();
        ASSERT_NE(box, nullptr);
        box->openKeyboard();
        box->typeText(code);
        // The screen takes the code only at the return key; text that was merely typed would leave
        // the old code in place.
        box->pressReturn();
    }
    // The issue up to its result: the upload's answer comes from the Java side, given here.
    Popup* issue(int uploadResult) {
        press("btn_01");
        // A copy of the database in the directory is the sign that the upload is waiting for its
        // answer. If an error dialog comes first, there is no copy and cbAws is not called, since
        // no upload would be there to take the result.
        stepUntil([this] { return screen_->getPopup() != nullptr || !copyFiles().empty(); });
        if (!copyFiles().empty()) NativeExt::AWSNativeBridge::cbAws(uploadResult);
        return dialog();
    }
    std::vector<std::string> copyFiles() const {
        // Any .db file beside gorble.db counts as an upload copy. The search does not go into
        // subdirectories, so the server's own files under standin/ do not count.
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename() != "gorble.db" && e.path().extension() == ".db") out.push_back(e.path());
        return out;
    }
    // Meant for the moment a dialog is up: it expects exactly one on the base and fails if there
    // is none.
    void expectIdle(const std::string& what) {
        EXPECT_FALSE(screen_->getIsBusy()) << what;
        for (const char* key : {"btn_close", "btn_01", "btn_02"}) {
            ASSERT_NE(button(key), nullptr) << what;
            EXPECT_TRUE(button(key)->isEnabled()) << what << " " << key;
        }
        EXPECT_EQ(dialogsOnTheBase().size(), 1u) << what << ": one dialog at a time";
    }
    bool logHas(const std::string& text) const { return engine::Log::instance().contains(text); }
    static bool logMentions(const std::string& code) { return transfertest::logMentions(code); }

    std::unique_ptr<standin::Server> server_;
    std::unique_ptr<httplib::Client> client_;
    std::string storeDir_;
    DataMigrationScene* screen_ = nullptr;
};

TEST_F(DataMigrationSceneTest, BuildsFromItsSceneFile) {
    DataMigrationScene* screen = enter();
    ASSERT_NE(screen, nullptr);
    engine::Node* base = screen->getBase();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getParent(), screen);
    EXPECT_EQ(base->getLocalZOrder(), 1);
    // The scale fits the base to the 1136 units of the screen's height, whatever height the scene
    // file gives it.
    EXPECT_FLOAT_EQ(base->getScale(), 1136.f / base->getContentSize().height);
    EXPECT_EQ(button("btn_01")->getTitleText(), "引き継ぎコードを発行");

    engine::ui::EditBox* box = screen->getEditBox();
    ASSERT_NE(box, nullptr);
    engine::Node* panel = base->getChildByName("inputarea")->getChildByName("Panel");
    EXPECT_EQ(box->getParent(), panel);
    EXPECT_FLOAT_EQ(box->getContentSize().width, panel->getContentSize().width - 10.f);
    EXPECT_FLOAT_EQ(box->getContentSize().height, panel->getContentSize().height);
    EXPECT_EQ(box->getAnchorPoint(), engine::Vec2(0.5f, 0.f));
    // With the anchor at the middle of its lower edge, half the panel's width and a y of 0 centre
    // the box and stand it on the panel's bottom. Its width is 10 less than the panel's, which
    // leaves 5 on each side.
    EXPECT_EQ(box->getPosition(), engine::Vec2(panel->getContentSize().width * 0.5f, 0.f));
    EXPECT_EQ(box->getFontSize(), 36);
    EXPECT_EQ(box->getPlaceholderFontSize(), 36);
    EXPECT_EQ(box->getFontColor(), engine::Color3B(231, 66, 145));
    EXPECT_EQ(box->getMaxLength(), 10);
    EXPECT_EQ(box->getReturnType(), engine::ui::EditBox::KeyboardReturnType::Done);
    EXPECT_EQ(box->getInputMode(), engine::ui::EditBox::InputMode::Url);
    EXPECT_EQ(box->getBackgroundFile(), "migration");
    EXPECT_EQ(base->getChildByName("inputarea")->getChildByName("code"), nullptr) << "it only lends its font";

    // a code typed but not returned is not taken; eleven characters are cut to ten
    box->openKeyboard();
    box->typeText("ABCDE123456");
    EXPECT_EQ(screen->getInputMigrationId(), "");
    box->pressReturn();
    EXPECT_EQ(screen->getInputMigrationId(), "ABCDE12345");
}

TEST_F(DataMigrationSceneTest, EnteringSavesThePlayerData) {
    editPlayer([](PlayerEntity& p) { p.grade = 5; });
    // The edit is in memory only: the file still has grade 1 until the screen is entered.
    EXPECT_EQ(storedGrade(), 1);
    ASSERT_NE(enter(), nullptr);
    EXPECT_EQ(storedGrade(), 5) << "the file to upload holds the state of now";
}

TEST_F(DataMigrationSceneTest, IssueResults) {
    struct Case {
        const char* name;
        const char* failRoute;  // the stand-in fails this route
        int upload;             // the upload's result
        Popup::PopupType type;
        Popup::ErrorType error;
        bool held;
        bool transferRequests;
    };
    // The rows break the issue at different points. Only a failed time answer stops it before any
    // transfer request, so that row alone expects none; the other two failures come after at least
    // one request and end in the same error dialog.
    const Case cases[] = {
        {"issued", nullptr, 0, Popup::kPopupTypeIssued, Popup::kErrorNone, true, true},
        {"upload failed", nullptr, 1, Popup::kPopupTypeError, Popup::kErrorIssue, false, true},
        {"register failed", "/api/appData", 0, Popup::kPopupTypeError, Popup::kErrorIssue, false, true},
        {"time failed", "/api/st", 0, Popup::kPopupTypeError, Popup::kErrorIssue, false, false},
    };
    for (const Case& c : cases) {
        // Forgets the code of the round before; if one were still held, the button would show it
        // and the row's failure would never be reached.
        DataMigrationService::destory();
        server_->clearFailures();
        ASSERT_NE(enter(), nullptr) << c.name;
        // The requests sent on entering must be answered before the failure is set, or the failure
        // could hit one of them and not the issue under test.
        stepUntil(timeAnswered);
        if (c.failRoute) server_->setFailure(c.failRoute, standin::FailMode::Status500);
        // The hit counts run on across the rounds, so a row can only be judged by the difference.
        const int before = transferRequests();
        Popup* popup = issue(c.upload);
        ASSERT_NE(popup, nullptr) << c.name;
        EXPECT_EQ(popup->getPopupType(), c.type) << c.name;
        EXPECT_EQ(popup->getErrorType(), c.error) << c.name;
        EXPECT_EQ(DataMigrationService::getInstance()->hasMigrationId(), c.held) << c.name;
        EXPECT_EQ(transferRequests() > before, c.transferRequests) << c.name;
        EXPECT_EQ(button("btn_01")->getTitleText(),
                  c.held ? "発行済引き継ぎコードを確認" : "引き継ぎコードを発行")
            << c.name;
        expectIdle(c.name);
        engine::Node* window = popup->getBaseSprite();
        if (c.held) {
            // The code must appear in the dialog but nowhere in the log, where others could read
            // it.
            const std::string code = DataMigrationService::getInstance()->getMigrationId();
            EXPECT_EQ(textOf(window->getChildByName("code")), code) << c.name;
            EXPECT_FALSE(window->getChildByName("text_02")->isVisible()) << c.name;
            EXPECT_FALSE(logMentions(code)) << c.name;
        } else {
            EXPECT_EQ(textOf(window->getChildByName("text_01")), "\u3000\u3000通信エラーが発生しました。")
                << c.name;
        }
        // The copy made for the upload is gone after a success and after each kind of failure.
        EXPECT_TRUE(copyFiles().empty()) << c.name;
        // the dialog's button closes it: removed a tick after its "out"
        pressDialog(popup, Popup::kBtnClose);
        // The next round counts the dialogs too, so this one has to be off the base first.
        EXPECT_TRUE(stepUntil([this] { return dialogsOnTheBase().empty(); }, 3.0)) << c.name;
    }
}

TEST_F(DataMigrationSceneTest, AHeldValidCodeIsShownWithoutARequest) {
    ASSERT_NE(enter(), nullptr);
    Popup* first = issue(0);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->getPopupType(), Popup::kPopupTypeIssued);
    pressDialog(first, Popup::kBtnClose);
    ASSERT_TRUE(stepUntil([this] { return dialogsOnTheBase().empty(); }, 3.0));
    // Taken after the issue is complete, so a request made by the second press would show as a
    // difference.
    const int before = transferRequests();

    press("btn_01");
    Popup* shown = dialog();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getPopupType(), Popup::kPopupTypeShowIssued);
    EXPECT_EQ(textOf(shown->getBaseSprite()->getChildByName("text_01")), kPublishWord);
    EXPECT_EQ(textOf(shown->getBaseSprite()->getChildByName("code")),
              DataMigrationService::getInstance()->getMigrationId());
    EXPECT_EQ(transferRequests(), before);
    expectIdle("held code");
}

TEST_F(DataMigrationSceneTest, TitleRefreshDropsAnExpiredCode) {
    ASSERT_NE(enter(), nullptr);
    Popup* issued = issue(0);
    ASSERT_NE(issued, nullptr);
    pressDialog(issued, Popup::kBtnClose);
    oneSecond();
    EXPECT_EQ(button("btn_01")->getTitleText(), "発行済引き継ぎコードを確認");
    ASSERT_TRUE(DataMigrationService::getInstance()->hasMigrationId());

    // the server's clock is past the expiry: the next answer drops the code, the title follows
    server_->setClockShift(8 * kDay);
    // Only the server's clock has moved, by 8 days or 691200 seconds. The clock of this device
    // stays, so it is the time in the answer that decides the expiry.
    oneSecond();
    EXPECT_FALSE(DataMigrationService::getInstance()->hasMigrationId());
    // The title was set before that answer dropped the code, so it takes one more refresh to
    // change.
    oneSecond();
    EXPECT_EQ(button("btn_01")->getTitleText(), "引き継ぎコードを発行");
    EXPECT_EQ(GameManager::getInstance()->getPlayerDataMigrationEntity().migration_id, "");
}

TEST_F(DataMigrationSceneTest, TakeoverResults) {
    // Of the results only 0 and -1 steer the checks below: 0 expects the save to be replaced, and
    // -1 expects that the code was never asked for. The others just name the service's answer,
    // which shows in the dialog's type, error and text.
    struct Case {
        const char* name;
        // Run inside the loop, after the screen has been entered and the server put back to
        // normal, so that a failure or clock shift hits this row's takeover only.
        std::function<std::string()> prepare;  // the code typed
        int result;                            // the service's result; -1: none asked
        Popup::PopupType type;
        Popup::ErrorType error;
        const char* text02;
    };
    const std::vector<Case> cases = {
        {"a good save", [this] { return codeOfAnotherDevice(otherSave(7)); }, 0, Popup::kPopupTypeDone,
         Popup::kErrorNone, ""},
        {"download refused",
         [this] {
             // The code is issued and its save uploaded first, while the server still answers; the
             // failure is for the download alone.
             std::string code = codeOfAnotherDevice(otherSave(7));
             server_->setFailure("/s3/", standin::FailMode::Status500);
             return code;
         },
         1, Popup::kPopupTypeError, Popup::kErrorConnection, "※通信エラーが発生しました。"},
        {"unknown code", [] { return std::string("Unknown123"); }, 2, Popup::kPopupTypeError,
         Popup::kErrorInvalidCode, "※入力されたコードは無効です。"},
        {"expired",
         [this] {
             // The expiry is stamped with the clock of the issue. Moving the clock 8 days on
             // afterwards puts it in the past; a shift before the issue would move the expiry
             // along with it.
             std::string code = codeOfAnotherDevice(otherSave(7));
             server_->setClockShift(8 * kDay);
             return code;
         },
         3, Popup::kPopupTypeError, Popup::kErrorInvalidCode, "※入力されたコードは無効です。"},
        {"nothing uploaded", [this] { return codeOfAnotherDevice(""); }, 4, Popup::kPopupTypeError,
         Popup::kErrorLimit, "※引き継ぎ可能回数を超えています。"},
        {"time failed",
         [this] {
             std::string code = codeOfAnotherDevice(otherSave(7));
             server_->setFailure("/api/st", standin::FailMode::Status500);
             return code;
         },
         -1, Popup::kPopupTypeError, Popup::kErrorConnection, "※通信エラーが発生しました。"},
    };
    for (const Case& c : cases) {
        // Undoes the failure and the clock shift of the row before, which would otherwise spoil
        // the entering and the issue of this one.
        server_->clearFailures();
        server_->setClockShift(0);
        // entering saves what the manager holds
        editPlayer([](PlayerEntity& p) { p.grade = 1; });
        ASSERT_NE(enter(), nullptr) << c.name;
        ASSERT_EQ(storedGrade(), 1);
        stepUntil(timeAnswered);
        const std::string code = c.prepare();
        ASSERT_FALSE(code.empty()) << c.name;
        typeCode(code);
        press("btn_02");
        Popup* confirm = dialog();
        ASSERT_NE(confirm, nullptr) << c.name;
        ASSERT_EQ(confirm->getPopupType(), Popup::kPopupTypeConfirm) << c.name;
        // Taken before the confirmation, which is what sends the request for the code.
        const int asked = server_->hits("/api/appData/id/");
        pressDialog(confirm, Popup::kBtnConfirm);
        // while the request is under way the screen's buttons take no taps
        EXPECT_TRUE(screen_->getIsBusy()) << c.name;
        EXPECT_FALSE(button("btn_close")->isEnabled()) << c.name;

        // The confirmation may still be up when the wait begins, so waiting for just any dialog
        // could end at once with the wrong one.
        ASSERT_TRUE(stepUntil([this] { return resultShown(); })) << c.name;
        Popup* result = dialog();
        ASSERT_NE(result, nullptr) << c.name;
        EXPECT_EQ(result->getPopupType(), c.type) << c.name;
        EXPECT_EQ(result->getErrorType(), c.error) << c.name;
        // A failed time answer ends the takeover before the code is sent, so the count stays the
        // same in that row; the other failures are found only after asking.
        EXPECT_EQ(server_->hits("/api/appData/id/") > asked, c.result != -1) << c.name;
        expectIdle(c.name);
        EXPECT_FALSE(logMentions(code)) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(textOf(result->getBaseSprite()->getChildByName("text_01")), kDoneWord);
            // 7 is the grade in the other device's save. It must be in the file and in the
            // manager, which shows that the new file was also loaded and not just put in place.
            EXPECT_EQ(storedGrade(), 7);
            EXPECT_EQ(GameManager::getInstance()->getPlayerEntity().grade, 7);
            EXPECT_EQ(screen_->getInputMigrationId(), code) << "kept on success";
            // its button starts again from a new start-up screen, not from the feeding screen
            pressDialog(result, Popup::kBtnClose);
            EXPECT_TRUE(logHas("next screen: LogoScene"));
            EXPECT_FALSE(logHas("next screen: GivingFoodScene"));
        } else {
            EXPECT_EQ(textOf(result->getBaseSprite()->getChildByName("text_02")), c.text02) << c.name;
            // Every failure leaves this device's grade of 1 in the file, including the row in
            // which the download itself is refused.
            EXPECT_EQ(storedGrade(), 1) << c.name << ": the save is untouched";
            EXPECT_EQ(screen_->getInputMigrationId(), "") << c.name;
            EXPECT_EQ(screen_->getEditBox()->getText(), "") << c.name;
        }
        // An empty scene takes the screen away before the next row changes the server. The log is
        // cleared as well, because logHas searches all of it and would find this row's next screen
        // again.
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        steps(2);
        engine::Log::instance().clear();
    }
}

TEST_F(DataMigrationSceneTest, AnEmptyOrMalformedCodeMakesNoRequest) {
    struct Case {
        const char* typed;
        bool request;  // the trimmed code is well formed and asked for
    };
    // All rows end in the same invalid-code dialog, so only the hit count tells them apart. The
    // last one is trimmed to "Unknown1", which is well formed and goes to the server, where no
    // such code exists. Inner spaces, a slash or full-width letters are refused before that.
    const Case cases[] = {{"", false},      {"   ", false},    {"abc/def", false},
                          {"ab cd", false}, {"ａｂｃ", false}, {" Unknown1 ", true}};
    ASSERT_NE(enter(), nullptr);
    for (const Case& c : cases) {
        typeCode(c.typed);
        const int before = server_->hits("/api/appData/id/");
        press("btn_02");
        Popup* confirm = dialog();
        ASSERT_NE(confirm, nullptr) << c.typed;
        pressDialog(confirm, Popup::kBtnConfirm);
        ASSERT_TRUE(stepUntil([this] { return resultShown(); })) << c.typed;
        Popup* error = dialog();
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->getErrorType(), Popup::kErrorInvalidCode) << c.typed;
        EXPECT_EQ(textOf(error->getBaseSprite()->getChildByName("text_02")), "※入力されたコードは無効です。");
        EXPECT_EQ(server_->hits("/api/appData/id/") > before, c.request) << c.typed;
        // The refused code is dropped, so each row starts without one.
        EXPECT_EQ(screen_->getInputMigrationId(), "") << c.typed;
        expectIdle(c.typed);
        pressDialog(error, Popup::kBtnClose);
        ASSERT_TRUE(stepUntil([this] { return dialogsOnTheBase().empty(); }, 3.0));
    }
}

TEST_F(DataMigrationSceneTest, TheClockWarningComesOnceOverAMinuteOffline) {
    ASSERT_NE(enter(), nullptr);
    oneSecond();
    EXPECT_TRUE(engine::MessageBox::recent().empty());
    server_->setFailure("/api/st", standin::FailMode::Status500);
    const int before = server_->hits("/api/st");
    // Sixty refreshes in a row fail, yet just one warning may come of them.
    for (int second = 0; second < 60; ++second) oneSecond();
    // A little below 60, so that a refresh falling just outside the counted time does not fail the
    // test.
    EXPECT_GE(server_->hits("/api/st") - before, 55) << "the title refresh still asks once a second";
    const auto boxes = engine::MessageBox::recent();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "注意");
    // back online and off again: warned again, once
    server_->clearFailures();
    // One good answer is enough to arm the warning again.
    oneSecond();
    server_->setFailure("/api/st", standin::FailMode::Status500);
    for (int second = 0; second < 5; ++second) oneSecond();
    // The list still holds the first warning, so 2 means one for each time offline, although five
    // refreshes failed in the second.
    EXPECT_EQ(engine::MessageBox::recent().size(), 2u);
}

TEST_F(DataMigrationSceneTest, RepliesAfterTheScreenIsGoneTouchNothing) {
    ASSERT_NE(enter(), nullptr);
    press("btn_01");
    // Waits until the copy exists: the upload is then under way and its answer is still owed.
    ASSERT_TRUE(stepUntil([this] { return !copyFiles().empty(); }));
    // the screen goes before the upload's answer and a title refresh's time answer
    screen_->updateTimer(1.f);
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    steps(2);
    // Makes sure the screen is really deleted. If it were only waiting for release, a late reply
    // that touched it would find it alive and the test would prove nothing.
    engine::AutoreleasePool::instance().drain();
    screen_ = nullptr;
    // The upload's answer comes first, then the time answer, both with no screen left. The service
    // does not need the screen to finish, so it holds the code and removes the copy.
    NativeExt::AWSNativeBridge::cbAws(0);
    stepUntil(timeAnswered);
    steps(5);
    EXPECT_TRUE(DataMigrationService::getInstance()->hasMigrationId()) << "the service finished its issue";
    EXPECT_TRUE(copyFiles().empty());
}

TEST_F(DataMigrationSceneTest, CloseReturnsToTheFeedingScreen) {
    ASSERT_NE(enter(), nullptr);
    press("btn_close");
    EXPECT_TRUE(screen_->isMoveLatched());
    EXPECT_TRUE(logHas("next screen: GivingFoodScene"));
}

}  // namespace
