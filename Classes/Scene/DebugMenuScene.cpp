/*
 * Puts together a themed debug screen on the base node: a backdrop, a header that closes the
 * screen, and a page view whose pages hold scrolling lists. initUI sizes the base node first, and
 * every builder after it reads its measurements from there. Rows of the top list show game values
 * read at the moment the list is built, and each is paired with a small data object saying which
 * entry it is; listItemData_ owns those objects. Colours come from one table, picked by the theme
 * number read in the constructor. Popups and the full-screen cover are added to the same base node
 * at higher z orders, so they lie over the pages.
 */
#include "Scene/DebugMenuScene.h"

#include <algorithm>
#include <cstdio>

#include "Base/BaseNode.h"
#include "Base/create_func.h"
#include "Manager/GameManager.h"
#include "Native/CommonNativeBridge.h"
#include "Scene/SceneFactory.h"
#include "Service/GivingFoodService.h"
#include "Service/OrbService.h"
#include "engine/base/Log.h"
#include "engine/files/UserDefault.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItemSprite.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Slider.h"

namespace {

// Prefix for the log lines of logError, without a file extension.
constexpr const char* kSource = "Classes/Scene/DebugMenuScene";
constexpr float kEntryHeight = 120.f;  // points
// Gradient direction shared by all panels from createGradientPanel; the backdrop sets its own.
const engine::Vec2 kPanelVector(0.00999999f, -0.00999999f);

// The two ends of a panel gradient: light is where it starts, dark where it ends. Texts, outlines
// and popup buttons need a single colour and take the light one.
struct ColorPair {
    unsigned light;
    unsigned dark;
};

// [theme][role], 0xRRGGBB; built once at start
const ColorPair kThemeTable[DebugMenuScene::kThemeCount][8] = {
    {{0xca8269, 0xb66e55},
     {0xfce2c4, 0xf2d8ba},
     {0x583822, 0x583822},
     {0xf1bf99, 0xe7b58f},
     {0x583822, 0x583822},
     {0xffffff, 0xfafafa},
     {0x583822, 0x583822},
     {0x583822, 0x583822}},
    {{0x433d3c, 0x393332},
     {0x856859, 0x7a5e4f},
     {0x000000, 0x000000},
     {0x6f514c, 0x654742},
     {0xffffff, 0xffffff},
     {0xffffff, 0xfafafa},
     {0x433d3c, 0x433d3c},
     {0x433d3c, 0x433d3c}},
    {{0x464646, 0x282828},
     {0xa0a0a0, 0x8c8c8c},
     {0x000000, 0x000000},
     {0x646464, 0x505050},
     {0xffffff, 0xffffff},
     {0xffffff, 0xfafafa},
     {0x464646, 0x464646},
     {0x464646, 0x464646}},
    {{0x192f60, 0x0f2556},
     {0x89c3eb, 0x7fb9e1},
     {0x192f60, 0x192f60},
     {0x3e62ad, 0x3458a3},
     {0xffffff, 0xffffff},
     {0xffffff, 0xfafafa},
     {0x192f60, 0x192f60},
     {0x192f60, 0x192f60}},
};

// Each cast keeps only the low eight bits, so the shifts need no mask: 0xca8269 gives 0xca, then
// 0xca82 cut to 0x82, then 0x69, which is (202, 130, 105).
engine::Color3B fromHex(unsigned rgb) {
    return engine::Color3B(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                           static_cast<uint8_t>(rgb));
}

// Theme colours carry no alpha, while label text and outline colours need one.
engine::Color4B opaque(const engine::Color3B& c) {
    return engine::Color4B(c.r, c.g, c.b, 255);
}

// The line number is printed just as the caller hands it in. Callers pass literals, so it does not
// follow when code in this file moves.
void logError(const char* function, int line) {
    engine::androidLog(engine::LogPriority::Error, "engine", "%s function:%s line:%d", kSource, function,
                       line);
}

// The pattern must hold one int conversion such as %d, since the overload is chosen by the
// argument's type and not by the pattern. Flags are therefore passed as 1 or 0. Results longer
// than 127 bytes are cut to fit the buffer, which could split a multi-byte character in a long
// Japanese text.
std::string format(const char* pattern, int value) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// Same limits as the int overload, for patterns with one floating-point conversion: "×%.3f" with
// 1.5 gives "×1.500".
std::string format(const char* pattern, double value) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

}  // namespace

