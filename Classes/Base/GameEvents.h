#pragma once

// Names of the app-wide custom events. They carry no user data; only the name matters.

// Sent on every going to the background; every screen stops its per-frame hook.
inline constexpr const char* EVENT_CUSTOM_STOP_COMMON_SCHEDULER = "EVENT_CUSTOM_STOP_COMMON_SCHEDULER";
// Sent after a return once the server-time answer (or its failure) has arrived.
inline constexpr const char* EVENT_CUSTOM_START_COMMON_SCHEDULER = "EVENT_CUSTOM_START_COMMON_SCHEDULER";
// Nothing sends or listens to these three.
inline constexpr const char* EVENT_CUSTOM_OPEN_POPUP = "EVENT_CUSTOM_OPEN_POPUP";
inline constexpr const char* EVENT_CUSTOM_MOVE_SCENE = "EVENT_CUSTOM_MOVE_SCENE";
inline constexpr const char* EVENT_CUSTOM_DONE_DAILY_SHARE = "EVENT_CUSTOM_DONE_DAILY_SHARE";

// The rewarded-video events, in the order of their codes 100..106.
inline constexpr const char* kVideoAdEventNames[] = {
    "adstirVideoOnLoad",     "adstirVideoOnFailed", "adstirVideoOnStart",          "adstirVideoOnStartFailed",
    "adstirVideoOnFinished", "adstirVideoOnReward", "adstirVideoOnRewardCanceled",
};
inline constexpr int kVideoAdEventCount = 7;
