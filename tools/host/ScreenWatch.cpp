/*
 * Records the class name of each screen as it is entered, through a hook installed while the
 * object lives, and hands over the batch gathered since the last poll.
 */
#include "ScreenWatch.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "Base/SceneVane.h"

namespace host {

ScreenWatch::ScreenWatch() {
    SceneVane::setEnterHook([this](SceneVane* screen) {
        current_ = nameOf(screen);
        entered_.push_back(current_);
        ++entries_;
    });
}

ScreenWatch::~ScreenWatch() {
    // The hook captures this, so it must not outlive the object.
    SceneVane::setEnterHook(nullptr);
}

std::string ScreenWatch::nameOf(const SceneVane* screen) {
    const char* mangled = typeid(*screen).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name;
}

std::vector<std::string> ScreenWatch::poll() {
    std::vector<std::string> entered;
    entered.swap(entered_);
    return entered;
}

}  // namespace host