// The screen becomes a child of the holder, so callers get only the holder. If either of the two
// could not be made the result is null and nothing has been joined together.
engine::Scene* DebugMenuScene::createScene() {
    engine::Scene* holder = engine::Scene::create();
    DebugMenuScene* screen = create();
    if (!holder || !screen) return nullptr;
    holder->addChild(screen);
    return holder;
}

DebugMenuScene* DebugMenuScene::create() {
    return create_func<DebugMenuScene>::create();
}

DebugMenuScene::DebugMenuScene() {
    // Without a stored theme the default 0 is used. The clamp turns a stored number outside the
    // table into the nearest valid theme, for example -3 into 0, so theme_ can index the table
    // from here on.
    const int stored = engine::UserDefault::getInstance()->getIntegerForKey(kThemeKey, 0);
    theme_ = std::clamp(stored, 0, kThemeCount - 1);
}

DebugMenuScene::~DebugMenuScene() {
    clearListItemData();
}

// Needs no screen, so colours of a theme other than the current one can be asked for too. Both
// indexes are clamped, which means an unknown role yields the colour of the first or last role
// instead of reading past the table.
engine::Color3B DebugMenuScene::themeColor(int theme, kColor role, bool light) {
    const int t = std::clamp(theme, 0, kThemeCount - 1);
    const int r = std::clamp(static_cast<int>(role), 0, 7);
    const ColorPair& pair = kThemeTable[t][r];
    return fromHex(light ? pair.light : pair.dark);
}

engine::Color3B DebugMenuScene::getThemeColor(kColor role, bool light) const {
    return themeColor(theme_, role, light);
}

// Only the version varies; the build and server parts are fixed text. "1.2.0" gives
// "Ver.1.2.0／releaseビルド／接続先：PRD".
std::string DebugMenuScene::versionLine(const std::string& version) {
    return "Ver." + version + "／releaseビルド" + "／接続先：PRD";
}

// Gives back the one reference held for each object and then forgets the pointers, so a second
// call does nothing. Rows reach these objects through their user data; after this call, a row
// built earlier must not have its user data read.
void DebugMenuScene::clearListItemData() {
    for (ListItemData<TopMenuItemData>* data : listItemData_) data->release();
    listItemData_.clear();
}

// The order matters: the size must be set before the builders measure the base node, and the page
// view must exist before addPage, which does nothing without one. When there is no base node the
// screen stays empty.
void DebugMenuScene::initUI() {
    BaseNode* base = getBaseNode();
    if (!base) return;
    base->setContentSize(engine::Director::getInstance()->getWinSize());
    initBG();
    initHeader();
    initPageView();
    addPage(kListTop);
}

// Only two destinations can be reached from here, both without a transition. Any other id is
// logged and the current screen stays.
void DebugMenuScene::onMoveScene(long sceneId) {
    switch (sceneId) {
        case SceneFactory::kSceneGivingFood:
        case SceneFactory::kSceneDataMigration:
            SceneFactory::moveTo("virtual void DebugMenuScene::onMoveScene(long)", sceneId,
                                 SceneFactory::kNoTransition);
            return;
        default:
            logError("onMoveScene", 136);
            return;
    }
}

// Sets size and colours only; anchor, position and parent are up to the caller. Null means the
// layout could not be made, and each caller then gives up on its own piece.
engine::ui::Layout* DebugMenuScene::createGradientPanel(const engine::Size& size, const engine::Color3B& from,
                                                        const engine::Color3B& to) {
    engine::ui::Layout* panel = engine::ui::Layout::create();
    if (!panel) return nullptr;
    panel->setContentSize(size);
    panel->setBackGroundColor(from, to);
    panel->setBackGroundColorVector(kPanelVector);
    return panel;
}

