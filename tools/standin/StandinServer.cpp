#include "StandinServer.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include <httplib.h>
#include <openssl/evp.h>
#include <picojson.h>

#include <gorble/BuildSettings.h>

#include "engine/base/Json.h"
#include "engine/base/Log.h"

#include "MasterData.h"
#include "TransferStore.h"

namespace standin {

namespace {

// XORed onto the right byte or onto a body. As it is not zero, every byte comes out changed: '{'
// (0x7B) becomes '.' (0x2E).
constexpr std::uint8_t kWrongScrambleOffset = 0x55;

// Takes two digits at a time, so an odd last digit is dropped: "abc" gives the single byte 0xAB.
// std::stoi throws on a pair that does not start with a hex digit.
std::vector<unsigned char> fromHex(const std::string& hex) {
    std::vector<unsigned char> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// AES-256-CBC with PKCS#7 padding, then standard Base64: the time service's "st".
std::string encipherTime(const std::string& plain) {
    auto key = fromHex(gorble::build::kServerTimeKeyHex);
    auto iv = fromHex(gorble::build::kServerTimeIvHex);
    // The cipher reads exactly 32 key bytes and 16 IV bytes through bare pointers, so the vectors
    // must have these sizes.
    key.resize(32);
    iv.resize(16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // Padding adds 1 to 16 bytes, so 32 spare bytes are enough.
    std::vector<unsigned char> out(plain.size() + 32);
    int n1 = 0, n2 = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data());
    EVP_EncryptUpdate(ctx, out.data(), &n1, reinterpret_cast<const unsigned char*>(plain.data()),
                      static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + n1, &n2);
    EVP_CIPHER_CTX_free(ctx);
    // Four characters for every three bytes begun, plus the NUL that EVP_EncodeBlock writes. A
    // 14-character time is padded to 16 bytes and needs 4 * 6 + 1 = 25; the returned length, 24,
    // leaves the NUL out.
    std::vector<unsigned char> b64(4 * ((n1 + n2 + 2) / 3) + 1);
    int len = EVP_EncodeBlock(b64.data(), out.data(), n1 + n2);
    return std::string(reinterpret_cast<char*>(b64.data()), static_cast<std::size_t>(len));
}

// The path is appended to the objects folder, so it has to stay relative and below it: "a/b.db"
// passes, while "/a", "a//b" and "a/../b" are refused.
bool isSafeObjectPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '/'))
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

// Makes each level in turn: "/a/b" gives "/a/" and then "/a/b/". mkdir() fails on a folder that
// already exists, and ignoring its result lets a second start go through.
void makeDirs(const std::string& path) {
    std::string cur;
    std::stringstream ss(path);
    std::string part;
    if (!path.empty() && path.front() == '/') cur = "/";
    while (std::getline(ss, part, '/')) {
        if (part.empty()) continue;
        cur += part + "/";
        mkdir(cur.c_str(), 0755);
    }
}

std::string jsonText(const picojson::object& o) {
    return picojson::value(o).serialize();
}

// The object key of a code's save, as the game forms it: bucket/data_migration/<app id>/<code>.db.
std::string transferObject(const std::string& code) {
    return std::string(gorble::build::kS3Bucket) + "/data_migration/" + gorble::build::kDataMigrationAppId +
           "/" + code + ".db";
}

}  // namespace

// An unknown word gives None, the mode with which setFailure() removes a rule.
FailMode parseFailMode(const std::string& text) {
    if (text == "500") return FailMode::Status500;
    if (text == "html") return FailMode::Html;
    if (text == "hang") return FailMode::Hang;
    if (text == "truncate") return FailMode::Truncate;
    if (text == "scramble") return FailMode::Scramble;
    return FailMode::None;
}

// An empty data folder falls back to the sample folder fixed at build time.
Server::Server(Options options) : options_(std::move(options)) {
    if (options_.dataDir.empty()) options_.dataDir = GORBLE_SAMPLE_DATA_DIR;
}

