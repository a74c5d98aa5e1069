// A small strict JSON reader for the tests: enough to read a scene dump back and fail loudly
// on anything that is not JSON.
#pragma once

#include <cctype>
#include <charconv>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace avtest {

// Holds a parsed JSON value and reads one from text, by recursive descent with one character of
// lookahead. parse() runs a reader over the whole text; value() picks the kind from the first
// character and calls itself for array items and object members. The reader's methods share one
// position, which moves forward only. Bad text throws, and so does asking a value for a kind it
// does not hold, so a test fails at the first wrong assumption.
struct Json {
    using Array = std::vector<Json>;
    using Object = std::map<std::string, Json>;
    // nullptr_t comes first, so a default-constructed Json is null.
    std::variant<std::nullptr_t, bool, double, std::string, Array, Object> value;

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(value); }
    // std::get throws std::bad_variant_access when the value is of another kind; nothing is
    // converted, so a number in quotes is not a number here.
    double num() const { return std::get<double>(value); }
    bool boolean() const { return std::get<bool>(value); }
    const std::string& str() const { return std::get<std::string>(value); }
    const Array& arr() const { return std::get<Array>(value); }
    const Object& obj() const { return std::get<Object>(value); }
    // at() throws on a missing key, where the map's own operator[] would insert one and could not
    // be called on a const object.
    const Json& operator[](const std::string& key) const { return obj().at(key); }
    const Json& operator[](std::size_t i) const { return arr().at(i); }
};

class JsonReader {
  public:
    // The text is only viewed during the call; the result owns its strings. Space after the value
    // is accepted, anything else is an error: "null x" fails at byte 5.
    static Json parse(std::string_view text) {
        JsonReader r{text};
        Json v = r.value();
        r.space();
        if (r.at_ != text.size()) {
            r.fail("text after the value");
        }
        return v;
    }

  private:
    explicit JsonReader(std::string_view t) : t_(t) {}
    // Gives the position reached so far. "[1" ends in "JSON: unexpected end at byte 2". Being
    // noreturn, it lets callers go on as if the check had passed.
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("JSON: " + what + " at byte " + std::to_string(at_));
    }
    void space() {
        // The cast is needed because isspace is undefined for negative values, which bytes from
        // 0x80 up are where char is signed.
        while (at_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[at_]))) {
            ++at_;
        }
    }
    // Skips space but does not consume the character it returns, so every caller has to advance
    // the position itself.
    char peek() {
        space();
        if (at_ >= t_.size()) {
            fail("unexpected end");
        }
        return t_[at_];
    }
    void expect(char c) {
        if (peek() != c) {
            fail(std::string{"expected '"} + c + "'");
        }
        ++at_;
    }
    // Does not skip space, so it relies on value() having called peek() first. Near the end of the
    // text substr() returns a shorter piece, which simply does not match.
    bool word(std::string_view w) {
        if (t_.substr(at_, w.size()) == w) {
            at_ += w.size();
            return true;
        }
        return false;
    }
    std::string string() {
        expect('"');
        std::string out;
        while (true) {
            if (at_ >= t_.size()) {
                fail("unterminated string");
            }
            // Reads the text directly, not through peek(), which would swallow the spaces inside a
            // string.
            const char c = t_[at_++];
            if (c == '"') {
                return out;
            }
            // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed
            // and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                fail("control character in a string");
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            // at() checks the bounds, so text that ends right after a backslash throws here.
            const char e = t_.at(at_++);
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned code = 0;
                    std::from_chars(t_.data() + at_, t_.data() + at_ + 4, code, 16);
                    at_ += 4;
                    out += static_cast<char>(code);  // the dumps escape only control bytes
                    break;
                }
                default:
                    fail("bad escape");
            }
        }
    }
    Json value() {
        const char c = peek();
        if (c == '{') {
            ++at_;
            Json::Object o;
            if (peek() == '}') {
                ++at_;
                return {o};
            }
            while (true) {
                std::string k = string();
                expect(':');
                // A repeated key keeps its last value. After a comma the loop demands another key,
                // so a trailing comma in an object is an error.
                o[k] = value();
                if (peek() == ',') {
                    ++at_;
                    continue;
                }
                expect('}');
                return {o};
            }
        }
        if (c == '[') {
            ++at_;
            Json::Array a;
            if (peek() == ']') {
                ++at_;
                return {a};
            }
            while (true) {
                // A trailing comma fails here: in "[1,]" value() meets the bracket and reports
                // "not a value at byte 3".
                a.push_back(value());
                if (peek() == ',') {
                    ++at_;
                    continue;
                }
                expect(']');
                return {a};
            }
        }
        if (c == '"') {
            return {string()};
        }
        if (word("null")) {
            return {nullptr};
        }
        if (word("true")) {
            return {true};
        }
        if (word("false")) {
            return {false};
        }
        double d = 0;
        // from_chars ignores the locale, so the decimal point is a point on every machine. A
        // number too large for a double, such as 1e999, sets ec and is refused.
        const auto [end, ec] = std::from_chars(t_.data() + at_, t_.data() + t_.size(), d);
        if (ec != std::errc{}) {
            fail("not a value");
        }
        at_ = static_cast<std::size_t>(end - t_.data());
        return {d};
    }

    std::string_view t_;
    std::size_t at_ = 0;
};

}  // namespace avtest
