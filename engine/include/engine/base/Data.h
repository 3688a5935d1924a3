/*
 * Wraps a byte vector as a value type that takes in raw pointers, vectors or strings and hands the
 * bytes back as a pointer, a vector or a string. Null and empty are one state here: a null pointer
 * or zero size going in clears the buffer, and an empty buffer gives a null pointer coming out.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// An owned byte buffer. Copies copy the bytes; moves leave the source empty.
class Data {
public:
    Data() = default;
    Data(const uint8_t* bytes, std::size_t size) { copy(bytes, size); }
    explicit Data(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    Data(const Data&) = default;
    Data& operator=(const Data&) = default;
    Data(Data&& other) noexcept : bytes_(std::move(other.bytes_)) { other.bytes_.clear(); }
    // Without the self check, moving an object onto itself would end in clear() and lose the
    // bytes.
    Data& operator=(Data&& other) noexcept {
        if (this != &other) {
            bytes_ = std::move(other.bytes_);
            other.bytes_.clear();
        }
        return *this;
    }

    static Data fromString(const std::string& s) {
        return Data(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    }

    const uint8_t* getBytes() const { return bytes_.empty() ? nullptr : bytes_.data(); }
    uint8_t* getBytes() { return bytes_.empty() ? nullptr : bytes_.data(); }
    std::size_t getSize() const { return bytes_.size(); }
    bool isNull() const { return bytes_.empty(); }

    // The bytes must not lie inside this buffer, as the vector may overwrite or free them while
    // assigning. The same holds for append().
    void copy(const uint8_t* bytes, std::size_t size) {
        if (bytes && size)
            bytes_.assign(bytes, bytes + size);
        else
            bytes_.clear();
    }
    void append(const uint8_t* bytes, std::size_t size) {
        if (bytes && size) bytes_.insert(bytes_.end(), bytes, bytes + size);
    }
    // Growing adds zero bytes and may move the storage, so pointers from getBytes() must be
    // fetched again.
    void resize(std::size_t size) { bytes_.resize(size); }
    void clear() { bytes_.clear(); }

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t>& bytes() { return bytes_; }
    std::vector<uint8_t> takeBytes() {
        std::vector<uint8_t> out = std::move(bytes_);
        bytes_.clear();
        return out;
    }
    std::string toString() const { return std::string(bytes_.begin(), bytes_.end()); }

    bool operator==(const Data& o) const { return bytes_ == o.bytes_; }
    bool operator!=(const Data& o) const { return bytes_ != o.bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace engine
