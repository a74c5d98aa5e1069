#include "AndroidJNI.h"

#include <climits>
#include <cstdint>
#include <utility>

#include "GameState.h"
#include "Screen.h"

namespace {

// Read and written on the main loop only: the host sets it before the launch.
AndroidJNI::AlertHandler& alertHandler() {
    static AndroidJNI::AlertHandler handler;
    return handler;
}

// Both AdColony callbacks tell the player with an alert whose title and text are the same,
// then store the answer for the host (the game itself never reads it).
void adColonyAnswer(const char* message, bool available) {
    Services::director().post([message, available] {
        engine::logf("alert %s", message);
        if (alertHandler()) {
            alertHandler()(message, message);
        }
        auto& settings = Services::settings();
        settings.setBool("isAdColonyAdAvailable", available);
        settings.flush();
    });
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

int AndroidJNI::parseScaleText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate as a magnitude that stops growing once it is past int's range.
    constexpr std::int64_t kLimit = static_cast<std::int64_t>(INT_MAX) + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > kLimit) {
            magnitude = kLimit;
        }
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

void AndroidJNI::ScaleMyView(std::string_view text) {
    const int n = parseScaleText(text);
    Services::director().post([n] {
        // n + 1 in a wider type, so the largest report does not overflow.
        ScalePixels = static_cast<float>(static_cast<std::int64_t>(n) + 1);
        IsScaleWithAnimation = true;
    });
}

void AndroidJNI::saveShareCallback() {
    // Sharing finished: the game has nothing left to do.
}

void AndroidJNI::isAdColonyAdAvailable() {
    adColonyAnswer("AdColony ad Available", true);
}

void AndroidJNI::AdColonyVideoShown() {
    adColonyAnswer("AdColony Video Compelte", false);
}

void AndroidJNI::setAlertHandler(AlertHandler handler) {
    alertHandler() = std::move(handler);
}
