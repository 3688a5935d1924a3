/*
 * Runs an ad slot as a repeating chain. show() or the end of a title scroll calls getInfeedAd(),
 * which fetches the URL held by the state object; the reply goes to that state, which picks out
 * the ad and calls requestPicture(). The picture is checked, written to one fixed file and read
 * back into the widgets, then the beacon is sent and the title scroll starts, whose last step asks
 * for the next ad. The node keeps one pending request for each of the two fetches and drops it
 * before storing another. A fetch or check that fails ends that pass.
 */
#include "Ad/InfeedAdNode.h"

#include <cstdio>
#include <vector>

#include <picojson.h>

#include <gorble/BuildSettings.h>

#include "Base/ApiCenter.h"
#include "Base/FileScramble.h"
#include "Base/JsonMember.h"
#include "Native/CommonNativeBridge.h"
#include "Utils/AppSettings.h"
#include "Utils/UrlOpener.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;

namespace {

// Clears the reply callback first, so a reply already on its way does nothing.
void dropRequest(HttpRequest*& request) {
    // Null is accepted, so callers drop without checking. The pointer comes in by reference and is
    // nulled below, which keeps the one held reference from being released twice.
    if (!request) return;
    request->setResponseCallback(nullptr);
    request->release();
    request = nullptr;
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size()) return false;
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

// ---- state

void InfeedAdNode::BaseState::onCompleteGettingInfeedInfo(HttpClient*, HttpResponse* response) {
    InfeedAdNode* node = target_;
    // Done before anything else, so that a failure callback which asks for a new ad does not have
    // its new request dropped here afterwards.
    if (node) node->clearInfoRequest();
    if (!response || !response->isSucceed()) {
        if (node && node->getFaildGettingAdInfoCB()) node->getFaildGettingAdInfoCB()();
        return;
    }
    const std::vector<char>& body = response->getResponseData();
    // An empty body, like one that does not parse below, ends the pass without the failure
    // callback, which is called for a missing or unsuccessful response.
    if (body.empty()) return;
    picojson::value doc;
    if (!parseReply(body, doc)) {
        engine::log("[InfeedAdNode] the ad reply is not a JSON object");
        return;
    }
    extractAdInfo(doc);
}

InfeedAdNode::ImageIncludedState* InfeedAdNode::ImageIncludedState::create(InfeedAdNode* target) {
    auto* state = new ImageIncludedState();
    state->autorelease();
    state->setTargetNode(target);
    // The URL is built once, when the state is created, so each later request of this state
    // repeats the same device values.
    state->setUrl(buildRequestUrl(
        AppSettings::getInstance()->getInfeedAdHost(), gorble::build::kInfeedAdAppToken,
        NativeExt::CommonNativeBridge::getDeviceModel(), NativeExt::CommonNativeBridge::getUserIdentifiers(),
        NativeExt::CommonNativeBridge::getOSVersion()));
    return state;
}

void InfeedAdNode::ImageIncludedState::extractAdInfo(const picojson::value& object) {
    AdInfo ad;
    // An ad that lacks a needed member stops here, before any picture is requested.
    if (!readAd(object, ad)) return;
    if (target_) target_->requestPicture(ad.bannerUrl, ad.description, ad.clickUrl, ad.beaconUrl);
}

InfeedAdNode::OneLineState* InfeedAdNode::OneLineState::create(InfeedAdNode* target) {
    auto* state = new OneLineState();
    state->autorelease();
    // No URL is set, so getInfeedAd() returns at its empty check and sends nothing for this kind.
    state->setTargetNode(target);
    return state;
}

// ---- node

InfeedAdNode* InfeedAdNode::create(int state) {
    // Checked before anything is allocated, so the branch below can treat whatever is not
    // kStateImageIncluded as the one-line kind.
    if (state != kStateImageIncluded && state != kStateOneLine) {
        engine::log("[InfeedAdNode::create] unknown kind %d", state);
        return nullptr;
    }
    auto* node = new InfeedAdNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    if (state == kStateImageIncluded)
        node->setState(ImageIncludedState::create(node));
    else
        node->setState(OneLineState::create(node));
    return node;
}

InfeedAdNode::InfeedAdNode() {
    initUI();
}

InfeedAdNode::~InfeedAdNode() {
    // The request callbacks hold this node and its state as bare pointers, so they are cleared
    // before either goes away.
    cancelRequests();
    if (state_) {
        // Someone else may still hold a reference to the state; without a target it no longer
        // reaches the destroyed node.
        state_->setTargetNode(nullptr);
        state_->release();
    }
}

bool InfeedAdNode::init() {
    return engine::Node::init();
}

void InfeedAdNode::setState(BaseState* state) {
    // Setting the same state again has to stop here: the steps below would clear the target of the
    // very state that is kept.
    if (state == state_) return;
    dropRequest(infoRequest_);  // its reply went to the old state
    // The node takes its own reference, as the states' create() methods return autoreleased
    // objects. A pending picture request is left running, since its reply goes to the node and not
    // to the state.
    if (state) state->retain();
    if (state_) {
        state_->setTargetNode(nullptr);
        state_->release();
    }
    state_ = state;
}

void InfeedAdNode::onExit() {
    // The title scroll runs on a label handed in from outside and calls back into this node, so it
    // has to be stopped when the node leaves the scene.
    stopUpdate();
    engine::Node::onExit();
}

void InfeedAdNode::show() {
    unschedule(kTickKey);
    // With refreshInterval_ at 10 the tick comes every 15 seconds. It clears the two flags and
    // asks for nothing; the next ad is requested by the last step of the title scroll.
    schedule(
        [this](float) {
            showing_ = false;
            pictureGot_ = false;
        },
        refreshInterval_ + 5.f, kTickKey);
    showing_ = true;
    getInfeedAd();
}

void InfeedAdNode::hide() {
    stopUpdate();
}

void InfeedAdNode::stopUpdate() {
    cancelRequests();
    unschedule(kTickKey);
    // Cancelling the requests is not enough, because the scroll's last step calls getInfeedAd()
    // and would start a new one.
    stopTitleScroll();
}

void InfeedAdNode::cancelRequests() {
    dropRequest(infoRequest_);
    dropRequest(pictureRequest_);
}

void InfeedAdNode::stopTitleScroll() {
    // Stops by tag, so other actions on the label go on.
    if (titleLabel_) titleLabel_->stopAllActionsByTag(kTitleScrollTag);
}

void InfeedAdNode::clearInfoRequest() {
    dropRequest(infoRequest_);
}

void InfeedAdNode::setInfoRequest(HttpRequest* request) {
    dropRequest(infoRequest_);
    // Takes over the caller's reference without a retain; dropRequest() releases it later.
    infoRequest_ = request;
}

void InfeedAdNode::getInfeedAd() {
    // A new call replaces a request still pending, so two ad replies cannot both be acted on.
    dropRequest(infoRequest_);
    if (!state_ || state_->getUrl().empty()) return;
    if (!isFetchableUrl(state_->getUrl())) {
        engine::log("[InfeedAdNode] the ad service's address is not http(s)");
        return;
    }
    std::vector<std::string> headers;
    // A user agent with a line break costs only the header; the request still goes out without it.
    if (auto ua = userAgentHeader(NativeExt::CommonNativeBridge::getUserAgent()))
        headers.push_back(*ua);
    else
        engine::log("[InfeedAdNode] user-agent text with a line break left out");
    // The callback keeps the state as a bare pointer. setState() and the destructor drop the
    // request before they release the state, and that order has to be kept.
    BaseState* state = state_;
    infoRequest_ = ApiCenter::getInstance()->getData(
        state->getUrl(), headers,
        [state](HttpClient* client, HttpResponse* response) {
            state->onCompleteGettingInfeedInfo(client, response);
        },
        0, false);
}

void InfeedAdNode::requestPicture(const std::string& pictureUrl, const std::string& description,
                                  const std::string& clickUrl, const std::string& beaconUrl) {
    // Dropped before the URL check, so a refused URL also ends the wait for the previous picture.
    dropRequest(pictureRequest_);
    if (!isFetchableUrl(pictureUrl)) {
        engine::log("[InfeedAdNode] the ad's picture is not an http(s) URL");
        return;
    }
    engine::TextureCache::getInstance()->removeTextureForKey(picturePath());
    pictureRequest_ = ApiCenter::getInstance()->getData(
        pictureUrl, {},
        [this, description, clickUrl, beaconUrl](HttpClient*, HttpResponse* response) {
            onPictureReply(response, description, clickUrl, beaconUrl);
        },
        0, false);
}

void InfeedAdNode::onPictureReply(HttpResponse* response, const std::string& description,
                                  const std::string& clickUrl, const std::string& beaconUrl) {
    dropRequest(pictureRequest_);
    if (!response || !response->isSucceed()) {
        engine::log("[InfeedAdNode] the ad's picture did not arrive; the previous ad stays");
        return;
    }
    // The members are filled by position and are all strings, so a swapped pair would still
    // compile. bannerUrl stays empty, as the picture has already been fetched.
    takePicture(response->getResponseCode(), response->getResponseData(),
                AdInfo{description, clickUrl, beaconUrl, std::string()});
}

bool InfeedAdNode::takePicture(long status, const std::vector<char>& body, const AdInfo& ad) {
    // The body is judged before the file system is touched, so an error page or an undecodable
    // body cannot replace the cached file.
    const PictureCheck check = checkPicture(status, std::string(body.begin(), body.end()));
    if (check != PictureCheck::Ok) {
        engine::log("[InfeedAdNode] the ad's picture is unusable (%d); the previous ad stays",
                    static_cast<int>(check));
        return false;
    }
    // a whole new file or none: written aside, then renamed over the cached one
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = picturePath();
    const std::string temp = path + ".part";
    const engine::FileUtils::Bytes bytes(body.begin(), body.end());
    if (!files->writeDataToFile(bytes, temp) || !files->renameFile(temp, path)) {
        // Reached when either the write or the rename fails, so no partial file is left beside the
        // cached one.
        files->removeFile(temp);
        engine::log("[InfeedAdNode] the ad's picture cannot be cached; the previous ad stays");
        return false;
    }
    pictureGot_ = true;
    updateUI(ad.description, ad.clickUrl, ad.beaconUrl);
    return true;
}

void InfeedAdNode::updateUI(const std::string& description, const std::string& clickUrl,
                            const std::string& beaconUrl) {
    // The title scroll starts only after the new ad is in the widgets, as its duration depends on
    // the width of the new text.
    if (!updateAdInfo(description, clickUrl, beaconUrl)) return;
    doPostRefreshFuncIfPossible();
}

bool InfeedAdNode::updateAdInfo(const std::string& description, const std::string& clickUrl,
                                const std::string& beaconUrl) {
    const std::string path = picturePath();
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    // Successive ads share one path, which is also the texture key, so the old entry goes before
    // the new picture is added under it.
    cache->removeTextureForKey(path);
    engine::Data data = engine::FileUtils::getInstance()->getDataFromFile(path);
    // the whole-file reader unscrambled a file that was never scrambled: scramble it back
    FileScramble::xorBytes(data.getBytes(), data.getSize());
    engine::Image* image = engine::Image::create();
    if (data.getSize() == 0 || !image || !image->initWithImageData(data.getBytes(), data.getSize())) {
        engine::log("[InfeedAdNode] the cached picture does not decode");
        return false;
    }
    engine::Texture2D* texture = cache->addImage(image, path);
    if (!texture) return false;
    // The widgets are handed in from outside and may be missing; each is checked separately, so an
    // ad can be shown in part.
    if (adImage_) {
        adImage_->setTexture(texture);
        const float width = adImage_->getContentSize().width;
        // One factor for both directions keeps the proportions: a width of 376 gives 188 / 376 =
        // 0.5. A width of 0 leaves the scale as it was.
        if (width > 0.f) adImage_->setScale(kPictureWidth / width);
    }
    if (titleLabel_) titleLabel_->setString(description);
    clickUrl_ = clickUrl;
    if (bgImage_) {
        bgImage_->addTouchEventListener([clickUrl](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            // Opens at touch-down, without waiting for the release. The link is captured by value,
            // so the listener stays tied to the ad it was set for.
            if (type == engine::ui::Widget::TouchEventType::Began) UrlOpener::openURL(clickUrl);
        });
    }
    // Reached only when the picture has decoded and has a texture, so an ad that cannot be
    // displayed sends no impression.
    accessForImp(beaconUrl);
    return true;
}

void InfeedAdNode::accessForImp(const std::string& url) {
    if (url.empty()) return;
    if (!isFetchableUrl(url)) {
        engine::log("[InfeedAdNode] beacon skipped: not an http(s) URL");
        return;
    }
    HttpClient* client = HttpClient::getInstance();
    HttpRequest* request = HttpRequest::create();
    // No response callback is set below: the beacon's outcome is not looked at and changes nothing
    // in the panel.
    if (!client || !request) return;
    request->setUrl(url);
    request->setRequestType(HttpRequest::Type::Get);
    request->setTimeoutForConnect(kBeaconConnectTimeout);
    client->send(request);
}

float InfeedAdNode::scrollDuration(float width) {
    // Time grows with width so that the speed stays the same: 200 wide gives 14 s, 300 gives 21 s,
    // and as the label travels three widths both move about 43 units a second. Under about 14.3
    // wide the result falls below 1 s and 20 s is used instead, as for an empty label.
    const float d = 14.f * width / 200.f;
    return d < 1.f ? 20.f : d;
}

void InfeedAdNode::doPostRefreshFuncIfPossible() {
    if (!titleLabel_) return;
    const float w = titleLabel_->getContentSize().width;
    const float d = scrollDuration(w);
    titleLabel_->setPositionX(titleDefPosX_);
    // An empty text is not scrolled, and so no next ad is requested from here either.
    if (titleLabel_->getString().empty()) return;
    titleLabel_->stopAllActions();
    const engine::Vec2 rest(titleDefPosX_, titleLabel_->getPositionY());
    // Two passes, each a 2 s wait at the resting place and then a move left by three widths. A
    // label 200 wide moves 600 in 14 s, so the next ad is asked for after 2 + 14 + 2 + 14 = 32 s.
    // Place puts the label back between the passes.
    engine::Action* scroll = engine::Sequence::create(
        engine::Place::create(rest), engine::DelayTime::create(2.f),
        engine::MoveBy::create(d, engine::Vec2(-3.f * w, 0.f)), engine::Place::create(rest),
        engine::DelayTime::create(2.f), engine::MoveBy::create(d, engine::Vec2(-3.f * w, 0.f)),
        engine::CallFunc::create([this] { getInfeedAd(); }));
    // stopTitleScroll() finds the sequence by this tag; without it the scroll would outlive hide()
    // and request another ad.
    scroll->setTag(kTitleScrollTag);
    titleLabel_->runAction(scroll);
}

// ---- pure helpers

bool InfeedAdNode::parseReply(const std::vector<char>& body, picojson::value& out) {
    std::string error;
    engine::parseJson(out, body.begin(), body.end(), error);
    // Both tests are needed: a body of [] parses without an error but is not an object.
    return error.empty() && out.is<picojson::object>();
}

bool InfeedAdNode::readAd(const picojson::value& object, AdInfo& out) {
    using jsonmember::member;
    using jsonmember::textMember;
    const picojson::value* ads = member(object, "ads");
    // The type is tested before each get(), because picojson's get() fails on a value of another
    // type. An empty array is refused too, as element 0 is read next.
    if (!ads || !ads->is<picojson::array>() || ads->get<picojson::array>().empty()) return false;
    const picojson::value& ad = ads->get<picojson::array>()[0];
    if (!ad.is<picojson::object>()) return false;
    for (const char* optional : {"description", "click_url"}) {
        const picojson::value* v = member(ad, optional);
        // These two may be missing, but one that is present with another type, such as a number,
        // refuses the whole ad.
        if (v && !v->is<std::string>()) return false;
    }
    AdInfo read;
    // The results are ignored here, since a missing text or link is allowed; the beacon and
    // picture URLs below are required.
    textMember(ad, "description", read.description);
    textMember(ad, "click_url", read.clickUrl);
    const picojson::value* beacons = member(ad, "beacons");
    if (!beacons || !beacons->is<picojson::array>() || beacons->get<picojson::array>().empty()) return false;
    if (!textMember(beacons->get<picojson::array>()[0], "url", read.beaconUrl)) return false;
    if (!textMember(ad, "banner_url", read.bannerUrl)) return false;
    // Filled in a local first, so out is untouched whenever false is returned.
    out = std::move(read);
    return true;
}

std::string InfeedAdNode::picturePath() {
    return engine::FileUtils::getInstance()->getWritablePath() + kPictureFileName;
}

std::string InfeedAdNode::formEncode(const std::string& value) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    // Read as unsigned, or a byte above 0x7F could be negative and index outside kHex. Byte 0xE3
    // gives E (14) and 3, so "%E3"; the text "A&B c" becomes "A%26B+c".
    for (unsigned char c : value) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string InfeedAdNode::buildRequestUrl(const std::string& host, const std::string& appToken,
                                          const std::string& deviceModel, const std::string& advertisingId,
                                          const std::string& osVersion) {
    const std::string user = advertisingId.empty() ? std::string("no_user_id=1")
                                                   : "android_advertiser_id=" + formEncode(advertisingId);
    // The host is put in front unencoded and has to bring its own http or https scheme, or
    // getInfeedAd() refuses the URL. The values are encoded, so an '&' in a device model cannot
    // start another parameter.
    return host + "/api/partner/v2/promotions/native?app_token=" + formEncode(appToken) +
           "&os=android&device_model=" + formEncode(deviceModel) + "&" + user +
           "&os_version=" + formEncode(osVersion);
}

std::optional<std::string> InfeedAdNode::userAgentHeader(const std::string& userAgent) {
    // A line break would end this header and let the rest of the text count as a further header
    // line.
    if (userAgent.find_first_of("\r\n") != std::string::npos) return std::nullopt;
    return "User-Agent: " + userAgent;
}

bool InfeedAdNode::isFetchableUrl(const std::string& url) {
    const char* scheme = startsWithNoCase(url, "http://")    ? "http://"
                         : startsWithNoCase(url, "https://") ? "https://"
                                                             : nullptr;
    if (!scheme) return false;
    const std::size_t hostStart = std::char_traits<char>::length(scheme);
    if (url.size() <= hostStart || url[hostStart] == '/') return false;
    // Blanks and control characters are refused. Reading the bytes as unsigned lets those from
    // 0x80 up pass; as negative chars they would count as below 0x20.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

InfeedAdNode::PictureCheck InfeedAdNode::checkPicture(long status, const std::string& body) {
    if (status != 200) return PictureCheck::BadStatus;
    if (body.empty()) return PictureCheck::Empty;
    // The cheap tests come before the decoding, so an oversized body is not decoded. The limit
    // itself still passes: 2097152 bytes are accepted, one more is not.
    if (body.size() > kMaxPictureBytes) return PictureCheck::TooLarge;
    engine::Image image;
    if (!image.initWithImageData(reinterpret_cast<const unsigned char*>(body.data()), body.size()) ||
        image.isEmpty())
        return PictureCheck::NotAnImage;
    return PictureCheck::Ok;
}
