// The host's callbacks into the game. The host may call them from any thread: each one only
// queues its work on the main loop, which runs it at the start of the next frame, so no
// shared state is ever written from the calling thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct AndroidJNI {
    // The host has a new height for the game, in percent of the screen, as decimal text.
    static void ScaleMyView(std::string_view text);
    // Sharing the screenshot finished.
    static void saveShareCallback();
    static void isAdColonyAdAvailable();
    static void AdColonyVideoShown();

    // Reads text as a decimal int: leading blanks and one sign allowed, digits up to the
    // first non-digit, 0 when no digit comes first, clamped to int's range.
    static int parseScaleText(std::string_view text);

    // How the host shows an alert without stopping the game (title, text). Unset: the alert
    // is only logged. Set by the host before the launch; called on the main loop.
    using AlertHandler = std::function<void(const std::string& title, const std::string& text)>;
    static void setAlertHandler(AlertHandler handler);
};