// Uses the base node without a null test, as do the other builders; initUI has made that test
// before calling them.
void DebugMenuScene::initBG() {
    BaseNode* base = getBaseNode();
    engine::ui::Layout* bg = engine::ui::Layout::create();
    if (!bg) return;
    const engine::Rect rect = base->getRect();
    bg->setContentSize(engine::Size(960.f, base->getContentSize().height));
    bg->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::Gradient);
    bg->setBackGroundColorVector(engine::Vec2(0.f, -0.5f));
    // Anchored by its top left corner, so it hangs down from the top left of the base node and
    // covers its full height.
    bg->setAnchorPoint(engine::Vec2(0.f, 1.f));
    bg->setPosition(engine::Vec2(rect.getMinX(), rect.getMaxY()));
    base->addChild(bg, 1);
    background_ = bg;
}

void DebugMenuScene::initHeader() {
    BaseNode* base = getBaseNode();
    const engine::Rect rect = base->getRect();
    engine::ui::Layout* panel =
        createGradientPanel(engine::Size(960.f, 200.f), getThemeColor(kColorHeaderPanel, true),
                            getThemeColor(kColorHeaderPanel, false));
    if (!panel) return;
    panel->setName("header");
    panel->setAnchorPoint(engine::Vec2(0.5f, 1.f));
    // The top edge sits 20 below the top of the base node and the panel is 200 high, so its lower
    // edge is at 220 below the top. initPageView and addPage count on these numbers when they size
    // what lies underneath.
    panel->setPosition(engine::Vec2(rect.getMidX(), rect.getMaxY() - 20.f));
    // The whole panel is the close button; the "Close" label on it is just a caption.
    panel->setTouchEnabled(true);
    panel->addTouchEventListener(
        [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { onTouchClose(sender, type); });

    const engine::Size size = panel->getContentSize();
    if (engine::Label* close = engine::Label::createWithSystemFont("Close", "", 50)) {
        close->setName("label_close");
        close->setTextColor(engine::Color4B(255, 255, 255, 255));
        close->enableOutline(opaque(getThemeColor(kColorHeaderOutline, true)), 5);
        close->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        panel->addChild(close);
    }
    const std::string line = versionLine(NativeExt::CommonNativeBridge::getAppVersion());
    if (engine::Label* version = engine::Label::createWithSystemFont(line, "", 30)) {
        version->setName("label_version");
        version->setTextColor(engine::Color4B(255, 0, 0, 255));
        version->setAnchorPoint(engine::Vec2(0.5f, 0.f));
        version->setPosition(engine::Vec2(size.width / 2, 10.f));
        panel->addChild(version);
    }
    base->addChild(panel, 4);
}

// Reacts to the finger being lifted only. Acting on the other touch phases as well would ask for
// the scene change several times in one tap.
void DebugMenuScene::onTouchClose(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type == engine::ui::Widget::TouchEventType::Ended) moveScene(SceneFactory::kSceneGivingFood);
}

void DebugMenuScene::initPageView() {
    BaseNode* base = getBaseNode();
    const engine::Rect rect = base->getRect();
    engine::ui::PageView* view = engine::ui::PageView::create();
    if (!view) return;
    const engine::Size size = base->getContentSize();
    // The 240 left free at the top is the 20 above the header, its height of 200, and a gap of 20
    // below it. A base node 1136 high gives a page view of 896.
    view->setContentSize(engine::Size(size.width, size.height - 240.f));
    view->addEventListener(
        [this](engine::Ref* sender, engine::ui::PageView::EventType type) { pageViewCB(sender, type); });
    view->setAnchorPoint(engine::Vec2(0.5f, 0.f));
    view->setPosition(engine::Vec2(rect.getMidX(), rect.getMinY()));
    view->setTouchEnabled(true);
    base->addChild(view, 3);
    setPageView(view);
}

// Drops the pages after the one now shown, last one first, so the indexes of those still to go do
// not shift. With four pages and index 1 current, it removes 3, then 2, and stops at a count of 2.
void DebugMenuScene::removeAllRightPage() {
    if (!pageView_) return;
    while (pageView_->getPageCount() > pageView_->getCurrentPageIndex() + 1)
        pageView_->removePageAtIndex(pageView_->getPageCount() - 1);
}

