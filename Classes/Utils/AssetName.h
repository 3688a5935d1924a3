#pragma once

#include <string>

// Picture names that come from downloaded rows and are joined to a packaged folder
// ("background/giving_food/", "tutorial/", "material/food/"). Only a bare file name may
// choose the file; anything that could reach another folder counts as no name.
class AssetName {
public:
    // [A-Za-z0-9_] first, then [A-Za-z0-9_.-], and no "..".
    static bool isBareName(const std::string& name);
    // The name when it is bare, else "" (the caller's default picture or nothing).
    static std::string bareOrEmpty(const std::string& name);
};
