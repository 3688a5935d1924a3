#include "Host.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gorble/JavaStandin.h>

#include "Base/AppDelegate.h"
#include "ScriptTarget.h"
#include "StandinServer.h"
#include "Utils/AppSettings.h"
#include "Utils/QVUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Types.h"
#include "engine/files/FileUtils.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/JvmHost.h"
#include "engine/render/Image.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EditBox.h"

namespace fs = std::filesystem;

namespace host {

namespace {

std::atomic<bool> gStop{false};
constexpr double kMaxLag = 0.25;  // seconds behind real time before the loop stops catching up

std::string freshFolder(const char* what) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/gorble-host-" + what + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    return made ? std::string(made) : std::string();
}

std::string absolute(const std::string& path) {
    std::error_code ec;
    auto p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

void say(const std::string& line) {
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

void Host::requestStop() {
    gStop = true;
}

Host::Host(HostOptions options) : options_(std::move(options)) {}

Host::~Host() {
    if (server_) server_->stop();
    for (const auto& dir : temporary_) {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
}

bool Host::start(const std::vector<ScriptCommand>& script) {
    script_ = script;
    const bool temporaryWritable = options_.writableDir.empty();
    if (temporaryWritable) {
        options_.writableDir = freshFolder("writable");
        temporary_.push_back(options_.writableDir);
    }
    if (options_.storeDir.empty() && options_.standIn) {
        options_.storeDir = freshFolder("store");
        temporary_.push_back(options_.storeDir);
    }
    if (options_.assetsDir.empty()) options_.assetsDir = GORBLE_HOST_ASSETS_DIR;
    std::error_code ec;
    fs::create_directories(options_.writableDir, ec);
    if (ec || options_.writableDir.empty()) {
        say("host: cannot make the writable folder " + options_.writableDir);
        return false;
    }
    options_.writableDir = absolute(options_.writableDir);
    if (!options_.logFile.empty()) {
        auto file = std::make_shared<std::ofstream>(options_.logFile, std::ios::app);
        if (!*file) {
            say("host: cannot write the log file " + options_.logFile);
            return false;
        }
        engine::Log::instance().setEchoToStderr(false);
        engine::Log::instance().setObserver([file](const engine::LogLine& line) {
            *file << line.tag << ": " << line.text << '\n';
            file->flush();
        });
    }
    say("host: writable " + options_.writableDir + (temporaryWritable ? " (temporary)" : ""));

    auto* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(absolute(options_.assetsDir));
    files->setWritablePath(options_.writableDir + "/");

    if (options_.standIn) {
        options_.storeDir = absolute(options_.storeDir);
        standin::Options so;
        so.port = options_.port;
        so.storeDir = options_.storeDir;
        so.dataDir = options_.dataDir;
        server_ = std::make_unique<standin::Server>(so);
        if (server_->start() < 0) {
            say("host: the stand-in cannot start: " + server_->error());
            return false;
        }
        for (const auto& [route, mode] : options_.failures) server_->setFailure(route, mode);
        say("host: stand-in " + server_->baseUrl() + " (store " + options_.storeDir + ")");
        pointHostsAtStandin();
    }
    if (!startJava()) return false;
    return launchGame();
}

void Host::pointHostsAtStandin() {
    auto* s = AppSettings::getInstance();
    const std::string base = server_->baseUrl();
    s->setStorageHost(base);
    s->setStorageHostCn(base);
    s->setTimeHost(base);
    s->setDataMigrationHost(base);
    s->setS3Endpoint(base + "/s3/");
    s->setSpanletHost(base);
    s->setInfeedAdHost(base);
    s->setHouseAdHost(base);
}

bool Host::startJava() {
    engine::jni::JvmOptions o;
    o.appClassPath = {GORBLE_JAVA_STANDIN_JAR};
    // the activity's natives bind to this very library, the one the host runs on
    o.properties = {{GORBLE_JAVA_PROP_NATIVE_LIB, GORBLE_NATIVE_LIB_PATH}};
    std::string objects =
        options_.standIn ? options_.storeDir + "/objects" : options_.writableDir + "/objects";
    std::error_code ec;
    fs::create_directories(objects, ec);
    o.properties.emplace_back(GORBLE_JAVA_PROP_STORE_DIR, objects);
    // the sample leaderboard: other players on the events' boards
    const std::string board =
        (options_.dataDir.empty() ? std::string(GORBLE_SAMPLE_DATA_DIR) : options_.dataDir) +
        "/leaderboard.txt";
    if (fs::is_regular_file(board, ec))
        o.properties.emplace_back(GORBLE_JAVA_PROP_LEADERBOARD, absolute(board));
    o.options = {"-Xmx256m"};
    if (!engine::jni::JvmHost::start(o)) {
        say("host: the Java VM cannot start: " + engine::jni::JvmHost::lastError());
        return false;
    }
    std::string loadError = engine::jni::JniHelper::callStaticStringMethod(
        GORBLE_JAVA_ACTIVITY_CLASS, "nativeLibraryError", "()Ljava/lang/String;");
    if (!loadError.empty()) {
        say("host: the activity cannot load " + std::string(GORBLE_NATIVE_LIB_PATH) + ": " + loadError);
        return false;
    }
    return true;
}

bool Host::launchGame() {
    // the engine's start hook, then the launch, as on a device
    engine::Application* app = gorble_app_init();
    if (!app || !app->launch()) {
        say("host: the game's launch failed");
        return false;
    }
    gameLaunched_ = true;
    return true;
}

void Host::pollScreens() {
    for (const std::string& name : screens_.poll()) say("scene: " + name);
}

void Host::touch(int phase, double x, double y) {
    auto* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) return;
    engine::Vec2 p = view->convertToScreen(engine::Vec2(static_cast<float>(x), static_cast<float>(y)));
    fingerDown_ = phase != 2;
    fingerX_ = x;
    fingerY_ = y;
    switch (phase) {
        case 0:
            view->handleTouchBegan(0, p);
            break;
        case 1:
            view->handleTouchMoved(0, p);
            break;
        default:
            view->handleTouchEnded(0, p);
            break;
    }
}

void Host::tilt(double x) {
    // the game reads one axis: the sideways pull
    engine::jni::JniHelper::callStaticVoidMethod(GORBLE_JAVA_ACTIVITY_CLASS, "setAccelerometerValue", "(D)V",
                                                 x);
}

bool Host::screenshot(const std::string& file) {
    std::error_code ec;
    fs::path parent = fs::path(file).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    engine::Image* image = engine::Image::create();
    image->retain();
    bool ok = engine::SoftwareRenderer::renderRunningScene(*image) && image->saveToFile(file);
    image->release();
    return ok;
}

namespace {

std::string verbOf(ScriptCommand::Kind kind) {
    switch (kind) {
        case ScriptCommand::Kind::Tap:
            return "tap";
        case ScriptCommand::Kind::Press:
            return "press";
        case ScriptCommand::Kind::Drag:
            return "drag";
        case ScriptCommand::Kind::ExpectNode:
            return "expect-node";
        default:
            return "expect-text";
    }
}

bool isExpectation(ScriptCommand::Kind kind) {
    using Kind = ScriptCommand::Kind;
    return kind == Kind::ExpectScene || kind == Kind::ExpectLog || kind == Kind::ExpectNode ||
           kind == Kind::ExpectText;
}

std::string pointText(double x, double y) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", x, y);
    return buf;
}

}  // namespace

bool Host::touchNode(const ScriptCommand& c, double gameTime, double wallTime, bool& waiting) {
    using Kind = ScriptCommand::Kind;
    const std::string what = verbOf(c.kind) + " " + c.node;
    waiting = false;
    if (dragStart_ >= 0) {
        // a drag under way: one move a tick, then up at the end point
        double f = c.c > 0 ? (gameTime - dragStart_) / c.c : 1.0;
        if (f + 1e-6 < 1.0) {
            touch(1, dragFromX_ + c.a * f, dragFromY_ + c.b * f);
            waiting = true;
            return true;
        }
        touch(1, dragFromX_ + c.a, dragFromY_ + c.b);
        touch(2, dragFromX_ + c.a, dragFromY_ + c.b);
        dragStart_ = -1;
        return true;
    }
    engine::Node* node = findTarget(c.node);
    if (!node || !isShown(node) || !touchesArrive()) {
        if (expectUntil_ < 0) expectUntil_ = wallTime + kDefaultExpectTimeout;
        if (wallTime < expectUntil_) {
            waiting = true;
            return true;
        }
        expectUntil_ = -1;
        const char* why = !node ? "no such node" : !isShown(node) ? "not shown" : "touches are off";
        say("script:" + std::to_string(c.line) + ": " + what + ": FAILED (" + why + ")");
        exitCode_ = kExitExpectationFailed;
        return false;
    }
    expectUntil_ = -1;
    engine::Vec2 p = centreOf(node);
    say(what + " " + pointText(p.x, p.y));
    touch(0, p.x, p.y);
    if (c.kind == Kind::Tap) touch(2, p.x, p.y);
    if (c.kind == Kind::Drag) {
        // the moves start at the next tick, so listeners see the finger down first
        dragStart_ = gameTime;
        dragFromX_ = p.x;
        dragFromY_ = p.y;
        waiting = true;
    }
    return true;
}

bool Host::expectNode(const ScriptCommand& c, double wallTime, bool& waiting) {
    const std::string what = verbOf(c.kind) + " " + c.node + (c.text.empty() ? "" : " " + c.text);
    waiting = false;
    engine::Node* node = findTarget(c.node);
    std::string shown;
    bool hasText = node && textOf(node, shown);
    bool ok =
        node && isShown(node) && (c.kind == ScriptCommand::Kind::ExpectNode || (hasText && shown == c.text));
    if (ok) {
        say(what + ": ok");
        expectUntil_ = -1;
        return true;
    }
    if (expectUntil_ < 0) expectUntil_ = wallTime + c.a;
    if (wallTime < expectUntil_) {
        waiting = true;
        return true;
    }
    expectUntil_ = -1;
    std::string why = !node            ? "no such node"
                      : !isShown(node) ? "not shown"
                      : !hasText       ? "the node shows no text"
                                       : "the node shows \"" + shown + "\"";
    say("script:" + std::to_string(c.line) + ": " + what + ": FAILED (" + why + ")");
    exitCode_ = kExitExpectationFailed;
    return false;
}

bool Host::runScript(double gameTime, double wallTime) {
    using Kind = ScriptCommand::Kind;
    while (pc_ < script_.size()) {
        const ScriptCommand& c = script_[pc_];
        const std::string where = "script:" + std::to_string(c.line) + ": ";
        switch (c.kind) {
            case Kind::Wait:
                if (waitUntil_ < 0) waitUntil_ = gameTime + c.a;
                if (gameTime + 1e-6 < waitUntil_) return true;
                waitUntil_ = -1;
                break;
            case Kind::ExpectScene:
                if (screens_.current() == c.text) {
                    say("expect-scene " + c.text + ": ok");
                    expectUntil_ = -1;
                    break;
                }
                if (expectUntil_ < 0) expectUntil_ = wallTime + c.a;
                if (wallTime < expectUntil_) return true;
                say(where + "expect-scene " + c.text + ": FAILED (the screen is " +
                    (screens_.current().empty() ? std::string("none") : screens_.current()) + ")");
                exitCode_ = kExitExpectationFailed;
                return false;
            case Kind::ExpectLog:
                if (engine::Log::instance().contains(c.text)) {
                    say("expect-log " + c.text + ": ok");
                    expectUntil_ = -1;
                    break;
                }
                if (expectUntil_ < 0) expectUntil_ = wallTime + c.a;
                if (wallTime < expectUntil_) return true;
                say(where + "expect-log " + c.text + ": FAILED");
                exitCode_ = kExitExpectationFailed;
                return false;
            case Kind::Tap:
            case Kind::Press:
            case Kind::Drag: {
                bool waiting = false;
                if (!touchNode(c, gameTime, wallTime, waiting)) return false;
                if (waiting) return true;
                break;
            }
            case Kind::ExpectNode:
            case Kind::ExpectText: {
                bool waiting = false;
                if (!expectNode(c, wallTime, waiting)) return false;
                if (waiting) return true;
                break;
            }
            case Kind::Type: {
                // waits, as the node lines do, for a box whose keyboard is open
                engine::ui::EditBox* box = editingBox();
                if (!box) {
                    if (expectUntil_ < 0) expectUntil_ = wallTime + kDefaultExpectTimeout;
                    if (wallTime < expectUntil_) return true;
                    expectUntil_ = -1;
                    say(where + "type: FAILED (no edit box is being edited)");
                    exitCode_ = kExitExpectationFailed;
                    return false;
                }
                expectUntil_ = -1;
                box->typeText(c.text);
                say("type " + c.text);
                break;
            }
            case Kind::Release:
                if (fingerDown_) touch(2, fingerX_, fingerY_);
                break;
            case Kind::TouchDown:
                touch(0, c.a, c.b);
                break;
            case Kind::TouchMove:
                touch(1, c.a, c.b);
                break;
            case Kind::TouchUp:
                touch(2, c.a, c.b);
                break;
            case Kind::Tilt:
                tilt(c.a);
                break;
            case Kind::Background:
                if (auto* app = engine::Application::getInstance(); app && !backgrounded_)
                    app->enterBackground();
                backgrounded_ = true;
                say("host: background");
                break;
            case Kind::Foreground:
                if (auto* app = engine::Application::getInstance(); app && backgrounded_)
                    app->enterForeground();
                backgrounded_ = false;
                say("host: foreground");
                break;
            case Kind::Lobi: {
                const std::string error = engine::jni::JniHelper::callStaticStringMethod(
                    GORBLE_JAVA_ACTIVITY_CLASS, "scriptBoard", "(Ljava/lang/String;)Ljava/lang/String;",
                    c.text);
                if (!error.empty()) {
                    say(where + "lobi " + c.text + ": FAILED (" + error + ")");
                    exitCode_ = kExitExpectationFailed;
                    return false;
                }
                say("lobi: " + c.text);
                break;
            }
            case Kind::Clock: {
                clockShift_ += static_cast<long>(c.a);
                const long shift = clockShift_;
                QVUtils::TimeUtil::setDeviceClock(
                    [shift] { return static_cast<long>(std::time(nullptr)) + shift; });
                if (server_) server_->setClockShift(shift);
                say("host: clock " + std::string(shift < 0 ? "" : "+") + std::to_string(shift) + " s");
                break;
            }
            case Kind::Screenshot:
                if (!screenshot(c.text)) {
                    say(where + "screenshot " + c.text + ": FAILED");
                    exitCode_ = kExitExpectationFailed;
                    return false;
                }
                say("screenshot: " + c.text);
                break;
        }
        ++pc_;
    }
    return options_.seconds >= 0 || script_.empty();
}

int Host::run() {
    using Clock = std::chrono::steady_clock;
    auto* director = engine::Director::getInstance();
    const auto wallStart = Clock::now();
    auto next = wallStart;
    double gameTime = 0;
    pollScreens();
    while (!gStop) {
        double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
        if (!runScript(gameTime, wall)) break;
        if (options_.seconds >= 0 && gameTime + 1e-6 >= options_.seconds) {
            if (pc_ < script_.size())
                say("host: the run ended before the script (line " + std::to_string(script_[pc_].line) + ")");
            break;
        }
        double interval = director->getAnimationInterval();
        if (interval <= 0) interval = 1.0 / 30.0;
        director->step(static_cast<float>(interval));
        gameTime += interval;
        pollScreens();
        if (options_.fast) continue;
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
        auto nowTime = Clock::now();
        if (nowTime - next > std::chrono::duration<double>(kMaxLag)) next = nowTime;  // fell behind: no burst
        std::this_thread::sleep_until(next);
    }
    if (pc_ < script_.size() && exitCode_ == kExitOk && !gStop) {
        // the script did not finish: an expectation it still held counts as failed
        for (std::size_t i = pc_; i < script_.size(); ++i)
            if (isExpectation(script_[i].kind)) {
                const ScriptCommand& open = script_[i];
                say("script:" + std::to_string(open.line) + ": expectation \"" +
                    (open.node.empty() ? open.text : open.node + (open.text.empty() ? "" : " " + open.text)) +
                    "\" not reached");
                exitCode_ = kExitExpectationFailed;
                break;
            }
    }
    finish();
    return exitCode_;
}

void Host::finish() {
    // leave as a device does: the app goes to the background (which saves the player state)
    if (gameLaunched_ && !backgrounded_) {
        if (auto* app = engine::Application::getInstance()) app->enterBackground();
        backgrounded_ = true;
    }
    if (engine::jni::JvmHost::isRunning())
        engine::jni::JniHelper::callStaticBooleanMethod(GORBLE_JAVA_ACTIVITY_CLASS, "shutdown", "(J)Z",
                                                        2000L);
    if (server_) server_->stop();
    say("host: end, exit code " + std::to_string(exitCode_));
}

}  // namespace host
