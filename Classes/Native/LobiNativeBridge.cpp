/*
 * Sends ranking requests to the Java activity and keeps each reply callback in a static slot until
 * the matching receiver hands it the JSON text. The three slots are independent, so a pending list
 * request does not disturb a pending score.
 */
#include "Native/LobiNativeBridge.h"

#include <cstdint>

#include "Native/JavaCall.h"

namespace NativeExt {

NativeTextCallback LobiNativeBridge::_sendRankingCB;
NativeTextCallback LobiNativeBridge::_getRankingListCB;
NativeTextCallback LobiNativeBridge::_getRankingDetailCB;

void LobiNativeBridge::presentRanking() {
    detail::callVoid(JavaMethod::kPresentRanking);
}

void LobiNativeBridge::presentRanking(std::string id) {
    detail::callVoid(JavaMethod::kPresentRankingById, id);
}

void LobiNativeBridge::updateUserName(std::string name) {
    detail::callVoid(JavaMethod::kUpdateUserName, name);
}

void LobiNativeBridge::getRankingList(NativeTextCallback reply) {
    // The slot is filled before the Java call, so the callback is in place however soon the answer
    // comes.
    _getRankingListCB = std::move(reply);
    detail::callVoid(JavaMethod::kGetRankingList);
}

void LobiNativeBridge::sendRanking(std::string lobiId, int score, NativeTextCallback reply) {
    _sendRankingCB = std::move(reply);
    // callVoid forwards the argument with its C++ type, so a plain int would not match a signature
    // that takes a long; -1 stays -1.
    const long long wide = static_cast<std::int64_t>(score);
    detail::callVoid(JavaMethod::kSendRanking, lobiId, wide);
}

void LobiNativeBridge::getRankingDetail(std::string lobiId, int count, NativeTextCallback reply) {
    _getRankingDetailCB = std::move(reply);
    detail::callVoid(JavaMethod::kGetRankingDetail, lobiId, count);
}

void LobiNativeBridge::cbSendRanking(std::string json) {
    detail::runOnce(_sendRankingCB, std::move(json));
}

void LobiNativeBridge::cbGetRankingList(std::string json) {
    detail::runOnce(_getRankingListCB, std::move(json));
}

void LobiNativeBridge::cbGetRankingDetail(std::string json) {
    detail::runOnce(_getRankingDetailCB, std::move(json));
}

void LobiNativeBridge::clearCallbacks() {
    _sendRankingCB = nullptr;
    _getRankingListCB = nullptr;
    _getRankingDetailCB = nullptr;
}

}  // namespace NativeExt
