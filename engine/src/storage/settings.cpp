/*
 * Keeps the game's settings as text under their keys and stores them in one small file. The
 * setters turn a value into text and change only memory; flush() writes the whole set out, and
 * open() replaces the set with what a file holds. The getters parse the text on each call, so a
 * value may be read as another type than it was set as, and the caller's fallback covers what is
 * absent or does not parse.
 */
#include <charconv>
#include <filesystem>
#include <type_traits>

#include "core/decimal.h"
#include "engine/director.h"
#include "engine/storage.h"
#include "engine/trace.h"

namespace engine {

// The file: a header line, one "key=value" line per setting (backslash escapes for "\", "=",
// and line breaks), and an end line. Without the end line the file is torn and counts as empty.
namespace {
// open() compares the whole line, so a file with any other header, even just another number,
// counts as having no settings.
constexpr std::string_view kHeader = "plumwick-settings 1";
// Cannot be confused with a setting: a key named "end" is written with a "=" after it.
constexpr std::string_view kEnd = "end";

// Leaves no bare line break or "=" in the result, so a setting stays on one line and the only bare
// "=" there is the separator flush() adds. Key a=b with value 1=2 is stored as a\=b=1\=2.
std::string escape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '=':
                out += "\\=";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Splits one line at its first unescaped "=" and unescapes both halves; false when malformed.
bool parseLine(std::string_view line, std::string& key, std::string& value) {
    key.clear();
    value.clear();
    // Where unescaped characters go: the key until the first bare "=", then the value.
    std::string* out = &key;
    bool sawEquals = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\') {
            // A backslash with nothing after it: the line is malformed.
            if (++i == line.size()) {
                return false;
            }
            switch (line[i]) {
                case '\\':
                    *out += '\\';
                    break;
                case '=':
                    *out += '=';
                    break;
                case 'n':
                    *out += '\n';
                    break;
                case 'r':
                    *out += '\r';
                    break;
                default:
                    return false;
            }
        } else if (c == '=' && !sawEquals) {
            sawEquals = true;
            out = &value;
        } else if (c == '=') {
            // escape() never leaves a second bare "=", so this line did not come from flush()
            // intact.
            return false;
        } else {
            *out += c;
        }
    }
    // An empty value is fine, an empty key is not.
    return sawEquals && !key.empty();
}

template <class T>
bool parseNumber(std::string_view s, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        return readDecimal(s, out);
    } else {
        // The number has to fill the whole text: "12" parses, while "12px", " 12" and a number too
        // big for the type do not.
        const auto res = std::from_chars(s.data(), s.data() + s.size(), out);
        return res.ec == std::errc{} && res.ptr == s.data() + s.size();
    }
}
}  // namespace

void Settings::open(std::filesystem::path file) {
    file_ = std::move(file);
    values_.clear();
    // A failure with the new file is then told even if its text equals the last one's.
    failing_.clear();
    std::string why;
    const auto whole = readWholeFile(file_, kSmallFileLimit, why);
    if (!whole) {
        std::error_code ec;
        // A missing file is normal before the first flush and is passed over in silence.
        // symlink_status() does not follow links, so a link that leads nowhere is still reported.
        if (std::filesystem::symlink_status(file_, ec).type() !=
            std::filesystem::file_type::not_found) {
            log("settings file " + file_.string() + " cannot be read (" + why +
                "); starting with no settings");
        }
        return;  // no settings yet, or none that can be read
    }
    const std::string& text = *whole;

    // Filled apart from values_, so a file that turns out broken near its end leaves no settings
    // at all, not the first half of them.
    std::map<std::string, std::string, std::less<>> read;
    std::string_view rest = text;
    bool first = true;
    bool ended = false;
    bool broken = false;
    std::string key, value;
    while (!rest.empty() && !broken) {
        const std::size_t nl = rest.find('\n');
        if (nl == std::string_view::npos) {
            broken = true;  // every line ends with a line break: this one was cut short
            break;
        }
        const std::string_view line = rest.substr(0, nl);
        rest.remove_prefix(nl + 1);
        if (ended) {
            // Nothing may follow the end line, not even an empty line.
            broken = true;
        } else if (first) {
            broken = line != kHeader;
            first = false;
        } else if (line == kEnd) {
            ended = true;
        } else if (parseLine(line, key, value)) {
            // When a key appears twice, the later line wins.
            read[key] = value;
        } else {
            broken = true;
        }
    }
    // An empty file also lands here, as it has no end line.
    if (broken || !ended) {
        log("settings file " + file_.string() + " is unreadable; starting with no settings");
        return;
    }
    values_ = std::move(read);
}

