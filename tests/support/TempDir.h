#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport {

// A fresh folder under the system temp folder (mkdtemp, so parallel ctest runs never share
// one), removed with everything in it on destruction. path() is empty when it could not be made.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "gorble-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char* made = ::mkdtemp(buffer.data());
        path_ = made ? std::string(made) + "/" : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool ok() const { return !path_.empty(); }

    // Ends in "/".
    const std::string& path() const { return path_; }

    std::string file(const std::string& name) const { return path_ + name; }

    // Writes `content` to `relative` below the folder, creating parents; returns the full path.
    std::string write(const std::string& relative, const std::string& content) const {
        std::filesystem::path full = std::filesystem::path(path_) / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream out(full, std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        return full.string();
    }

    // The whole file below the folder; empty when it cannot be read.
    std::string read(const std::string& relative) const {
        std::ifstream in(std::filesystem::path(path_) / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string path_;
};

}  // namespace testsupport