// Opens a list as a new page to the right of the current one and scrolls to it. The page is built
// completely before the old pages on the right are dropped, so a failed layout or list view leaves
// the existing pages as they were.
void DebugMenuScene::addPage(kList list) {
    if (!pageView_) return;
    const engine::Rect rect = getBaseNode()->getRect();
    engine::ui::Layout* page = engine::ui::Layout::create();
    engine::ui::ListView* view = engine::ui::ListView::create();
    if (!page || !view) return;
    page->setContentSize(pageView_->getContentSize());
    // The same 240 as in initPageView, written as the header's lower edge at 220 plus a gap of 20.
    // It is taken from the top coordinate and not the height, so the two agree when the rect
    // starts at y 0.
    view->setContentSize(engine::Size(640.f, rect.getMaxY() - 220.f - 20.f));
    view->setAnchorPoint(engine::Vec2(0.5f, 0.f));
    view->setPosition(engine::Vec2(page->getContentSize().width / 2, 0.f));
    // The tag records which list this view shows.
    view->setTag(list);
    view->setTouchEnabled(true);
    view->addEventListener(
        [this](engine::Ref* sender, engine::ui::ListView::EventType type) { onTouchListItem(sender, type); });
    view->removeAllItems();
    view->setItemsMargin(10.f);
    page->addChild(view);

    if (list == kListTop)
        initListViewTop(view);
    else
        logError("addPage", 286);

    // Must come before the new page is added: the new page is appended at the end, and this makes
    // that end the place next to the current page.
    removeAllRightPage();
    pageView_->addPage(page);
    // The scroll runs from the scheduler after this call has returned, so the page view and its
    // page count are looked at again then. It goes to whichever page is last at that time.
    scheduleOnce(
        [this](float) {
            if (pageView_ && pageView_->getPageCount() > 0)
                pageView_->scrollToPage(pageView_->getPageCount() - 1);
        },
        0.f, kPageScrollKey);
}

// An empty row panel, 640 wide like the list view that holds it.
engine::ui::Layout* DebugMenuScene::createListItem(float height, bool touchable) {
    engine::ui::Layout* item =
        createGradientPanel(engine::Size(640.f, height), getThemeColor(kColorListPanel, true),
                            getThemeColor(kColorListPanel, false));
    if (!item) return nullptr;
    item->setAnchorPoint(engine::Vec2(0.5f, 1.f));
    item->setTouchEnabled(touchable);
    // Lets a touch on the row go on to what lies beneath it instead of ending there.
    if (touchable) item->setSwallowTouches(false);
    return item;
}

// Adds the text and, if wanted, a slider to the empty row. Both get fixed tags, since that is how
// they are found again later; initListViewTop looks up the slider this way. A label or slider that
// cannot be made is left out and the row is still returned.
engine::ui::Layout* DebugMenuScene::createListItem(float height, const std::string& text, bool touchable,
                                                   bool withSlider) {
    engine::ui::Layout* item = createListItem(height, touchable);
    if (!item) return nullptr;
    if (engine::Label* label = engine::Label::createWithSystemFont(text, "", 40)) {
        label->setTextColor(opaque(getThemeColor(kColorListText, true)));
        label->setAnchorPoint(engine::Vec2(0.f, 0.5f));
        label->setPosition(engine::Vec2(20.f, height / 2));
        item->addChild(label, 0, kLabelTag);
    }
    if (withSlider) {
        if (engine::ui::Slider* slider = engine::ui::Slider::create()) {
            slider->loadBarTexture("debug/slider_empty.png");
            slider->loadSlidBallTextures("debug/slider_ball.png");
            slider->loadProgressBarTexture("debug/slider_bar.png");
            slider->setPosition(engine::Vec2(500.f, height / 2));
            item->addChild(slider, 0, kSliderTag);
        }
    }
    return item;
}

// Only the two speed entries get a slider. If the data object cannot be allocated the row is still
// shown, but has no user data set, so code reading it has to allow for that.
engine::ui::Layout* DebugMenuScene::createTopMenuItem(const std::string& text, kTopMenu type) {
    const bool slider = type == kTopMenuFoodSpeed || type == kTopMenuDigestSpeed;
    engine::ui::Layout* item = createListItem(kEntryHeight, text, true, slider);
    if (!item) return nullptr;
    auto* data = new (std::nothrow) ListItemData<TopMenuItemData>();
    if (!data) return item;
    data->setListType(kListTop);
    data->getData().setTopMenuType(type);
    listItemData_.push_back(data);  // the list keeps the reference new gave
    item->setUserData(data);
    return item;
}

