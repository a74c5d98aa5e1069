// Reading a decimal number exactly as std::from_chars does (no sign '+', no spaces, no hex),
// also where the C++ library has no floating-point from_chars yet (the browser build's).
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

// True when all of `s` is one number; `out` is then its value.
template <class T>
bool readDecimal(std::string_view s, T& out) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 200000
    if (s.empty() || s.front() == '+' || s.front() == ' ' ||
        static_cast<unsigned char>(s.front()) < 0x20) {
        return false;
    }
    const std::string_view digits = s.front() == '-' ? s.substr(1) : s;
    if (digits.empty() || digits.front() == '+' || digits.front() == '-' || digits.front() == ' ' ||
        (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))) {
        return false;
    }
    const std::string text{s};
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (errno == ERANGE || end != text.c_str() + text.size()) {
        return false;
    }
    out = static_cast<T>(v);
    return true;
#else
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size();
#endif
}

// The shortest text that reads back to the same float, as std::to_chars(float) writes it:
// plain or with an exponent, whichever is shorter (plain on a tie).
inline std::string shortestFloat(float v) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 200000
    if (std::isnan(v)) {
        return std::signbit(v) ? "-nan" : "nan";
    }
    if (std::isinf(v)) {
        return v < 0 ? "-inf" : "inf";
    }
    if (v == 0) {
        return std::signbit(v) ? "-0" : "0";
    }
    // The fewest significant digits that read back to the same float.
    char buf[64];
    int precision = 0;
    for (; precision < 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) {
            break;
        }
    }
    const std::string text = buf;
    const bool negative = text.front() == '-';
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (text[i] != '.') {
            digits += text[i];
        }
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    const int exponent = std::atoi(text.c_str() + e + 1);
    const int n = static_cast<int>(digits.size());
    std::string plain;
    if (exponent >= n - 1) {
        // A whole number is written plain with all its digits, as its exact value.
        char whole[64];
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(v)));
        plain = whole;
    } else if (exponent >= 0) {
        plain = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        plain = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    std::string scientific = digits.substr(0, 1);
    if (n > 1) {
        scientific += "." + digits.substr(1);
    }
    scientific += exp;
    const std::string& chosen = scientific.size() < plain.size() ? scientific : plain;
    return negative ? "-" + chosen : chosen;
#else
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
#endif
}

}  // namespace engine
