/*
 * Finds resource files by name, reads them through an optional filter and writes files, with
 * relative output paths placed under the writable folder. Names are looked up in the search paths
 * in order and then in the root, and file hits are remembered in found_. Changes to the root or
 * search paths, writes, renames and removals clear found_. mutex_ guards the settings and found_;
 * file contents are read and written without it. Methods ending in Locked expect the caller to
 * hold it.
 */
#include "engine/files/FileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// An empty path stays empty, so it does not turn into "/". Elsewhere folder and name are simply
// joined, which relies on this slash.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

std::string currentDir() {
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    return ec ? std::string("./") : withSlash(p.string());
}

std::string defaultWritablePath() {
    // An empty variable counts as unset.
    if (const char* env = std::getenv("ENGINE_WRITABLE_PATH"); env && *env) return withSlash(env);
    return currentDir() + "writable/";
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    // With an error_code, a missing or unreadable path gives false instead of an exception.
    return fs::is_regular_file(path, ec);
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils* instance = new FileUtils();  // never destroyed: used from other statics
    return instance;
}

FileUtils::FileUtils() {
    reset();
}

void FileUtils::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    root_ = currentDir();
    writablePath_ = defaultWritablePath();
    searchPaths_.clear();
    readFilter_ = nullptr;
    found_.clear();
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    root_ = path.empty() ? currentDir() : withSlash(path);
    found_.clear();
}

std::string FileUtils::getDefaultResourceRootPath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return root_;
}

std::string FileUtils::getWritablePath() const {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        path = writablePath_;
    }
    std::error_code ec;
    // Runs on each call, after the lock is released, so that the folder exists before a caller
    // writes to it. A failure is not reported here; it shows when the write fails.
    fs::create_directories(path, ec);
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    writablePath_ = path.empty() ? defaultWritablePath() : withSlash(path);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_.clear();
    for (const auto& p : paths) searchPaths_.push_back(withSlash(p));
    found_.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The slash is added before comparing, so "res" and "res/" are duplicates. A duplicate keeps
    // its old place, even when front is set.
    std::string p = withSlash(path);
    for (const auto& existing : searchPaths_)
        if (existing == p) return;
    if (front)
        searchPaths_.insert(searchPaths_.begin(), p);
    else
        searchPaths_.push_back(p);
    found_.clear();
}

bool FileUtils::isAbsolutePath(const std::string& path) const {
    return !path.empty() && path[0] == '/';
}

// With root "/app/" and search paths "hd/" and "/sd/", the order is "/app/hd/", "/sd/", "/app/".
// Needs mutex_ held.
std::vector<std::string> FileUtils::lookupDirsLocked() const {
    std::vector<std::string> dirs;
    dirs.reserve(searchPaths_.size() + 1);
    for (const auto& sp : searchPaths_) dirs.push_back(isAbsolutePath(sp) ? sp : root_ + sp);
    dirs.push_back(root_);
    return dirs;
}

// Absolute names are checked directly, without search paths or found_. Only file hits are
// remembered; a miss is looked up afresh next time, so a file that appears later is found. Returns
// an empty string when nothing matches.
std::string FileUtils::findLocked(const std::string& name, bool wantDirectory) const {
    if (name.empty()) return std::string();
    auto matches = [wantDirectory](const std::string& p) {
        return wantDirectory ? isDirectory(p) : isRegularFile(p);
    };
    if (isAbsolutePath(name)) return matches(name) ? name : std::string();
    if (!wantDirectory) {
        auto known = found_.find(name);
        if (known != found_.end()) {
            if (isRegularFile(known->second)) return known->second;
            found_.erase(known);  // gone: look again
        }
    }
    for (const auto& dir : lookupDirsLocked()) {
        std::string candidate = dir + name;
        if (matches(candidate)) {
            if (!wantDirectory) found_[name] = candidate;
            return candidate;
        }
    }
    return std::string();
}

