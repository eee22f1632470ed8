#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A streaming JSON writer into a reusable buffer. Commas and the colon after
// a key are written automatically; the caller is responsible for a well-formed
// sequence (a Key before each value inside an object, matching Begin/End).
// Clear() keeps the buffer's capacity, so a warmed writer does not allocate.
//
// Numbers: 32-bit floats are written in the float's shortest round-trip form
// (std::to_chars) and doubles in the double's, always with a fractional part
// or an exponent (0 -> 0.0, 1 -> 1.0, 0.1f -> 0.1, 1e20f -> 1e+20, -0 ->
// -0.0). Whole numbers below 1e7 (float) or 1e15 (double) are written in
// plain digits (100000 -> 100000.0, not 1e+05), as .NET does. JSON has no NaN or
// infinity, so those are written as the strings "NaN", "Infinity" and
// "-Infinity"; readers of our documents must accept these strings where a
// number is expected.
//
// Strings: quote, backslash and control characters are escaped (\n, \t, ...
// or \u00XX); valid UTF-8 is copied as is; bytes that are not valid UTF-8 are
// replaced by U+FFFD so the output is always valid JSON.
class JsonWriter {
public:
    JsonWriter() = default;
    explicit JsonWriter(size_t reserveBytes) { Reserve(reserveBytes); }

    void Clear() {
        length_ = 0;
        needComma_ = false;
    }
    void Reserve(size_t bytes) {
        if (bytes > buffer_.size())
            Grow(bytes - length_);
    }

    JsonWriter& BeginObject() { return Open('{'); }
    JsonWriter& EndObject() { return Close('}'); }
    JsonWriter& BeginArray() { return Open('['); }
    JsonWriter& EndArray() { return Close(']'); }

    JsonWriter& Key(std::string_view name);

    JsonWriter& Int(int64_t value);
    JsonWriter& Uint(uint64_t value);
    JsonWriter& Float(float value);
    JsonWriter& Double(double value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();
    JsonWriter& String(std::string_view value);

    // Appends `json`, one complete value as this writer wrote it (e.g. a
    // piece of view()), with the comma any value gets. Precondition: `json`
    // is a valid JSON value; it is not checked.
    JsonWriter& Raw(std::string_view json) {
        char* p = BeginValue(json.size());
        std::memcpy(p, json.data(), json.size());
        Commit(p + json.size());
        return *this;
    }

    // Bytes written so far; view(from) is the text from that offset on.
    size_t size() const { return length_; }
    // The text so far (or from `from`, at most size()); valid until the next
    // write. Cheaper than str(), which trims the buffer.
    std::string_view view(size_t from = 0) const {
        return std::string_view(buffer_.data() + from, length_ - from);
    }
    // The text so far. The reference stays valid until the next write.
    const std::string& str() const {
        buffer_.resize(length_);
        return buffer_;
    }
    // Moves the text out; the writer is empty afterwards.
    std::string Take() {
        buffer_.resize(length_);
        Clear();
        return std::move(buffer_);
    }

private:
    // The buffer's size is the room to write in; length_ is what is written.
    char* Room(size_t bytes) {
        if (length_ + bytes > buffer_.size())
            Grow(bytes);
        return buffer_.data() + length_;
    }
    void Grow(size_t bytes);
    void Put(char c) { *Room(1) = c, ++length_; }
    void Comma() {
        if (needComma_)
            Put(',');
    }
    JsonWriter& Open(char c) {
        char* p = Room(2);
        if (needComma_)
            *p++ = ',';
        *p++ = c;
        length_ = size_t(p - buffer_.data());
        needComma_ = false;
        return *this;
    }
    JsonWriter& Close(char c) {
        Put(c);
        needComma_ = true;
        return *this;
    }
    // Room for a value of at most `bytes` after its comma; the value is
    // written at the returned pointer and ended with Commit.
    char* BeginValue(size_t bytes) {
        char* p = Room(bytes + 1);
        if (needComma_)
            *p++ = ',';
        needComma_ = true;
        return p;
    }
    void Commit(char* end) { length_ = size_t(end - buffer_.data()); }
    char* AppendEscaped(char* out, std::string_view text);

    // Recently formatted floats, by bit pattern; allocated on first use.
    static constexpr int kMemoBits = 12;
    struct MemoEntry {
        uint32_t bits = 0;
        uint8_t length = 0;  // 0: empty
        char text[19];
    };
    std::vector<MemoEntry> memo_;

    mutable std::string buffer_;
    size_t length_ = 0;
    bool needComma_ = false;
};

}  // namespace engine
