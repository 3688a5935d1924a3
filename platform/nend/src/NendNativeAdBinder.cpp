/*
 * The destructor adds only a log line; the names free themselves.
 */
#include "nend/NendNativeAdBinder.h"

#include "engine/base/Log.h"

NendNativeAdBinder::~NendNativeAdBinder() {
    engine::androidLog(engine::LogPriority::Debug, "nend", "~NendNativeAdBinder");
}
