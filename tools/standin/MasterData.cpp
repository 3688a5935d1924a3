/*
 * Reads the JSON documents from the data folder, puts real dates in place of their date tokens and
 * packs them into scrambled zips on demand. load() fills the document map, which is then read
 * without a lock, so it has to finish before other threads call document(), zipped() or
 * buildAll(). Only the cache of finished zips is guarded by the mutex.
 */
#include "MasterData.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <minizip/zip.h>
#include <picojson.h>

#include "engine/base/Json.h"

namespace standin {

// "spanlet" is not listed here; load() adds it by itself. The nullptr ends the loop there.
const char* const MasterData::kGroups[] = {"version", "install_app", "parameter", "word",
                                           "story",   "banner",      nullptr};

// An empty file is a success with empty `out`; when the file cannot be opened, `out` is left as it
// was.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

namespace {

// The day N days from `today`, "%Y-%m-%d" in local time.
std::string shiftedDate(std::time_t today, int days) {
    std::tm tm{};
    localtime_r(&today, &tm);
    // The day may leave the month's range, as mktime() normalises it: 30 January plus 3 is day 33,
    // which becomes 2 February.
    tm.tm_mday += days;
    tm.tm_hour = 12;  // noon keeps daylight-saving shifts off the date
    tm.tm_isdst = -1;
    std::time_t shifted = std::mktime(&tm);
    std::tm day{};
    localtime_r(&shifted, &day);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &day);
    return buf;
}

}  // namespace

std::string substituteDates(const std::string& text, std::time_t today) {
    // "{{date:" [+-] digits "}}", found by hand: the documents are read at every start
    static const std::string kOpen = "{{date:";
    std::string out;
    // Start of the text not yet copied. In "a{{date:+2}}b" the token is found at 1 and its digits
    // end at 10, so "a" and the date are appended, `last` becomes 12 and the search goes on from
    // there.
    std::size_t last = 0;
    for (std::size_t at = text.find(kOpen); at != std::string::npos; at = text.find(kOpen, at + 1)) {
        std::size_t end = at + kOpen.size();
        const std::size_t number = end;
        if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
        const std::size_t digits = end;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        // A malformed token such as "{{date:}}" stays in the text as it is, because `last` does
        // not move.
        if (end == digits || text.compare(end, 2, "}}") != 0) continue;
        out.append(text, last, at - last);
        out += shiftedDate(today, std::atoi(text.substr(number, end - number).c_str()));
        last = end + 2;
        at = last - 1;
    }
    out.append(text, last, std::string::npos);
    return out;
}

// The archive passes through a temporary file, which is removed on success and failure alike. An
// empty result means failure.
std::string makeZip(const std::string& entryName, const std::string& bytes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "standin-zip-XXXXXX").string();
    std::vector<char> pathBuf(pattern.begin(), pattern.end());
    pathBuf.push_back('\0');
    char* path = pathBuf.data();
    int fd = mkstemp(path);
    if (fd < 0) return {};
    close(fd);
    std::string result;
    zipFile zf = zipOpen64(path, APPEND_STATUS_CREATE);
    if (zf) {
        zip_fileinfo info{};
        bool ok = zipOpenNewFileInZip64(zf, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
        // The close calls stand before "&& ok" so that they run even after a failed write; the
        // other way round, the archive would stay open.
        ok = zipCloseFileInZip(zf) == ZIP_OK && ok;
        ok = zipClose(zf, nullptr) == ZIP_OK && ok;
        if (ok) readFile(path, result);
    }
    std::remove(path);
    return result;
}

MasterData::MasterData(std::string dataDir, std::time_t today)
    : dataDir_(std::move(dataDir)), today_(today) {}

bool MasterData::load() {
    {
        std::lock_guard<std::mutex> lock(zipsMutex_);
        // Zips of an earlier load would no longer match the documents read below.
        zips_.clear();
    }
    std::vector<std::string> names;
    for (const char* const* g = kGroups; *g; ++g) names.emplace_back(*g);
    names.emplace_back("spanlet");
    for (const auto& name : names) {
        std::string path = dataDir_ + "/" + name + ".json";
        std::string text;
        if (!readFile(path, text)) {
            error_ = "cannot read " + path;
            return false;
        }
        text = substituteDates(text, today_);
        // Parsed only to check the syntax after the dates are in; the text itself is what is
        // stored.
        picojson::value v;
        std::string err = engine::parseJson(v, text);
        if (!err.empty()) {
            error_ = path + ": " + err;
            return false;
        }
        documents_[name] = text;
    }
    return true;
}

std::string MasterData::document(const std::string& name) const {
    auto it = documents_.find(name);
    return it == documents_.end() ? std::string() : it->second;
}

std::string MasterData::zipped(const std::string& name, std::uint8_t scrambleByte) const {
    auto it = documents_.find(name);
    if (it == documents_.end()) return {};
    // the documents do not change after load(): each file is built once, not at every request
    std::lock_guard<std::mutex> lock(zipsMutex_);
    auto key = std::make_pair(name, scrambleByte);
    if (auto done = zips_.find(key); done != zips_.end()) return done->second;
    std::string bytes = it->second;
    // XOR undoes itself with the same byte: 0x41 with 0x0F gives 0x4E, and 0x4E with 0x0F gives
    // 0x41 again.
    for (auto& c : bytes) c = static_cast<char>(static_cast<std::uint8_t>(c) ^ scrambleByte);
    std::string zip = makeZip(name + ".json.encrypted", bytes);
    // A failed build is not remembered, so the next request tries again.
    if (!zip.empty()) zips_.emplace(std::move(key), zip);
    return zip;
}

// zipped() takes the lock once per document, so requests can get in between two builds.
void MasterData::buildAll(std::uint8_t scrambleByte) const {
    for (const auto& document : documents_) zipped(document.first, scrambleByte);
}

}  // namespace standin
