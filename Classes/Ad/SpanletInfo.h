#pragma once

#include <string>

// One cross-promotion campaign to show; a plain value, copied freely.
struct SpanletInfo {
    std::string id;          // "_id"
    std::string title;       // not shown by the popup
    std::string text;        // the popup's comment
    std::string buttonText;  // empty: the popup has only its closing button
    std::string buttonUrl;
    long startTime = 0;  // seconds since the epoch
    long endTime = 0;
};