Server::~Server() {
    stop();
}

std::string Server::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

// Returns the port, or -1 with the reason in error_. A call while the server runs changes nothing
// and returns the port in use.
int Server::start() {
    if (http_) return port_;
    if (options_.storeDir.empty()) {
        error_ = "no store folder";
        return -1;
    }
    makeDirs(options_.storeDir + "/objects");
    if (warm_.joinable()) warm_.join();  // an earlier start's, before its data goes
    // The day of this call is the base for the date tokens until the next start; clockShift_ does
    // not move it.
    master_ = std::make_unique<MasterData>(options_.dataDir, std::time(nullptr));
    if (!master_->load()) {
        error_ = master_->error();
        return -1;
    }
    // The thread holds a bare pointer to the data, so it has to be joined before master_ is
    // replaced or destroyed. Building the zips here spares the first requests the wait.
    warm_ = std::thread([master = master_.get()] { master->buildAll(gorble::build::kFileScrambleByte); });
    transfers_ = std::make_unique<TransferStore>();
    if (!transfers_->open(options_.storeDir + "/transfer.sqlite")) {
        error_ = "cannot open transfer store in " + options_.storeDir;
        return -1;
    }
    http_ = std::make_unique<httplib::Server>();
    installRoutes();
    // Port 0 lets the system choose a free port; any other value is bound as given or the start
    // fails.
    port_ = options_.port ? (http_->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1)
                          : http_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        error_ = "cannot bind 127.0.0.1:" + std::to_string(options_.port);
        // With http_ left set, the next start() would take the server for a running one and return
        // at once.
        http_.reset();
        port_ = -1;
        return -1;
    }
    // Cleared for a start after a stop(); otherwise a Hang failure would end without waiting.
    stopping_ = false;
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    // the listening thread is up within microseconds; a millisecond's poll would be most of the wait
    while (!http_->is_running()) std::this_thread::sleep_for(std::chrono::microseconds(20));
    return port_;
}

// The flag comes first, so a handler inside a Hang wait gives up within about 100 ms and does not
// hold up the join. http_ is released last because the listening thread uses it until it is
// joined. A second call finds nothing left to stop, so the destructor may follow an explicit
// stop().
void Server::stop() {
    stopping_ = true;
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
    if (warm_.joinable()) warm_.join();
    http_.reset();
}

void Server::setFailure(const std::string& routePrefix, FailMode mode, int times) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A count left from an earlier rule must not limit the new one. With `times` at 0 or below no
    // count is stored, and the rule holds until it is replaced or cleared.
    failuresLeft_.erase(routePrefix);
    if (mode == FailMode::None) {
        failures_.erase(routePrefix);
    } else {
        failures_[routePrefix] = mode;
        if (times > 0) failuresLeft_[routePrefix] = times;
    }
}

void Server::clearFailures() {
    std::lock_guard<std::mutex> lock(mutex_);
    failures_.clear();
    failuresLeft_.clear();
}

// Real time plus the shift in seconds; the lifetime of issued transfer codes is reckoned from it.
long Server::now() const {
    return static_cast<long>(std::time(nullptr)) + clockShift_.load();
}

