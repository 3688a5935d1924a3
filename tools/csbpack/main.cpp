// csbpack: packs the readable asset sources into the package folder.
//
//   csbpack --byte B --src-root SRC --out-root OUT REL...   pack SRC/REL to OUT/REL
//   csbpack --check FILE...                                 validate scene documents only
//
// Every packed file is XORed with B, except files under sound/ and ".db" files, which the
// file layer reads as stored. ".csb" sources are scene documents and must parse; a broken one
// fails with "file:line: error: message" and leaves no output behind.

#include "engine/ui/SceneDocument.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool readAll(const fs::path& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The extension as the file layer derives it when it decides what to unscramble: after the
// last '.', ASCII lower-cased, blanks and NULs dropped after its first character.
std::string lowerExtension(const std::string& rel) {
    auto slash = rel.find_last_of('/');
    auto dot = rel.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext;
    for (std::size_t i = dot + 1; i < rel.size(); ++i) {
        char c = rel[i];
        if (i > dot + 1 && (c == ' ' || c == '\0')) continue;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        ext.push_back(c);
    }
    return ext;
}

bool safeRelative(const std::string& rel) {
    if (rel.empty() || rel[0] == '/') return false;
    for (const auto& part : fs::path(rel))
        if (part == "..") return false;
    return true;
}

// Reports a broken scene document; true when it parses.
bool checkDocument(const std::string& shownName, const std::string& bytes) {
    std::string error;
    int line = 0;
    if (engine::ui::SceneDocument::parse(bytes.data(), bytes.size(), &error, &line)) return true;
    std::cerr << shownName << ":" << line << ": error: " << error << "\n";
    return false;
}

bool parseByte(const char* s, unsigned* out) {
    char* end = nullptr;
    errno = 0;
    unsigned long v = std::strtoul(s, &end, 0);
    if (errno != 0 || end == s || *end != '\0' || v > 255) return false;
    *out = static_cast<unsigned>(v);
    return true;
}

int usage() {
    std::cerr << "usage: csbpack --byte B --src-root SRC --out-root OUT REL...\n"
                 "       csbpack --check FILE...\n";
    return 2;
}

int packOne(const fs::path& srcRoot, const fs::path& outRoot, const std::string& rel, unsigned byte) {
    if (!safeRelative(rel)) {
        std::cerr << rel << ": error: not a path inside the source folder\n";
        return 1;
    }
    fs::path src = srcRoot / rel;
    fs::path dst = outRoot / rel;
    std::error_code ec;
    fs::remove(dst, ec);  // a failed pack must not leave an old file looking current
    std::string bytes;
    if (!readAll(src, &bytes)) {
        std::cerr << src.string() << ": error: cannot read\n";
        return 1;
    }
    std::string ext = lowerExtension(rel);
    if (ext == "csb" && !checkDocument(src.string(), bytes)) return 1;
    bool plain = rel.rfind("sound/", 0) == 0 || ext == "db";
    if (!plain)
        for (auto& c : bytes) c = static_cast<char>(static_cast<unsigned char>(c) ^ byte);
    fs::create_directories(dst.parent_path(), ec);
    fs::path tmp = dst;
    tmp += ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::cerr << dst.string() << ": error: cannot write\n";
            fs::remove(tmp, ec);
            return 1;
        }
    }
    fs::rename(tmp, dst, ec);
    if (ec) {
        std::cerr << dst.string() << ": error: " << ec.message() << "\n";
        fs::remove(tmp, ec);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    if (args[0] == "--check") {
        if (args.size() < 2) return usage();
        int rc = 0;
        for (std::size_t i = 1; i < args.size(); ++i) {
            std::string bytes;
            if (!readAll(args[i], &bytes)) {
                std::cerr << args[i] << ": error: cannot read\n";
                rc = 1;
            } else if (!checkDocument(args[i], bytes)) {
                rc = 1;
            }
        }
        return rc;
    }
    unsigned byte = 0;
    bool haveByte = false;
    std::string srcRoot, outRoot;
    std::vector<std::string> rels;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        if (a == "--byte" && hasValue) {
            if (!parseByte(args[++i].c_str(), &byte)) {
                std::cerr << "csbpack: error: --byte takes 0..255 (0x.. allowed), got \"" << args[i]
                          << "\"\n";
                return 2;
            }
            haveByte = true;
        } else if (a == "--src-root" && hasValue) {
            srcRoot = args[++i];
        } else if (a == "--out-root" && hasValue) {
            outRoot = args[++i];
        } else if (a.rfind("--", 0) == 0) {
            return usage();
        } else {
            rels.push_back(a);
        }
    }
    if (!haveByte || srcRoot.empty() || outRoot.empty() || rels.empty()) return usage();
    int rc = 0;
    for (const auto& rel : rels)
        if (packOne(srcRoot, outRoot, rel, byte) != 0) rc = 1;
    return rc;
}