// Releases the data of the previous rows first, even when list is null, and then builds one row
// for each text. The values are a snapshot: changing the grade or a speed later does not alter the
// texts until the list is built again. A missing food or orb service shows its fever flag as 0.
void DebugMenuScene::initListViewTop(engine::ui::ListView* list) {
    clearListItemData();
    if (!list) return;
    GameManager* gm = getGameManager();
    const PlayerEntity player = gm->getPlayerEntity();
    GivingFoodService* food = gm->getGivingFoodSvc();
    OrbService* orb = gm->getOrbSvc();
    const double foodSpeed = gm->getFoodGenerateSpeedRate();
    const double digestSpeed = gm->getDigestSpeedRate();
    // The position in this array is the kTopMenu value of the row, so the order here and in the
    // enum must stay the same. A text inserted in one place only would give all later rows the
    // wrong type.
    const std::string texts[] = {
        format("現在のグレード: %d", player.grade),
        format("現在のコスチューム: %d", player.equipment_costume_id),
        format("コスチューム情報表示: %d", gm->getIsShowCostumeInfo() ? 1 : 0),
        "消費カロリーMAXチート",
        "ゴールドモグの追加",
        "シルバーモグの追加",
        "ブロンズモグの追加",
        format("食物生成Spd: ×%.3f", foodSpeed),
        format("消化Spd: ×%.3f", digestSpeed),
        format("食事画面Fever: %d", food && food->getIsGivingFoodFever() ? 1 : 0),
        format("消化画面Fever: %d", orb && orb->getIsOrbFever() ? 1 : 0),
        "食べ物データリセット",
        "データ引き継ぎテスト",
        "",
    };
    int position = 0;
    for (const std::string& text : texts) {
        // Counted up before the row is made, so a row that fails is skipped without shifting the
        // types of those after it.
        const auto type = static_cast<kTopMenu>(position++);
        engine::ui::Layout* item = createTopMenuItem(text, type);
        if (!item) continue;
        // Rows without a slider give null here and are left alone. A rate of 1.0 puts the slider
        // in the middle at 50 and 2.0 at 100; fractions are cut, so 1.25 gives 62.
        if (auto* slider = dynamic_cast<engine::ui::Slider*>(item->getChildByTag(kSliderTag)))
            slider->setPercent(
                static_cast<int>((type == kTopMenuFoodSpeed ? foodSpeed : digestSpeed) * 50.0));
        list->pushBackCustomItem(item);
    }
}

// A button without image files: a coloured rectangle with a centred caption. The pressed look is
// the same rectangle at opacity 100 instead of 255. Null if either sprite fails, so the callback
// is then never attached.
engine::MenuItem* DebugMenuScene::createMenuBtn(const engine::Size& size, const engine::Color3B& colour,
                                                const std::string& text, float fontSize,
                                                engine::MenuItem::Callback callback) {
    // Called once for each state, because a node can have only one parent and the two states
    // cannot share a sprite or label.
    auto plain = [&](uint8_t opacity) -> engine::Sprite* {
        engine::Sprite* sprite = engine::Sprite::create();
        if (!sprite) return nullptr;
        sprite->setTextureRect(engine::Rect(0.f, 0.f, size.width, size.height));
        sprite->setColor(colour);
        sprite->setOpacity(opacity);
        if (engine::Label* label = engine::Label::createWithSystemFont(text, "", fontSize)) {
            label->setPosition(engine::Vec2(size.width / 2, size.height / 2));
            sprite->addChild(label);
        }
        return sprite;
    };
    engine::Sprite* normal = plain(255);
    engine::Sprite* selected = plain(100);
    if (!normal || !selected) return nullptr;
    return engine::MenuItemSprite::create(normal, selected, nullptr, std::move(callback));
}

