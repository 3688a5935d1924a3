#pragma once

#include <functional>

#include "Base/BaseCsb.h"

namespace engine::ui {
class ListView;
}

// The ranking screen's frame: the back button and the list view that holds the body.
class CSRankingScene : public BaseCsb {
public:
    static constexpr const char* kCsbName = "csb/main_ui/ranking_scene.csb";

    static CSRankingScene* create();
    CSRankingScene();
    // False when the scene file cannot be loaded.
    bool init() override;

    virtual std::function<void()> getOnTapBackBtnCB() const { return onTapBackBtnCB_; }
    virtual void setOnTapBackBtnCB(std::function<void()> callback) { onTapBackBtnCB_ = std::move(callback); }
    virtual engine::ui::ListView* getListView() const { return listView_; }
    virtual void setListView(engine::ui::ListView* listView) { listView_ = listView; }

    void tapBack(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

private:
    std::function<void()> onTapBackBtnCB_;
    engine::ui::ListView* listView_ = nullptr;
};
