#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
namespace network {
class HttpClient;
class HttpRequest;
class HttpResponse;
}  // namespace network
namespace ui {
class Layout;
class Text;
}  // namespace ui
}  // namespace engine

namespace picojson {
class value;
}

// The in-feed ad panel: asks the native-ad service for one ad, caches its picture as a file,
// shows picture and text in the slot's widgets (handed in by the screen), fires the ad's
// impression beacon, opens its link on touch, scrolls the text twice and asks for the next ad.
// What varies between kinds of ads is the state object. Main thread only.
class InfeedAdNode : public engine::Node {
public:
    enum kState : int { kStateImageIncluded = 0, kStateOneLine = 1 };

    static constexpr const char* kPictureFileName = "infeedAd.png";
    static constexpr std::size_t kMaxPictureBytes = 2u * 1024u * 1024u;
    static constexpr float kPictureWidth = 188.f;
    static constexpr int kBeaconConnectTimeout = 10;  // seconds, the beacon's own request only
    static constexpr int kTitleScrollTag = 0x1AD;
    static constexpr const char* kTickKey = "InfeedAdNode::tick";

    // The members of one ad that the panel uses.
    struct AdInfo {
        std::string description, clickUrl, beaconUrl, bannerUrl;
    };

    // What a reply's picture body is worth: kept only when whole and an image.
    enum class PictureCheck { Ok, BadStatus, Empty, TooLarge, NotAnImage };

    class BaseState : public engine::Ref {
    public:
        ~BaseState() override = default;
        // The ad-info reply: drops the pending request; a failure calls the node's failure
        // callback; a body that is a JSON object goes to extractAdInfo.
        virtual void onCompleteGettingInfeedInfo(engine::network::HttpClient* client,
                                                 engine::network::HttpResponse* response);
        virtual void extractAdInfo(const picojson::value& object) = 0;
        virtual InfeedAdNode* getTargetNode() const { return target_; }
        virtual void setTargetNode(InfeedAdNode* node) { target_ = node; }
        virtual const std::string& getUrl() const { return url_; }
        virtual void setUrl(const std::string& url) { url_ = url; }

    protected:
        InfeedAdNode* target_ = nullptr;  // the node holds this state
        std::string url_;
    };

    // An ad with a picture, from the native-ad service.
    class ImageIncludedState : public BaseState {
    public:
        static ImageIncludedState* create(InfeedAdNode* target);
        void extractAdInfo(const picojson::value& object) override;
    };

    // A text-only kind with no service behind it.
    class OneLineState : public BaseState {
    public:
        static OneLineState* create(InfeedAdNode* target);
        void extractAdInfo(const picojson::value&) override {}
    };

    // The node with the state of that kind; null for an unknown kind.
    static InfeedAdNode* create(int state);

    InfeedAdNode();
    ~InfeedAdNode() override;
    bool init() override;
    void initUI() {}
    void onExit() override;

    // Restarts the 15 s tick and asks for an ad at once.
    void show();
    // Cancels both pending requests (their replies do nothing), the tick and the title scroll.
    void hide();
    void stopUpdate();

    void getInfeedAd();
    void updateUI(const std::string& description, const std::string& clickUrl, const std::string& beaconUrl);
    // False (nothing changed) when the cached picture cannot be read or decoded.
    bool updateAdInfo(const std::string& description, const std::string& clickUrl,
                      const std::string& beaconUrl);
    // GET of the beacon with its own connect time-out; only http/https URLs.
    void accessForImp(const std::string& url);
    void doPostRefreshFuncIfPossible();

    // The ad's picture request (the state's step 3); its reply is onPictureReply.
    void requestPicture(const std::string& pictureUrl, const std::string& description,
                        const std::string& clickUrl, const std::string& beaconUrl);
    // Drops the pending ad-info request after its reply.
    void clearInfoRequest();
    void setInfoRequest(engine::network::HttpRequest* request);

