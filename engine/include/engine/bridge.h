// Static calls into the host by (class, method, signature), optionally with one string
// argument; when the lookup fails nothing happens. On the desktop the host registers a
// handler per (class, method); on Android the same call is JNI (FindClass,
// GetStaticMethodID, CallStaticVoidMethod). Every call is traced as "host METHOD [ARG]".
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class Bridge {
  public:
    using Handler = std::function<void(const std::optional<std::string>& arg)>;
    // The platform's transport (JNI on Android); the desktop leaves it unset and uses the
    // handler registry.
    using Transport =
        std::function<bool(std::string_view cls, std::string_view method,
                           std::string_view signature, const std::optional<std::string>& arg)>;

    void setTransport(Transport t) { transport_ = std::move(t); }
    void registerHandler(std::string cls, std::string method, Handler h);
    // Drops the handler of (class, method); one that was never registered is ignored.
    void unregisterHandler(std::string_view cls, std::string_view method);
    // Drops every handler and the transport: nothing the host registered is called again.
    void clear();
    std::size_t handlerCount() const { return handlers_.size(); }
    bool hasTransport() const { return static_cast<bool>(transport_); }

    // Returns whether the method was found.
    bool callStatic(std::string_view cls, std::string_view method, std::string_view signature,
                    std::optional<std::string> arg = std::nullopt);

  private:
    // Orders (class, method) keys and finds one from views, so a call names no new strings.
    struct ByName {
        using is_transparent = void;
        using Key = std::pair<std::string_view, std::string_view>;
        static Key view(const std::pair<std::string, std::string>& k) {
            return {k.first, k.second};
        }
        static Key view(const Key& k) { return k; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return view(a) < view(b);
        }
    };
    Transport transport_;
    std::map<std::pair<std::string, std::string>, Handler, ByName> handlers_;
    std::string line_;  // the trace line, reused
};

}  // namespace engine
