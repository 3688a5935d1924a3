#pragma once

#include <string>

#include "Native/NativeCallbacks.h"

namespace NativeExt {

// The ranking service on the Java side. Each request kind has one one-shot reply slot: a new
// request replaces a pending callback, and the next reply runs whichever is stored, once.
class LobiNativeBridge {
public:
    LobiNativeBridge() = delete;

    static void presentRanking();
    static void presentRanking(std::string id);
    static void updateUserName(std::string name);
    static void getRankingList(NativeTextCallback reply);
    // The score goes to Java as a 64-bit long, sign-extended.
    static void sendRanking(std::string lobiId, int score, NativeTextCallback reply);
    static void getRankingDetail(std::string lobiId, int count, NativeTextCallback reply);

    // Receivers, main thread.
    static void cbSendRanking(std::string json);
    static void cbGetRankingList(std::string json);
    static void cbGetRankingDetail(std::string json);

    // Empties every callback slot of this bridge (host shutdown, test isolation).
    static void clearCallbacks();

private:
    static NativeTextCallback _sendRankingCB;
    static NativeTextCallback _getRankingListCB;
    static NativeTextCallback _getRankingDetailCB;
};

}  // namespace NativeExt
