#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Data.h"

namespace engine {

// The file layer. Relative names are looked up in the search paths, then in the package root
// (the packed assets folder); absolute paths are read from the file system as they stand.
// Every whole-file read (bytes or text) goes through one internal read, and that read has one
// hook, the read filter, where a game can post-process what every engine loader gets.
// All operations are safe from any thread; none throws.
class FileUtils {
public:
    using Bytes = std::vector<unsigned char>;
    // Called after each whole-file read that returned at least one byte, before a text read
    // appends its NUL (the filter never sees it). `requestedName` is the name exactly as the
    // caller passed it; `fullPath` is where it was found. Edits `bytes` in place.
    using ReadFilter =
        std::function<void(const std::string& requestedName, const std::string& fullPath, Bytes& bytes)>;

    static FileUtils* getInstance();

    // Back to defaults: root = current directory, no search paths, writable path from
    // ENGINE_WRITABLE_PATH or "<current directory>/writable/", no read filter. For tests.
    void reset();

    // Folder relative names are resolved against; stored with a trailing "/".
    void setDefaultResourceRootPath(const std::string& path);
    std::string getDefaultResourceRootPath() const;

    // Ends in "/"; the folder is created when first asked for.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    // Lookup order for a relative name: each search path in order, then the package root.
    // A relative search path is taken below the package root, an absolute one as it stands.
    // Entries are stored with a trailing "/" (an empty entry is the root itself).
    void setSearchPaths(const std::vector<std::string>& paths);
    std::vector<std::string> getSearchPaths() const;
    void addSearchPath(const std::string& path, bool front = false);

    // Full path of an existing regular file, or "" when it is not found (or `name` is empty).
    // A relative name found once is remembered with its full path: while that file exists and
    // neither the root nor the search paths change (nor a file is written, removed or renamed
    // here), the name resolves to it without the search. A file another writer puts into an
    // earlier search folder is seen after the next such change.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    bool isAbsolutePath(const std::string& path) const;
    // Like isFileExist, for folders.
    bool isDirectoryExist(const std::string& name) const;
    // Bytes; -1 when the file is not found.
    long long getFileSize(const std::string& name) const;

    // Whole-file reads through the read filter. Empty result (and a log line) when the name is
    // empty, the file is missing or nothing could be read. The text read keeps every byte of
    // the file, embedded NULs included.
    Data getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;
    // Exactly the stored bytes, never filtered (for readers that must see the file as stored).
    Data getRawDataFromFile(const std::string& name) const;

    // An empty filter switches filtering off.
    void setReadFilter(ReadFilter filter);

    // Writing helpers. A relative path is taken below the writable path (the package is
    // read-only). Each returns true on success; a failure is logged.
    bool writeDataToFile(const Data& data, const std::string& path) const;
    bool writeDataToFile(const Bytes& data, const std::string& path) const;
    bool writeStringToFile(const std::string& text, const std::string& path) const;
    bool removeFile(const std::string& path) const;
    // Replaces `newPath` when it exists.
    bool renameFile(const std::string& oldPath, const std::string& newPath) const;
    // Creates missing parents too; true when the folder exists afterwards.
    bool createDirectory(const std::string& path) const;

private:
    FileUtils();
    // The one whole-file read: resolves `name`, reads, filters, and for text appends a NUL.
    Bytes readFileData(const std::string& name, bool isText) const;
    bool readWhole(const std::string& fullPath, Bytes& out, std::size_t extra) const;
    bool readWholeUnguarded(const std::string& fullPath, Bytes& out, std::size_t extra) const;
    bool writeBytes(const unsigned char* data, std::size_t size, const std::string& path) const;
    std::string writeTarget(const std::string& path) const;
    std::vector<std::string> lookupDirsLocked() const;
    std::string findLocked(const std::string& name, bool wantDirectory) const;
    void forgetFound() const;

    mutable std::mutex mutex_;
    std::string root_;
    std::string writablePath_;
    std::vector<std::string> searchPaths_;
    ReadFilter readFilter_;
    mutable std::unordered_map<std::string, std::string> found_;  // relative name -> full path
};

}  // namespace engine
