/*
 * Works through a static queue from its back: showIfNeeded fills it with the manager's list, and
 * show pops one campaign and builds its popup. Both button callbacks call show again, so a tap on
 * either brings the next campaign until the queue is empty. With end times sorted 30, 20, 10, the
 * campaign ending at 10 comes first.
 */
#include "Ad/QVPopupSpanlet.h"

#include "Ad/SpanletManager.h"
#include "Base/create_func.h"
#include "Csb/CSPopupCommon.h"
#include "Manager/GameManager.h"
#include "Utils/UrlOpener.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"

std::vector<SpanletInfo> QVPopupSpanlet::queue_;

bool QVPopupSpanlet::showIfNeeded(engine::Node* scene, int z) {
    queue_ = SpanletManager::getInstance()->getInfoList();
    if (queue_.empty()) return false;
    show(scene, z);
    return true;
}

void QVPopupSpanlet::show(engine::Node* scene, int z) {
    if (!scene || queue_.empty()) return;
    // Taken by value, because pop_back destroys the element that a reference would point to.
    const SpanletInfo info = queue_.back();
    queue_.pop_back();
    const bool twoButtons = !info.buttonText.empty();
    CSPopupCommon* popup = create_func<CSPopupCommon>::create(info.text, twoButtons);
    if (!popup) return;
    scene->addChild(popup, z);
    if (engine::ui::Text* ok = popup->getBtnOkText()) ok->setString(info.buttonText);
    GameManager* gm = GameManager::getInstance();
    if (engine::ui::Text* close = popup->getBtnCloseText(); close && gm)
        close->setString(gm->getSystemWordEntity().close_button_word);
    // the scene is held by the popups' callbacks only while the popup lives, on that scene
    popup->setOnTapYesBtnCB([scene, z, url = info.buttonUrl] {
        UrlOpener::openURL(url);
        show(scene, z);
    });
    popup->setOnTapNoBtnCB([scene, z] { show(scene, z); });
    popup->show();
}
