#pragma once

#include <string>
#include <unordered_map>

#include "Base/ButtonVane.h"
#include "engine/ui/Button.h"

// The buttons of one owner by key (int or std::string), each registered with the defaults:
// simple press look, tap sound "se_tap.mp3", no callbacks, release interval 0.5 s. Holds one
// reference on each button. Destroying the adapter clears the app's press lock.
template <typename Key>
class ButtonVaneAdapter {
public:
    static constexpr const char* kDefaultPushSE = "se_tap.mp3";
    static constexpr float kDefaultReleaseInterval = 0.5f;  // seconds

    ButtonVaneAdapter() = default;
    ButtonVaneAdapter(const ButtonVaneAdapter&) = delete;
    ButtonVaneAdapter& operator=(const ButtonVaneAdapter&) = delete;
    virtual ~ButtonVaneAdapter() {
        ButtonVane::initBtn();
        for (auto& entry : buttons_) entry.second->release();
    }

    // Creates the key's button or rebinds it, back to the defaults. A name that matches no
    // button leaves the key registered but unbound.
    void addBtnDefaultInfo(const Key& key, engine::Node* parent, const std::string& name) {
        ButtonVane* vane = getButtonVane(key);
        if (!vane) {
            vane = ButtonVane::create();
            if (!vane) return;
            vane->retain();
            buttons_[key] = vane;
        }
        vane->setBaseProc(parent, name, "", "", "", true);
        vane->setPushSE(kDefaultPushSE);
        vane->setCallFunc(nullptr, nullptr, nullptr, nullptr);
        vane->setReleaseInterval(kDefaultReleaseInterval);
    }

    void registerBtnFuncBegan(const Key& key, ButtonTouchCallback callback) {
        attach(key, 0, std::move(callback));
    }
    void registerBtnFuncMoved(const Key& key, ButtonTouchCallback callback) {
        attach(key, 1, std::move(callback));
    }
    void registerBtnFuncEnded(const Key& key, ButtonTouchCallback callback) {
        attach(key, 2, std::move(callback));
    }
    void registerBtnFuncCanceld(const Key& key, ButtonTouchCallback callback) {
        attach(key, 3, std::move(callback));
    }
    // The same callback on all four kinds.
    void registerBtnFunc(const Key& key, ButtonTouchCallback callback) {
        ButtonVane* vane = getButtonVane(key);
        if (!vane) return;
        for (int kind = 0; kind < 4; ++kind) vane->attachCallafunc(kind, callback);
        vane->setPushSE(kDefaultPushSE);
    }

    bool hasButton(const Key& key) const { return buttons_.count(key) != 0; }
    ButtonVane* getButtonVane(const Key& key) const {
        auto it = buttons_.find(key);
        return it == buttons_.end() ? nullptr : it->second;
    }
    engine::ui::Button* getButton(const Key& key) const {
        ButtonVane* vane = getButtonVane(key);
        return vane ? vane->getButton() : nullptr;
    }

    // Clears the press lock and every callback of this set.
    void initBtn() {
        ButtonVane::initBtn();
        for (auto& entry : buttons_) entry.second->setCallFunc(nullptr, nullptr, nullptr, nullptr);
    }

private:
    void attach(const Key& key, int kind, ButtonTouchCallback callback) {
        ButtonVane* vane = getButtonVane(key);
        if (!vane) return;
        vane->attachCallafunc(kind, std::move(callback));
        vane->setPushSE(kDefaultPushSE);
    }

    std::unordered_map<Key, ButtonVane*> buttons_;
};