// Shows a two-button dialog in the middle of the base node. Either callback may be empty, and its
// button then just closes the dialog; an empty button text falls back to "Cancel" or "OK".
void DebugMenuScene::createPopup(const std::string& title, const std::string& cancelText,
                                 const std::string& okText, std::function<void()> onCancel,
                                 std::function<void()> onOk) {
    BaseNode* base = getBaseNode();
    const engine::Rect rect = base->getRect();
    const engine::Size size(560.f, 320.f);
    engine::ui::Layout* panel = createGradientPanel(size, getThemeColor(kColorPopupPanel, true),
                                                    getThemeColor(kColorPopupPanel, false));
    if (!panel) return;
    panel->setBackGroundColorOpacity(240);
    panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    panel->setPosition(engine::Vec2(rect.getMidX(), rect.getMidY()));
    if (engine::Label* label = engine::Label::createWithSystemFont(title, "", 36)) {
        label->setTextColor(opaque(getThemeColor(kColorPopupText, true)));
        label->setPosition(engine::Vec2(size.width / 2, size.height * 0.7f));
        panel->addChild(label);
    }
    const engine::Color3B buttonColour = getThemeColor(kColorPopupButton, true);
    const engine::Size buttonSize(220.f, 80.f);
    // Kept weak because a callback may leave this screen: the base node may be gone by the time
    // the button handler wants to close the popup, and get() then gives null.
    engine::WeakRef<BaseNode> weakBase = engine::makeWeak(base);
    engine::MenuItem* cancel =
        createMenuBtn(buttonSize, buttonColour, cancelText.empty() ? "Cancel" : cancelText, 30,
                      [weakBase, onCancel](engine::Ref*) {
                          // The callback runs before the popup is closed. The popup is then looked
                          // up by name, so one that the callback has already removed is simply not
                          // found.
                          if (onCancel) onCancel();
                          BaseNode* owner = weakBase.get();
                          engine::Node* popup = owner ? owner->getChildByName("popup") : nullptr;
                          if (!popup) return;
                          // Folds the popup flat in 0.1 seconds and removes it afterwards. Until
                          // then it is still a child named "popup", whereas the OK button takes it
                          // away at once.
                          popup->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.f, 0.f),
                                                                    engine::RemoveSelf::create(), nullptr));
                      });
    engine::MenuItem* ok = createMenuBtn(buttonSize, buttonColour, okText.empty() ? "OK" : okText, 30,
                                         [weakBase, onOk](engine::Ref*) {
                                             if (onOk) onOk();
                                             if (BaseNode* owner = weakBase.get())
                                                 owner->removeChildByName("popup");
                                         });
    if (engine::Menu* menu = engine::Menu::createWithArray({cancel, ok})) {
        // Button positions are relative to this point. With centred buttons 220 wide, they cover
        // 40 to 260 and 300 to 520 of the 560 wide panel, leaving 40 at each side and between
        // them.
        menu->setPosition(engine::Vec2(size.width / 2, size.height * 0.3f));
        if (cancel) cancel->setPosition(engine::Vec2(-130.f, 0.f));
        if (ok) ok->setPosition(engine::Vec2(130.f, 0.f));
        panel->addChild(menu);
    }
    // The z order puts it above the header at 4 and the cover of playDataReset at 6. The name is
    // what both button handlers search for.
    base->addChild(panel, 1000, "popup");
    // Starts flat so the action can unfold it vertically, the reverse of how Cancel closes it.
    panel->setScale(1.f, 0.f);
    panel->runAction(engine::ScaleTo::create(0.1f, 1.f));
}

// Only puts up a cover telling the user to restart the app; it changes no data itself. The cover
// takes the touches that land on it, and nothing here removes it again.
void DebugMenuScene::playDataReset() {
    BaseNode* base = getBaseNode();
    const engine::Size size = base->getContentSize();
    engine::ui::Layout* shield =
        createGradientPanel(size, engine::Color3B(36, 26, 8), engine::Color3B(22, 22, 14));
    if (!shield) return;
    shield->setName("touchShield");
    shield->setTouchEnabled(true);
    shield->setSwallowTouches(true);
    // Makes the message fade in together with the cover instead of standing there at full strength
    // from the start.
    shield->setCascadeOpacityEnabled(true);
    if (engine::Label* label = engine::Label::createWithSystemFont("アプリを再起動してください!!", "", 60)) {
        label->setTextColor(engine::Color4B(255, 0, 0, 255));
        label->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        shield->addChild(label);
    }
    // The fade starts from the current opacity, so it has to be 0 first. It ends at 200 of 255,
    // which leaves the screen below faintly visible.
    shield->setOpacity(0);
    base->addChild(shield, 6);
    shield->runAction(engine::FadeTo::create(0.5f, 200));
}
