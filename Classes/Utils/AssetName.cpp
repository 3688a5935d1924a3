/*
 * Checks names against an ASCII allow-list, so a slash, backslash, space, non-ASCII byte or
 * leading dot makes the whole name count as empty; nothing is repaired.
 */
#include "Utils/AssetName.h"

namespace {

bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

bool AssetName::isBareName(const std::string& name) {
    if (name.empty() || !isNameStart(name[0])) return false;
    for (char c : name) {
        if (!isNameStart(c) && c != '.' && c != '-') return false;
    }
    return name.find("..") == std::string::npos;
}

std::string AssetName::bareOrEmpty(const std::string& name) {
    return isBareName(name) ? name : std::string();
}
