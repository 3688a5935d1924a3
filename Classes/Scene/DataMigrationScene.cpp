/*
 * Runs the data migration screen: one button issues or shows the player's migration id, another
 * takes over data with an id typed into the edit box. Both ask for the server time before they
 * call the migration service, and show the outcome in a dialog. isBusy_ blocks the buttons while
 * such requests are under way. Dialogs go through hidePopup, which closes the open one and runs
 * the queued next step once it is gone. Answers that arrive after the screen has left the stage
 * are dropped.
 */
#include "Scene/DataMigrationScene.h"

#include "Base/create_func.h"
#include "Manager/GameManager.h"
#include "Scene/SceneFactory.h"
#include "Service/CommonService.h"
#include "Service/DataMigrationService.h"
#include "Utils/QVServerTimeUtil.h"
#include "engine/base/Log.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/SceneReader.h"
#include "engine/ui/Text.h"

using PopupType = CSPopupDataMigration::PopupType;
using ErrorType = CSPopupDataMigration::ErrorType;
using BtnType = CSPopupDataMigration::BtnType;

namespace {
constexpr const char* kWho = "virtual void DataMigrationScene::onMoveScene(long)";
// The order matches the handlers in initUI, which are paired with these keys by index.
const char* const kButtonKeys[] = {"btn_close", "btn_01", "btn_02"};
}  // namespace

engine::Scene* DataMigrationScene::createScene() {
    engine::Scene* holder = engine::Scene::create();
    DataMigrationScene* screen = create();
    if (!holder || !screen) return nullptr;
    holder->addChild(screen);
    return holder;
}

DataMigrationScene* DataMigrationScene::create() {
    return create_func<DataMigrationScene>::create();
}

DataMigrationScene::DataMigrationScene() : service_(DataMigrationService::getInstance()) {}

DataMigrationScene::~DataMigrationScene() {
    // The edit box was given this screen as its delegate, so it is detached before the screen is
    // gone.
    if (editBox_) editBox_->setDelegate(nullptr);
}

