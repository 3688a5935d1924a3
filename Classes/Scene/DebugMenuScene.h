#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Base/ButtonVaneAdapter.h"
#include "Base/SceneVane.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/MenuItem.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"

namespace engine::ui {
class Layout;
}

// A developer screen built in code: a header that closes it, the build's version line, and
// a page listing the game's current values. Nothing in the game opens it; its entries take
// no taps. It sits inside a plain holder scene. Main thread only.
class DebugMenuScene : public SceneVane, public ButtonVaneAdapter<int> {
public:
    static constexpr const char* kThemeKey = "debugMenuColorThemeId";
    static constexpr const char* kPageScrollKey = "SCHEDULE_ONCE_PAGE_SCROLL";
    static constexpr int kThemeCount = 4;
    static constexpr int kLabelTag = 7;
    static constexpr int kSliderTag = 8;

    enum kList { kListTop = 0 };
    // The top page's entries, in their order.
    enum kTopMenu {
        kTopMenuGrade = 0,
        kTopMenuCostume,
        kTopMenuCostumeInfo,
        kTopMenuCaloryMax,
        kTopMenuAddGold,
        kTopMenuAddSilver,
        kTopMenuAddBronze,
        kTopMenuFoodSpeed,
        kTopMenuDigestSpeed,
        kTopMenuGivingFoodFever,
        kTopMenuOrbFever,
        kTopMenuFoodReset,
        kTopMenuDataMigration,
        kTopMenuEmpty,
    };
    // Colour roles of the theme table; 0 is not used.
    enum kColor {
        kColorNone = 0,
        kColorHeaderPanel = 1,
        kColorHeaderOutline = 2,
        kColorListPanel = 3,
        kColorListText = 4,
        kColorPopupPanel = 5,
        kColorPopupText = 6,
        kColorPopupButton = 7,
    };

    class ListItemBaseData : public engine::Ref {
    public:
        virtual kList getListType() const { return listType_; }
        virtual void setListType(kList type) { listType_ = type; }

    private:
        kList listType_ = kListTop;
    };
    class TopMenuItemData {
    public:
        virtual ~TopMenuItemData() = default;
        virtual kTopMenu getTopMenuType() const { return type_; }
        virtual void setTopMenuType(kTopMenu type) { type_ = type; }

    private:
        kTopMenu type_ = kTopMenuGrade;
    };
    template <typename T>
    class ListItemData : public ListItemBaseData {
    public:
        T& getData() { return data_; }
        const T& getData() const { return data_; }

    private:
        T data_;
    };

    // The holder scene with a new menu in it; null on failure.
    static engine::Scene* createScene();
    static DebugMenuScene* create();

    // Reads the colour theme (0..3; the stored value limited to that range).
    DebugMenuScene();
    ~DebugMenuScene() override;

    void initUI() override;
    // 2: the feeding screen, 8: the data-transfer screen, both without a transition.
    void onMoveScene(long sceneId) override;

    virtual engine::ui::Layout* createListItem(float height, bool touchable);
    virtual engine::ui::Layout* createListItem(float height, const std::string& text, bool touchable,
                                               bool withSlider);
    virtual engine::ui::PageView* getPageView() const { return pageView_; }
    virtual void setPageView(engine::ui::PageView* view) { pageView_ = view; }

    // The light or the dark colour of a role in the menu's theme.
    engine::Color3B getThemeColor(kColor role, bool light) const;
    static engine::Color3B themeColor(int theme, kColor role, bool light);
    int getColorTheme() const { return theme_; }
    // "Ver." + version + the build and the connection.
    static std::string versionLine(const std::string& version);

    void onTouchClose(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void pageViewCB(engine::Ref*, engine::ui::PageView::EventType) {}
    void onTouchListItem(engine::Ref*, engine::ui::ListView::EventType) {}
    engine::ui::Layout* createGradientPanel(const engine::Size& size, const engine::Color3B& from,
                                            const engine::Color3B& to);
    engine::MenuItem* createMenuBtn(const engine::Size& size, const engine::Color3B& colour,
                                    const std::string& text, float fontSize,
                                    engine::MenuItem::Callback callback);
    // A confirmation panel named "popup"; empty texts read "Cancel" and "OK".
    void createPopup(const std::string& title, const std::string& cancelText, const std::string& okText,
                     std::function<void()> onCancel, std::function<void()> onOk);
    // Covers the screen with a touch shield asking for a restart.
    void playDataReset();
    void removeAllRightPage();
    void addPage(kList list);
    void initBG();
    void initHeader();
    void initPageView();
    void initListViewTop(engine::ui::ListView* list);
    engine::ui::Layout* createTopMenuItem(const std::string& text, kTopMenu type);

    const std::vector<ListItemData<TopMenuItemData>*>& getListItemData() const { return listItemData_; }

private:
    void clearListItemData();

    int theme_ = 0;
    engine::ui::Layout* background_ = nullptr;                  // child of the base node
    std::vector<ListItemData<TopMenuItemData>*> listItemData_;  // retained
    engine::ui::PageView* pageView_ = nullptr;                  // child of the base node
};
