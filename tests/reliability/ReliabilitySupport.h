/*
 * Gives bad-input tests a throwaway folder to put damaged files in and a way to show that a run
 * left the files there alone. A test writes its inputs through TempDir, takes a snapshot() of the
 * folder, runs the code under test and compares a second snapshot with the first. The folder lives
 * as long as the TempDir object, so paths taken from it must not be used after that.
 */
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Shared pieces of the bad-input tables.
namespace reliability {

// A fresh folder per use under the system temp folder, removed afterwards. Ends in "/".
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gorble-rel-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        // mkdtemp replaces the six X's in place, so it needs a writable, NUL-ended buffer. On
        // failure it returns null and path_ stays empty, which the destructor takes as nothing to
        // remove.
        const char* made = ::mkdtemp(buffer.data());
        path_ = made ? std::string(made) + "/" : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& relative) const { return path_ + relative; }

    std::string write(const std::string& relative, const std::string& content) const {
        const std::filesystem::path full = std::filesystem::path(path_) / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        return full.string();
    }

private:
    std::string path_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file below `dir` with its bytes, for "nothing was written" checks.
inline std::vector<std::pair<std::string, std::string>> snapshot(const std::string& dir) {
    std::vector<std::pair<std::string, std::string>> files;
    std::error_code ec;
    // A folder that cannot be opened or walked further ends the loop through ec without a throw.
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) files.emplace_back(it->path().string(), readFile(it->path().string()));
    // Directory order is unspecified, so sorting is what lets two snapshots be compared with ==.
    std::sort(files.begin(), files.end());
    return files;
}

// Nested arrays `depth` deep: "[[[...]]]".
inline std::string deepArrays(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

}  // namespace reliability