// The trace gets its line on every call, even when the value stays the same. Nothing reaches the
// disk before flush().
void Settings::set(std::string_view key, std::string value, std::string traced) {
    Director::instance().trace().write("setting", std::string(key) + ' ' + traced);
    if (const auto it = values_.find(key); it != values_.end()) {
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
}

void Settings::setBool(std::string_view key, bool v) {
    set(key, Trace::boolean(v), Trace::boolean(v));
}

void Settings::setInt(std::string_view key, int v) {
    // Whole numbers print as they are (a float would round the big ones).
    set(key, std::to_string(v), std::to_string(v));
}

void Settings::setFloat(std::string_view key, float v) {
    // The shortest text that reads back to the same float.
    const std::string text = Trace::number(v);
    set(key, text, text);
}

void Settings::setString(std::string_view key, std::string_view v) {
    set(key, std::string(v), std::string(v));
}

bool Settings::getBool(std::string_view key, bool fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return fallback;
    }
    if (it->second == "true") {
        return true;
    }
    if (it->second == "false") {
        return false;
    }
    // Other text is tried as a whole number: "0" is false, "2" is true, and "yes" gives the
    // fallback.
    int n = 0;
    return parseNumber(it->second, n) ? n != 0 : fallback;
}

int Settings::getInt(std::string_view key, int fallback) const {
    const auto it = values_.find(key);
    int n = 0;
    if (it != values_.end() && parseNumber(it->second, n)) {
        return n;
    }
    // Tried second, so that whole numbers never pass through a float and lose digits. The cast
    // drops the fraction: 2.75 becomes 2.
    float f = 0;
    if (it != values_.end() && parseNumber(it->second, f)) {
        return static_cast<int>(f);
    }
    return fallback;
}

float Settings::getFloat(std::string_view key, float fallback) const {
    const auto it = values_.find(key);
    float f = 0;
    return it != values_.end() && parseNumber(it->second, f) ? f : fallback;
}

// Returns the stored text whatever type it was set as; a stored empty string is returned as it is,
// not replaced by the fallback.
std::string Settings::getString(std::string_view key, std::string_view fallback) const {
    const auto it = values_.find(key);
    return it != values_.end() ? it->second : std::string(fallback);
}

// True even when the text would not parse as the type the caller wants.
bool Settings::has(std::string_view key) const {
    return values_.contains(key);
}

bool Settings::flush() {
    Director::instance().trace().write("flush", {});
    // No file was given to open(): the settings live in memory only, and this is not announced.
    if (file_.empty()) {
        return false;
    }
    std::string text(kHeader);
    text += '\n';
    // The map is sorted by key, so equal settings give an equal file. With only volume at 0.5 it
    // holds the header, volume=0.5 and end.
    for (const auto& [k, v] : values_) {
        text += escape(k);
        text += '=';
        text += escape(v);
        text += '\n';
    }
    text += kEnd;
    text += '\n';
    std::string why;
    // The file is replaced by a rename at the very end, so after a failure the earlier one still
    // stands, and values_ keeps everything for the next flush.
    if (!writeFileAtomically(file_, text, &why)) {
        // Said once: the same failure at every later flush is no news.
        if (why != failing_) {
            notice("cannot store the settings in " + file_.string() + ": " + why);
            failing_ = why;
        }
        return false;
    }
    // After a success, the same failure counts as news again.
    failing_.clear();
    return true;
}

}  // namespace engine