    virtual engine::ui::Layout* getBgImage() const { return bgImage_; }
    virtual void setBgImage(engine::ui::Layout* panel) { bgImage_ = panel; }
    virtual engine::Sprite* getAdImage() const { return adImage_; }
    virtual void setAdImage(engine::Sprite* sprite) { adImage_ = sprite; }
    virtual engine::Node* getIcon() const { return icon_; }
    virtual void setIcon(engine::Node* node) { icon_ = node; }
    virtual engine::Node* getPR() const { return pr_; }
    virtual void setPR(engine::Node* node) { pr_ = node; }
    virtual engine::Node* getFrame() const { return frame_; }
    virtual void setFrame(engine::Node* node) { frame_ = node; }
    virtual engine::ui::Text* getTitleLabel() const { return titleLabel_; }
    virtual void setTitleLabel(engine::ui::Text* label) { titleLabel_ = label; }
    virtual float getTitleDefPosX() const { return titleDefPosX_; }
    virtual void setTitleDefPosX(float x) { titleDefPosX_ = x; }
    virtual std::function<void(std::function<void()>)> getPreRefreshFunc() const { return preRefresh_; }
    virtual void setPreRefreshFunc(std::function<void(std::function<void()>)> f) {
        preRefresh_ = std::move(f);
    }
    virtual std::function<void(std::function<void()>)> getPostRefreshFunc() const { return postRefresh_; }
    virtual void setPostRefreshFunc(std::function<void(std::function<void()>)> f) {
        postRefresh_ = std::move(f);
    }
    virtual BaseState* getState() const { return state_; }
    virtual void setState(BaseState* state);
    virtual std::function<void(const std::string&)> getGotOnlineAdInfoCB() const { return gotOnlineAdInfo_; }
    virtual void setGotOnlineAdInfoCB(std::function<void(const std::string&)> cb) {
        gotOnlineAdInfo_ = std::move(cb);
    }
    virtual std::function<void()> getFaildGettingAdInfoCB() const { return failedGettingAdInfo_; }
    virtual void setFaildGettingAdInfoCB(std::function<void()> cb) { failedGettingAdInfo_ = std::move(cb); }

    bool isShowing() const { return showing_; }
    bool isPictureGot() const { return pictureGot_; }
    bool hasPendingInfoRequest() const { return infoRequest_ != nullptr; }
    bool hasPendingPictureRequest() const { return pictureRequest_ != nullptr; }
    const std::string& getClickUrl() const { return clickUrl_; }

    // <writable>/infeedAd.png
    static std::string picturePath();
    // The request of the native-ad service: host + path + form-encoded query.
    static std::string buildRequestUrl(const std::string& host, const std::string& appToken,
                                       const std::string& deviceModel, const std::string& advertisingId,
                                       const std::string& osVersion);
    // "User-Agent: <ua>"; none for a text holding a line break.
    static std::optional<std::string> userAgentHeader(const std::string& userAgent);
    // Unreserved characters kept, a blank as '+', every other byte as %XX.
    static std::string formEncode(const std::string& value);
    static bool isFetchableUrl(const std::string& url);
    static PictureCheck checkPicture(long status, const std::string& body);
    // The ad-info reply's body: false for a body that is not a JSON object.
    static bool parseReply(const std::vector<char>& body, picojson::value& out);
    // Element 0 of "ads" with its beacon and picture; false when a member is missing or of
    // another type.
    static bool readAd(const picojson::value& object, AdInfo& out);
    // The picture reply (status and body): cached and shown when usable; false otherwise,
    // with the previous ad left whole.
    bool takePicture(long status, const std::vector<char>& body, const AdInfo& ad);
    // Seconds of one title scroll for a label w points wide.
    static float scrollDuration(float width);

private:
    void cancelRequests();
    void stopTitleScroll();
    void onPictureReply(engine::network::HttpResponse* response, const std::string& description,
                        const std::string& clickUrl, const std::string& beaconUrl);

    engine::network::HttpRequest* infoRequest_ = nullptr;     // one reference held
    engine::network::HttpRequest* pictureRequest_ = nullptr;  // one reference held
    float refreshInterval_ = 10.f;
    bool showing_ = false;
    bool pictureGot_ = false;
    engine::ui::Layout* bgImage_ = nullptr;
    engine::Sprite* adImage_ = nullptr;
    engine::Node* icon_ = nullptr;
    engine::Node* pr_ = nullptr;
    engine::Node* frame_ = nullptr;
    engine::ui::Text* titleLabel_ = nullptr;
    float titleDefPosX_ = 0.f;
    std::function<void(std::function<void()>)> preRefresh_;
    std::function<void(std::function<void()>)> postRefresh_;
    BaseState* state_ = nullptr;  // retained
    std::function<void(const std::string&)> gotOnlineAdInfo_;
    std::function<void()> failedGettingAdInfo_;
    std::string clickUrl_;
};
