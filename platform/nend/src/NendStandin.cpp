/*
 * Holds the scripted results and the observed effects of the module in one process-wide state. The
 * module's classes ask it whether a call is well formed or told to fail, then store the effect and
 * record the call; tests read both back. The state has no lock and outlives single tests, so a
 * test that needs a clean start calls reset first.
 */
#include "nend/NendStandin.h"

#include <algorithm>
#include <set>

#include "engine/base/Log.h"

namespace {

struct State {
    std::vector<std::string> recorded;
    std::set<int> failing;
    std::set<std::string> banners;
    std::string loadedInterstitial;
    int interstitialShows = 0;
    std::string nextAdText = "広告のテキスト";
};

// Built on first use, so it is ready even for a call made during static initialisation elsewhere.
State& state() {
    static State s;
    return s;
}

constexpr std::size_t kMaxRecords = 1000;

// The name must end the entry or be followed by '|': "loadAd" matches "loadAd|123456|200" but not
// "loadAdX|1".
bool isCallOf(const std::string& entry, const std::string& name) {
    return entry == name || (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
                             entry[name.size()] == '|');
}

}  // namespace

void NendStandin::reset() {
    state() = State();
}

void NendStandin::setFailing(Feature feature, bool failing) {
    if (failing)
        state().failing.insert(static_cast<int>(feature));
    else
        state().failing.erase(static_cast<int>(feature));
}

bool NendStandin::isFailing(Feature feature) {
    return state().failing.count(static_cast<int>(feature)) != 0;
}

void NendStandin::setNextAdText(const std::string& longText) {
    state().nextAdText = longText;
}
// The reference shows later changes to the text; a caller that needs the present value must copy
// it.
const std::string& NendStandin::nextAdText() {
    return state().nextAdText;
}

std::vector<std::string> NendStandin::recordedCalls() {
    return state().recorded;
}
void NendStandin::clearRecorded() {
    state().recorded.clear();
}

std::string NendStandin::lastCall(const std::string& name) {
    const auto& r = state().recorded;
    for (auto it = r.rbegin(); it != r.rend(); ++it)
        if (isCallOf(*it, name)) return *it;
    return "";
}

// Counts only what is still held, so records dropped at the limit or by clearRecorded are missing.
// One loadAd that is delivered counts twice, once for the request and once with its code.
int NendStandin::countCalls(const std::string& name) {
    const auto& r = state().recorded;
    return static_cast<int>(
        std::count_if(r.begin(), r.end(), [&](const std::string& e) { return isCallOf(e, name); }));
}

bool NendStandin::hasBanner(const std::string& spotId) {
    return state().banners.count(spotId) != 0;
}
std::string NendStandin::loadedInterstitialSpot() {
    return state().loadedInterstitial;
}
int NendStandin::interstitialShowCount() {
    return state().interstitialShows;
}

bool NendStandin::isValidApiKey(const std::string& apiKey) {
    return apiKey.size() == 40 && std::all_of(apiKey.begin(), apiKey.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool NendStandin::isValidSpotId(const std::string& spotId) {
    return spotId.size() == 6 &&
           std::all_of(spotId.begin(), spotId.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void NendStandin::record(const std::string& entry) {
    // in the log too, so a headless run shows what a device's ad module was asked for
    engine::androidLog(engine::LogPriority::Info, "nend", "%s", entry.c_str());
    auto& r = state().recorded;
    // At 1000 entries the oldest 500 go at once, leaving 501 after the push. Dropping half avoids
    // shifting the whole vector on every later call.
    if (r.size() >= kMaxRecords) r.erase(r.begin(), r.begin() + kMaxRecords / 2);
    r.push_back(entry);
}

void NendStandin::addBanner(const std::string& spotId) {
    state().banners.insert(spotId);
}
void NendStandin::setLoadedInterstitial(const std::string& spotId) {
    state().loadedInterstitial = spotId;
}
void NendStandin::countInterstitialShow() {
    ++state().interstitialShows;
}