int Server::hits(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

void Server::count(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++hits_[path];
}

// Picks the longest matching prefix, so with rules for "/api" and "/api/st" a request for
// "/api/st" gets the second. The lookup also uses up one count: a rule set for 2 times fails two
// requests and is gone for the third. Call it once per request.
FailMode Server::failureFor(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    FailMode mode = FailMode::None;
    const std::string* chosen = nullptr;
    for (const auto& [prefix, m] : failures_)
        if (path.compare(0, prefix.size(), prefix) == 0 && (!chosen || prefix.size() >= chosen->size())) {
            chosen = &prefix;
            mode = m;
        }
    if (chosen) {
        auto left = failuresLeft_.find(*chosen);
        if (left != failuresLeft_.end() && --left->second <= 0) {
            // Copied because `chosen` points at the key inside failures_, which the erase below
            // destroys.
            const std::string prefix = *chosen;
            failuresLeft_.erase(left);
            failures_.erase(prefix);
        }
    }
    return mode;
}

// True means the response is complete and the handler must return. False leaves the body to the
// handler, either intact or to be spoiled by sendBody().
bool Server::applyFailure(const httplib::Request&, httplib::Response& res, FailMode mode) {
    switch (mode) {
        case FailMode::Status500:
            res.status = 500;
            res.set_content("<html><body><h1>500 Internal Server Error</h1></body></html>", "text/html");
            return true;
        case FailMode::Html:
            // The status reports success, so only the body and its type show that this is not the
            // expected answer.
            res.status = 200;
            res.set_content(
                "<!DOCTYPE html><html><head><title>Maintenance</title></head><body>maintenance</body></html>",
                "text/html");
            return true;
        case FailMode::Hang:
            // Waits in steps of 100 ms to notice a stop: 3 seconds are 30 steps.
            for (int i = 0; i < options_.hangSeconds * 10 && !stopping_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            res.status = 504;
            return true;
        default:
            return false;  // truncate and scramble act on the real body
    }
}

void Server::sendBody(httplib::Response& res, std::string body, const char* type, FailMode mode) {
    if (mode == FailMode::Scramble)
        for (auto& c : body) c = static_cast<char>(c ^ kWrongScrambleOffset);
    // Half of a one-byte body is nothing, so bodies under two bytes are sent whole.
    if (mode != FailMode::Truncate || body.size() < 2) {
        res.set_content(body, type);
        return;
    }
    // Announce the whole length, send half, then drop the connection.
    auto shared = std::make_shared<std::string>(std::move(body));
    res.set_content_provider(shared->size(), type,
                             [shared](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 // For 1000 bytes the first call sends 500 at offset 0; the next
                                 // comes with offset 500 and returns false, which makes httplib
                                 // give up the connection with half the announced length missing.
                                 if (offset >= shared->size() / 2) return false;
                                 sink.write(shared->data() + offset, shared->size() / 2 - offset);
                                 return true;
                             });
}

void Server::installRoutes() {
    auto& s = *http_;

    // Master data, for both host kinds; the scramble failure uses a wrong byte.
    auto master = [this](const httplib::Request& req, httplib::Response& res) {
        // Counted before the failure is applied, so hits() includes requests that were made to
        // fail.
        count(req.path);
        FailMode mode = failureFor(req.path);
        if (applyFailure(req, res, mode)) return;
        std::string group = req.matches[1];
        std::uint8_t byte = gorble::build::kFileScrambleByte;
        // The wrong byte goes into the scrambling under the zip, so the archive still opens and
        // only its entry is unreadable. The cache key includes the byte, so the right file is not
        // affected.
        if (mode == FailMode::Scramble) byte = static_cast<std::uint8_t>(byte ^ kWrongScrambleOffset);
        std::string zip = master_->zipped(group, byte);
        // "spanlet" is among the loaded documents, but it is served only by its own route below.
        if (zip.empty() || group == "spanlet") {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        // Scramble is already done at this point; passing it on would XOR the zip itself as well.
        sendBody(res, zip, "application/zip", mode == FailMode::Truncate ? mode : FailMode::None);
    };
    s.Get(R"(/prd/([a-z_]+)\.json\.encrypted\.zip)", master);
    s.Get(R"(/json/gorble/prd/([a-z_]+)\.json\.encrypted\.zip)", master);

    // One folder may stand before "spanlet", or none; two do not match, as the class has no slash.
    s.Get(R"(/(?:[A-Za-z0-9._-]+/)?spanlet/prd/spanlet\.json\.encrypted\.zip)",
          [this](const httplib::Request& req, httplib::Response& res) {
              count(req.path);
              FailMode mode = failureFor(req.path);
              if (applyFailure(req, res, mode)) return;
              std::uint8_t byte = gorble::build::kFileScrambleByte;
              if (mode == FailMode::Scramble) byte = static_cast<std::uint8_t>(byte ^ kWrongScrambleOffset);
              sendBody(res, master_->zipped("spanlet", byte), "application/zip",
                       mode == FailMode::Truncate ? mode : FailMode::None);
          });

    s.Get("/api/st", [this](const httplib::Request& req, httplib::Response& res) {
        count(req.path);
        FailMode mode = failureFor(req.path);
        if (applyFailure(req, res, mode)) return;
        // Shifted like now(), but kept to the millisecond: 1234567 ms is written as "1234.567".
        auto now =
            std::chrono::system_clock::now().time_since_epoch() + std::chrono::seconds(clockShift_.load());
        char plain[64];
        std::snprintf(plain, sizeof plain, "%.3f",
                      std::chrono::duration_cast<std::chrono::milliseconds>(now).count() / 1000.0);
        picojson::object o;
        o["st"] = picojson::value(encipherTime(plain));
        sendBody(res, jsonText(o), "application/json", mode);
    });

    // Data-transfer service.
    s.Post("/api/appData", [this](const httplib::Request& req, httplib::Response& res) {
        count(req.path);
        FailMode mode = failureFor(req.path);
        if (applyFailure(req, res, mode)) return;
        picojson::value v;
        std::string err = engine::parseJson(v, req.body);
        if (!err.empty() || !v.is<picojson::object>()) {
            res.status = 400;
            res.set_content("{\"error\":\"bad request\"}", "application/json");
            return;
        }
        const auto& o = v.get<picojson::object>();
        // A missing or non-string field reads as "\x01", which keeps it apart from an empty
        // string. An empty userId is therefore accepted, a missing one is not.
        auto text = [&o](const char* k) {
            auto it = o.find(k);
            return it != o.end() && it->second.is<std::string>() ? it->second.get<std::string>()
                                                                 : std::string("\x01");
        };
        if (text("appId") != gorble::build::kDataMigrationAppId ||
            text("platformId") != gorble::build::kDataMigrationPlatformId || text("userId") == "\x01") {
            res.status = 400;
            res.set_content("{\"error\":\"unknown app\"}", "application/json");
            return;
        }
        std::string code = transfers_->issue(text("userId"), now(), options_.transferLifetime);
        // An empty code means that none was issued.
        if (code.empty()) {
            res.status = 500;
            return;
        }
        sendBody(res, code, "text/plain", mode);
    });
    s.Get("/api/appData/id/", [this](const httplib::Request& req, httplib::Response& res) {
        count(req.path);
        FailMode mode = failureFor(req.path);
        if (applyFailure(req, res, mode)) return;
        picojson::object o;
        // The status is a string: "0" for a registered code, "1" for any other.
        o["status"] = picojson::value(transfers_->isRegistered(req.get_param_value("_id")) ? "0" : "1");
        sendBody(res, jsonText(o), "application/json", mode);
    });
    s.Get("/api/appData/validate/", [this](const httplib::Request& req, httplib::Response& res) {
        count(req.path);
        FailMode mode = failureFor(req.path);
        if (applyFailure(req, res, mode)) return;
        std::string code = req.get_param_value("_id");
        struct stat st {};
        // The form is checked first, before the code becomes part of a file path. A registered
        // code is valid only once its save has been uploaded and is not empty.
        bool valid = TransferStore::isWellFormed(code) && transfers_->isRegistered(code) &&
                     stat((options_.storeDir + "/objects/" + transferObject(code)).c_str(), &st) == 0 &&
                     st.st_size > 0;
        picojson::object o;
        o["validate"] = picojson::value(valid);
        sendBody(res, jsonText(o), "application/json", mode);
    });
    s.Get("/api/appData/expireTime/", [this](const httplib::Request& req, httplib::Response& res) {
        count(req.path);
        FailMode mode = failureFor(req.path);
        if (applyFailure(req, res, mode)) return;
        picojson::object o;
        o["expireTime"] =
            picojson::value(static_cast<double>(transfers_->expiry(req.get_param_value("_id"))));
        sendBody(res, jsonText(o), "application/json", mode);
    });
    s.Post("/api/appData/migrate", [this](const httplib::Request& req, httplib::Response& res) {
        count(req.path);
        FailMode mode = failureFor(req.path);
        if (applyFailure(req, res, mode)) return;
        picojson::value v;
        // Stays false for a body that is not JSON or has no string "_id", so such requests get
        // "ng" with the normal status, not a 400 as in /api/appData.
        bool used = false;
        if (engine::parseJson(v, req.body).empty() && v.is<picojson::object>()) {
            const auto& o = v.get<picojson::object>();
            auto it = o.find("_id");
            if (it != o.end() && it->second.is<std::string>())
                used = transfers_->markUsed(it->second.get<std::string>());
        }
        picojson::object o;
        o["result"] = picojson::value(used ? "ok" : "ng");
        sendBody(res, jsonText(o), "application/json", mode);
    });

    // Object storage: what the Java side uploads into <store>/objects is served back here.
    s.Get(R"(/s3/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        count(req.path);
        FailMode mode = failureFor(req.path);
        if (applyFailure(req, res, mode)) return;
        std::string path = req.matches[1];
        std::string body;
        // The path test comes first, so a refused path never reaches the disk. It gets the same
        // 404 as a missing object.
        if (!isSafeObjectPath(path) || !readFile(options_.storeDir + "/objects/" + path, body)) {
            res.status = 404;
            res.set_content("<Error><Code>NoSuchKey</Code></Error>", "application/xml");
            return;
        }
        sendBody(res, body, "application/octet-stream", mode);
    });

    // In-feed native ad.
    s.Get("/api/partner/v2/promotions/native", [this](const httplib::Request& req, httplib::Response& res) {
        count(req.path);
        FailMode mode = failureFor(req.path);
        if (applyFailure(req, res, mode)) return;
        if (req.get_param_value("app_token") != gorble::build::kInfeedAdAppToken) {
            res.status = 401;
            res.set_content("{\"status\":\"error\",\"error_message\":\"invalid app_token\"}",
                            "application/json");
            return;
        }
        // The ad's links lead back to this server, so the game's click and impression requests
        // show up in hits().
        std::string base = baseUrl();
        picojson::object ad;
        ad["description"] = picojson::value("Try the other game of the maker - free to play");
        ad["click_url"] = picojson::value(base + "/ad/click");
        picojson::object beacon;
        beacon["type"] = picojson::value("impression");
        beacon["url"] = picojson::value(base + "/ad/beacon");
        ad["beacons"] = picojson::value(picojson::array{picojson::value(beacon)});
        ad["banner_url"] = picojson::value(base + "/ad/banner.png");
        picojson::object o;
        o["status"] = picojson::value("ok");
        o["ads"] = picojson::value(picojson::array{picojson::value(ad)});
        sendBody(res, jsonText(o), "application/json", mode);
    });
    s.Get("/ad/banner.png", [this](const httplib::Request& req, httplib::Response& res) {
        count(req.path);
        FailMode mode = failureFor(req.path);
        if (applyFailure(req, res, mode)) return;
        std::string body;
        // Read from disk at each request, unlike the master data, so a changed picture shows
        // without a restart.
        if (!readFile(options_.dataDir + "/ad/banner.png", body)) {
            res.status = 404;
            return;
        }
        sendBody(res, body, "image/png", mode);
    });
    // This route and the click route only count and answer; failure rules do not apply to them.
    s.Get("/ad/beacon", [this](const httplib::Request& req, httplib::Response& res) {
        count(req.path);
        engine::log("[standin] impression beacon");
        res.status = 204;
    });
    s.Get("/ad/click", [this](const httplib::Request& req, httplib::Response& res) {
        count(req.path);
        res.set_content("<html><body>ad</body></html>", "text/html");
    });
}

}  // namespace standin
