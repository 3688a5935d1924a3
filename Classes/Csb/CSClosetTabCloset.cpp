/*
 * Provides the tab bar and the button wiring shared by the closet's pages. A page calls addToPage
 * to swap its placeholder for a real bar, then sets the tab callbacks on the bar it gets back;
 * bindPageButtons works on the page itself and needs no bar. Both tabs send their touches through
 * onTapTab, which decides whether a touch counts. The bar does not change its look on a tap:
 * playTabGacha or playTabCostume has to be called for that.
 */
#include "Csb/CSClosetTabCloset.h"

#include "Base/SoundManager.h"
#include "Base/create_func.h"
#include "Csb/CsbNodes.h"
#include "DataModel/Entity/SystemWordEntity.h"
#include "Native/LobiNativeBridge.h"
#include "engine/base/Log.h"

namespace {

// Both keys are registered on the page, not on the bar, so a page that adds buttons of its own
// needs other keys.
constexpr int kBackBtnKey = 0;
constexpr int kRankingBtnKey = 1;
constexpr float kPageButtonGlobalZ = 1000.f;

}  // namespace

CSClosetTabCloset::CSClosetTabCloset() {
    csbName_ = kCsbName;
}

bool CSClosetTabCloset::init() {
    if (!BaseCsb::init() || root_ == nullptr) return false;
    initText();
    addBtnEvent();
    return true;
}

void CSClosetTabCloset::initText() {
    SystemWordEntity words;
    SqliteDAOTmpl<SystemWordEntity>::getInstance()->getEntityDataById(1, words);
    CsbNodes::setText(root_, {"tab", "btn_gacha", "Text_1"}, words.closet_scene_gacha_tab_text);
    CsbNodes::setText(root_, {"tab", "btn_costume", "Text_1"}, words.closet_scene_costume_tab_text);
}

void CSClosetTabCloset::addBtnEvent() {
    initBtn();
    // A tab that is missing or is not a widget leaves its pointer null and gets no listener, yet
    // init still succeeds.
    tabGacha_ = dynamic_cast<engine::ui::Widget*>(CsbNodes::at(root_, {"tab", "btn_gacha"}));
    tabCostume_ = dynamic_cast<engine::ui::Widget*>(CsbNodes::at(root_, {"tab", "btn_costume"}));
    if (tabGacha_)
        tabGacha_->addTouchEventListener(
            [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
                onTapTabGacha(sender, type);
            });
    if (tabCostume_)
        tabCostume_->addTouchEventListener(
            [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
                onTapTabCostume(sender, type);
            });
}

void CSClosetTabCloset::onTapTab(engine::ui::Widget::TouchEventType type,
                                 const std::function<void()>& callback) {
    // The listener reports every touch phase; without this test one tap would run the callback
    // several times.
    if (type != engine::ui::Widget::TouchEventType::Ended || !callback) return;
    SoundManager::getInstance()->playEffect("se_tap.mp3", false, 1.0f);
    // The parameter refers to the member itself, so a callback that sets a new one would otherwise
    // destroy the function while it runs.
    const std::function<void()> run = callback;
    run();
}

void CSClosetTabCloset::onTapTabGacha(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    onTapTab(type, onTapTabGachaCB_);
}

void CSClosetTabCloset::onTapTabCostume(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    onTapTab(type, onTapTabCostumeCB_);
}

void CSClosetTabCloset::playTabGacha() {
    playAnimation("tab_gacha", false, nullptr);
}

void CSClosetTabCloset::playTabCostume() {
    playAnimation("tab_costume", false, nullptr);
}

CSClosetTabCloset* CSClosetTabCloset::addToPage(engine::Node* page, engine::Node* pageRoot) {
    CSClosetTabCloset* bar = create_func<CSClosetTabCloset>::create();
    if (bar == nullptr) {
        engine::log("CSClosetTabCloset: no tab bar");
        return nullptr;
    }
    // Reached only once the bar exists, so a failed bar leaves the placeholder visible.
    if (engine::Node* placeholder = pageRoot ? pageRoot->getChildByName("tab") : nullptr) {
        placeholder->setVisible(false);
        // The position is taken over unchanged although the bar's parent is page, not pageRoot; it
        // matches when pageRoot sits unscaled at the page's origin.
        bar->setPosition(placeholder->getPosition());
    }
    page->addChild(bar);
    return bar;
}

void CSClosetTabCloset::bindPageButtons(BaseCsb* page, engine::Node* pageRoot, std::function<void()> onBack) {
    page->initBtn();
    page->addBtnDefaultInfo(kBackBtnKey, pageRoot, "//btn_back");
    page->registerBtnFuncEnded(
        kBackBtnKey, [onBack = std::move(onBack)](engine::Ref*, engine::ui::Widget::TouchEventType) {
            if (onBack) onBack();
        });
    page->addBtnDefaultInfo(kRankingBtnKey, pageRoot, "//btn_ranking");
    page->registerBtnFuncEnded(kRankingBtnKey, [](engine::Ref*, engine::ui::Widget::TouchEventType) {
        NativeExt::LobiNativeBridge::presentRanking();
    });
    // above the list items that scroll under them
    for (const char* name : {"//btn_back", "//btn_ranking"})
        if (engine::Node* button = pageRoot ? pageRoot->findChildByName(name) : nullptr)
            button->setGlobalZOrder(kPageButtonGlobalZ);
}