// Takes mutex_ itself, so it must not be called with the lock held.
void FileUtils::forgetFound() const {
    std::lock_guard<std::mutex> lock(mutex_);
    found_.clear();
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return findLocked(name, false);
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

bool FileUtils::isDirectoryExist(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !findLocked(name, true).empty();
}

// -1 stands for both a missing file and a failed size query; an empty file gives 0.
long long FileUtils::getFileSize(const std::string& name) const {
    std::string full = fullPathForFilename(name);
    if (full.empty()) return -1;
    std::error_code ec;
    auto size = fs::file_size(full, ec);
    return ec ? -1 : static_cast<long long>(size);
}

// Turns exceptions such as a failed allocation into false and drops partial bytes. extra is spare
// capacity asked for beyond the contents.
bool FileUtils::readWhole(const std::string& fullPath, Bytes& out, std::size_t extra) const {
    try {
        return readWholeUnguarded(fullPath, out, extra);
    } catch (const std::exception& e) {  // a file too large to hold in memory
        log("FileUtils: cannot hold \"%s\" in memory: %s", fullPath.c_str(), e.what());
        out = Bytes();
        return false;
    }
}

bool FileUtils::readWholeUnguarded(const std::string& fullPath, Bytes& out, std::size_t extra) const {
    out.clear();
    FilePtr f(std::fopen(fullPath.c_str(), "rb"));
    if (!f) return false;
    std::error_code ec;
    auto size = fs::file_size(fullPath, ec);
    if (!ec && size > 0) {
        out.reserve(static_cast<std::size_t>(size) + extra);
        out.resize(static_cast<std::size_t>(size));
        // Shrinks to what was really read, in case the file became shorter.
        out.resize(std::fread(out.data(), 1, out.size(), f.get()));
    }
    // Files whose size is not known up front (or that grew) are read on in chunks.
    unsigned char chunk[16384];
    // After a read of exactly the expected size the end-of-file flag is not yet set, so one more
    // fread() returns 0 and ends the loop.
    while (!std::ferror(f.get()) && !std::feof(f.get())) {
        std::size_t n = std::fread(chunk, 1, sizeof chunk, f.get());
        out.insert(out.end(), chunk, chunk + n);
        if (n == 0) break;
    }
    // Chunks may have used up the reserve; readFileData() counts on this room for its final zero
    // byte.
    if (out.capacity() < out.size() + extra) out.reserve(out.size() + extra);
    return !std::ferror(f.get());
}

FileUtils::Bytes FileUtils::readFileData(const std::string& name, bool isText) const {
    Bytes bytes;
    std::string full;
    ReadFilter filter;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        full = findLocked(name, false);
        // The filter is copied here and later run without the lock, so it can call back into
        // FileUtils without a deadlock.
        filter = readFilter_;
    }
    if (full.empty()) {
        log("FileUtils: file not found: \"%s\"", name.c_str());
        return bytes;
    }
    if (!readWhole(full, bytes, isText ? 1 : 0)) {
        log("FileUtils: cannot read \"%s\"", full.c_str());
        return Bytes();
    }
    // An empty file skips the filter and gets no zero byte, which getStringFromFile() allows for.
    if (bytes.empty()) return bytes;
    if (filter) filter(name, full, bytes);
    if (isText) bytes.push_back('\0');  // capacity was reserved: no reallocation
    return bytes;
}

Data FileUtils::getDataFromFile(const std::string& name) const {
    return Data(readFileData(name, false));
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    Bytes bytes = readFileData(name, true);
    if (bytes.empty()) return std::string();
    // Leaves out the zero byte added by readFileData(). The check above keeps size() - 1 from
    // wrapping on no data.
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size() - 1);
}

// Reads the bytes as stored, without the read filter.
Data FileUtils::getRawDataFromFile(const std::string& name) const {
    std::string full = fullPathForFilename(name);
    Bytes bytes;
    if (full.empty()) {
        log("FileUtils: file not found: \"%s\"", name.c_str());
        return Data();
    }
    if (!readWhole(full, bytes, 0)) {
        log("FileUtils: cannot read \"%s\"", full.c_str());
        return Data();
    }
    return Data(std::move(bytes));
}

void FileUtils::setReadFilter(ReadFilter filter) {
    std::lock_guard<std::mutex> lock(mutex_);
    readFilter_ = std::move(filter);
}

std::string FileUtils::writeTarget(const std::string& path) const {
    // Callers treat an empty result as failure; joining an empty path to the writable path would
    // name the folder itself.
    if (path.empty() || isAbsolutePath(path)) return path;
    return getWritablePath() + path;
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& path) const {
    return writeBytes(data.getBytes(), data.getSize(), path);
}

bool FileUtils::writeDataToFile(const Bytes& data, const std::string& path) const {
    return writeBytes(data.data(), data.size(), path);
}

bool FileUtils::writeBytes(const unsigned char* data, std::size_t size, const std::string& path) const {
    std::string target = writeTarget(path);
    if (target.empty()) return false;
    FilePtr f(std::fopen(target.c_str(), "wb"));
    bool ok = f != nullptr;
    if (ok && size) ok = std::fwrite(data, 1, size, f.get()) == size;
    // Buffered data may fail to reach the file only at fclose(), so its result counts. release()
    // keeps the deleter from closing the file again.
    if (f && std::fclose(f.release()) != 0) ok = false;
    if (!ok) log("FileUtils: cannot write \"%s\"", target.c_str());
    forgetFound();  // the new file may come before a remembered one
    return ok;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) const {
    return writeBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size(), path);
}

bool FileUtils::removeFile(const std::string& path) const {
    std::string target = writeTarget(path);
    std::error_code ec;
    // Folders and missing files count as failures, since only a regular file is removed.
    bool removed = !target.empty() && isRegularFile(target) && fs::remove(target, ec) && !ec;
    if (!removed) log("FileUtils: cannot remove \"%s\"", target.c_str());
    forgetFound();
    return removed;
}

bool FileUtils::renameFile(const std::string& oldPath, const std::string& newPath) const {
    std::string from = writeTarget(oldPath), to = writeTarget(newPath);
    std::error_code ec;
    if (from.empty() || to.empty()) return false;
    // On POSIX an existing file at the new path is replaced.
    fs::rename(from, to, ec);
    forgetFound();
    if (ec)
        log("FileUtils: cannot rename \"%s\" to \"%s\": %s", from.c_str(), to.c_str(), ec.message().c_str());
    return !ec;
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::string target = writeTarget(path);
    if (target.empty()) return false;
    std::error_code ec;
    fs::create_directories(target, ec);
    // create_directories() returns false for a folder that already exists, so success is judged by
    // looking.
    bool ok = isDirectory(target);
    if (!ok) log("FileUtils: cannot create folder \"%s\"", target.c_str());
    return ok;
}

}  // namespace engine