void DataMigrationScene::initUI() {
    // no wrap node: the main file is the base
    engine::Node* base = engine::ui::SceneReader::createNode(kCsbName);
    if (!base) {
        engine::log("DataMigrationScene: no scene file \"%s\"", kCsbName);
        return;
    }
    setBase(base);
    const float height = base->getContentSize().height;
    // Scales by height alone and keeps the proportions: a base 1000 high in a window 1500 high
    // gets 1.5. A height of 0 would mean a division by zero, so the scale is then left as it is.
    if (height > 0.f) base->setScale(engine::Director::getInstance()->getWinSize().height / height);
    addChild(base, 1);

    initBtn();
    const ButtonTouchCallback handlers[] = {
        [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { pushBtnClose(sender, type); },
        [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            pushBtnGenerateId(sender, type);
        },
        [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            pushBtnMigrate(sender, type);
        },
    };
    for (std::size_t i = 0; i < 3; ++i) {
        addBtnDefaultInfo(kButtonKeys[i], base, std::string("//") + kButtonKeys[i]);
        registerBtnFuncEnded(kButtonKeys[i], handlers[i]);
    }
    initEditBox();
    setButtonTitle();
}

void DataMigrationScene::initEditBox() {
    engine::Node* area = base_->getChildByName("inputarea");
    engine::Node* panel = area ? area->getChildByName("Panel") : nullptr;
    if (!panel) return;
    const engine::Size size = panel->getContentSize();
    // The box is 10 narrower than the panel and centred by its anchor: in a panel 400 wide it is
    // 390 wide, with 5 free on each side.
    engine::ui::EditBox* box =
        engine::ui::EditBox::create(engine::Size(size.width - 10.f, size.height), "migration");
    if (!box) return;
    box->setName(kEditBoxName);
    box->setAnchorPoint(engine::Vec2(0.5f, 0.f));
    box->setPosition(engine::Vec2(size.width * 0.5f, 0.f));
    box->setPlaceholderFontSize(36);
    // the text "code" lends its font and goes
    if (auto* font = dynamic_cast<engine::ui::Text*>(area->getChildByName("code"))) {
        box->setFont(font->getFontName(), 36);
        box->setPlaceholderFontName(font->getFontName());
        font->removeFromParent();
    } else {
        box->setFontSize(36);
    }
    box->setFontColor(engine::Color3B(231, 66, 145));
    box->setMaxLength(static_cast<int>(DataMigrationService::kMaxCodeLength));
    box->setText("");
    box->setReturnType(engine::ui::EditBox::KeyboardReturnType::Done);
    box->setInputMode(engine::ui::EditBox::InputMode::Url);
    box->setDelegate(this);
    panel->addChild(box);
    setEditBox(box);
}

void DataMigrationScene::onEnter() {
    SceneVane::onEnter();
    // an answer that came before the screen was on the stage was dropped
    titleTimeAsked_ = false;
    schedule([this](float dt) { updateTimer(dt); }, 1.0f, kTimerKey);
    // the file to upload holds the state of now
    if (GameManager* gm = getGameManager()) gm->savePlayerData();
}

void DataMigrationScene::onExit() {
    SceneVane::onExit();
    unschedule(kTimerKey);
}

void DataMigrationScene::onMoveScene(long sceneId) {
    if (sceneId != SceneFactory::kSceneGivingFood && sceneId != SceneFactory::kSceneLogo) return;
    SceneFactory::moveTo(kWho, sceneId, 2);
}

// ---- time service

void DataMigrationScene::askServerTime(std::function<void(bool ok)> then) {
    // The request may outlive the screen, so it holds only a weak reference and checks it before
    // use. The follow-up step runs only while the screen is alive and running, which is why
    // callers may capture a plain this in it. After a failed request it still runs, with ok false.
    auto self = engine::makeWeak(this);
    QVServerTimeUtil::getInstance()->getDiffFromServerTime(
        [self, then](bool ok, long difference) {
            DataMigrationScene* screen = self.get();
            if (!screen || !screen->isRunning()) return;
            // the gameManager may be a new one after a takeover
            if (GameManager::IsInit())
                if (CommonService* common = GameManager::getInstance()->getCommonSvc())
                    common->onGetServerTime(ok, difference, CommonService::kClockWarningOnChange);
            if (then) then(ok);
        },
        kTimeConnectTimeout);
}

void DataMigrationScene::setButtonTitle() {
    // The title shows what the service knows now. If the validation below changes that, the new
    // title appears on a later timer tick.
    if (engine::ui::Button* button = getButton("btn_01"))
        button->setTitleText(service_->hasMigrationId() ? kTitleShowIssued : kTitleIssue);
    // no request while an action is under way, nor beside an unanswered one
    if (isBusy_ || titleTimeAsked_) return;
    // Set before the request: if it were set after, an answer given at once would clear it too
    // early, and the flag would then stay true and stop further requests.
    titleTimeAsked_ = true;
    askServerTime([this](bool ok) {
        titleTimeAsked_ = false;
        if (ok && !isBusy_) service_->validateLocalMigrationId();
    });
}

void DataMigrationScene::updateTimer(float) {
    if (!isBusy_) setButtonTitle();
}

// ---- buttons

void DataMigrationScene::setBusy(bool busy) {
    isBusy_ = busy;
    setAllButtonEnabled(!busy);
}

void DataMigrationScene::setAllButtonEnabled(bool enabled) {
    for (const char* key : kButtonKeys)
        if (engine::ui::Button* button = getButton(key)) button->setEnabled(enabled);
}

void DataMigrationScene::pushBtnClose(engine::Ref*, engine::ui::Widget::TouchEventType) {
    if (isBusy_) return;
    moveScene(SceneFactory::kSceneGivingFood);
}

void DataMigrationScene::pushBtnGenerateId(engine::Ref*, engine::ui::Widget::TouchEventType) {
    if (isBusy_) return;
    // Stays set through both requests; each branch that shows a dialog clears it again.
    setBusy(true);
    auto self = engine::makeWeak(this);
    askServerTime([this, self](bool ok) {
        if (!ok) {
            showErrorPopup(CSPopupDataMigration::kErrorIssue);
            setBusy(false);
            return;
        }
        // A stored id is shown again only if it still passes validation; otherwise a new one is
        // generated.
        if (service_->hasMigrationId() && service_->validateLocalMigrationId()) {
            showPopup(CSPopupDataMigration::kPopupTypeShowIssued, nullptr);
            setButtonTitle();
            setBusy(false);
            return;
        }
        service_->generateMigrationID([this, self](DataMigrationService::Result result) {
            // Checked again because generating answers later than the time request, and the screen
            // may have gone in between.
            DataMigrationScene* screen = self.get();
            if (!screen || !screen->isRunning()) return;
            if (result != DataMigrationService::kResultOk)
                showErrorPopup(CSPopupDataMigration::kErrorIssue);
            else
                showPopup(CSPopupDataMigration::kPopupTypeIssued, nullptr);
            setButtonTitle();
            setBusy(false);
        });
    });
}

void DataMigrationScene::pushBtnMigrate(engine::Ref*, engine::ui::Widget::TouchEventType) {
    if (isBusy_) return;
    // A handler given here replaces the default one that closes the dialog, so onConfirmMigrate
    // has to close it itself.
    showPopup(CSPopupDataMigration::kPopupTypeConfirm, [this](BtnType button) { onConfirmMigrate(button); });
}

void DataMigrationScene::onConfirmMigrate(BtnType button) {
    if (button != CSPopupDataMigration::kBtnConfirm) {
        hidePopup(nullptr);
        return;
    }
    std::string code;
    // The typed text is checked and turned into the code here. A refused text ends the action
    // before any request and before the busy flag is set, so there is no flag to clear.
    if (!DataMigrationService::readCode(inputMigrationId_, code)) {
        clearEditBox();
        hidePopup([this] { showErrorPopup(CSPopupDataMigration::kErrorInvalidCode); });
        return;
    }
    setBusy(true);
    auto self = engine::makeWeak(this);
    askServerTime([this, self, code](bool ok) {
        if (!ok) {
            clearEditBox();
            // The buttons stay off until the confirm dialog is gone and the error dialog opens. By
            // then no dialog is left, so showErrorPopup opens its own at once.
            hidePopup([this] {
                showErrorPopup(CSPopupDataMigration::kErrorConnection);
                setBusy(false);
            });
            return;
        }
        service_->migrate(code, [this, self](DataMigrationService::Result result) {
            DataMigrationScene* screen = self.get();
            if (!screen || !screen->isRunning()) return;
            hidePopup([this, result] { showMigrateResult(result); });
        });
    });
}

void DataMigrationScene::showMigrateResult(int result) {
    switch (result) {
        case DataMigrationService::kResultOk:
            showPopup(CSPopupDataMigration::kPopupTypeDone, [this](BtnType button) {
                if (button == CSPopupDataMigration::kBtnClose) moveScene(SceneFactory::kSceneLogo);
            });
            break;
        // An id that is not registered and one that has expired give the same error dialog.
        case DataMigrationService::kResultNotRegistered:
        case DataMigrationService::kResultExpired:
            showErrorPopup(CSPopupDataMigration::kErrorInvalidCode);
            break;
        case DataMigrationService::kResultInvalidData:
            showErrorPopup(CSPopupDataMigration::kErrorLimit);
            break;
        default:
            showErrorPopup(CSPopupDataMigration::kErrorConnection);
            break;
    }
    if (result != DataMigrationService::kResultOk) clearEditBox();
    setBusy(false);
}

// ---- edit box

void DataMigrationScene::editBoxReturn(engine::ui::EditBox* box) {
    if (box) inputMigrationId_ = box->getText();
}

void DataMigrationScene::clearEditBox() {
    if (editBox_) editBox_->setText("");
    inputMigrationId_.clear();
}

// ---- dialogs

void DataMigrationScene::showPopup(PopupType type, std::function<void(BtnType)> onButton) {
    // The id is read when the dialog opens, not when it is asked for, as closing the previous
    // dialog takes time.
    hidePopup([this, type, onButton] {
        openPopup(type, service_->getMigrationId(), CSPopupDataMigration::kErrorNone, onButton);
    });
}

void DataMigrationScene::showErrorPopup(ErrorType error) {
    hidePopup([this, error] { openPopup(CSPopupDataMigration::kPopupTypeError, "", error, nullptr); });
}

void DataMigrationScene::openPopup(PopupType type, const std::string& code, ErrorType error,
                                   std::function<void(BtnType)> onButton) {
    if (!base_) return;
    CSPopupDataMigration* popup = CSPopupDataMigration::create(type, code, error);
    if (!popup) return;
    // A dialog without a handler still needs a way out, so its close button hides it.
    if (!onButton)
        onButton = [this](BtnType button) {
            if (button == CSPopupDataMigration::kBtnClose) hidePopup(nullptr);
        };
    popup->setButtonCB(std::move(onButton));
    base_->addChild(popup, kPopupZOrder, kPopupTag);
    popup_ = popup;
    popup->show();
}

void DataMigrationScene::hidePopup(std::function<void()> onHidden) {
    // There are three cases: with no dialog the step runs at once, with one already closing it is
    // only queued, and with an open one it is queued and the closing starts.
    if (!popup_ && !closing_) {
        if (onHidden) onHidden();
        return;
    }
    if (onHidden) afterClose_.push_back(std::move(onHidden));
    if (!popup_) return;  // the one closing runs it when gone
    // Moved to closing_ before hide is called, so another hidePopup in the meantime queues its
    // step and does not hide the same dialog twice.
    closing_ = popup_;
    popup_ = nullptr;
    closing_->hide([this] {
        // removed a tick later: the dialog's own timeline is still running its last frame
        base_->scheduleOnce([this](float) { onPopupRemoved(); }, 0.f, kRemovePopupKey);
    });
}

void DataMigrationScene::onPopupRemoved() {
    if (closing_) {
        closing_->removeFromParent();
        closing_ = nullptr;
    }
    std::vector<std::function<void()>> steps;
    // The list is swapped out first because a step may itself call hidePopup and add to
    // afterClose_ while the loop runs. closing_ is already null by then, so a step such as
    // showErrorPopup can open its dialog directly.
    steps.swap(afterClose_);
    for (auto& step : steps) step();
}
