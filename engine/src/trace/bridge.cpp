/*
 * Passes calls named by class and method to the host, through one transport when set and otherwise
 * through registered handlers. A call is traced first, so it shows in the trace even if nothing
 * answers it.
 */
#include "engine/bridge.h"

#include "engine/director.h"

namespace engine {

// Registering the same pair again replaces its handler.
void Bridge::registerHandler(std::string cls, std::string method, Handler h) {
    handlers_[{std::move(cls), std::move(method)}] = std::move(h);
}

void Bridge::unregisterHandler(std::string_view cls, std::string_view method) {
    const auto it = handlers_.find(ByName::Key(cls, method));
    if (it != handlers_.end()) {
        handlers_.erase(it);
    }
}

void Bridge::clear() {
    handlers_.clear();
    transport_ = nullptr;
}

bool Bridge::callStatic(std::string_view cls, std::string_view method, std::string_view signature,
                        std::optional<std::string> arg) {
    Trace& trace = Director::instance().trace();
    if (trace.enabled()) {
        line_.assign(method);
        if (arg) {
            line_ += ' ';
            line_ += *arg;
        }
        trace.write("host", line_);
    }
    // A transport takes every call and its answer is final; the handlers are not tried after it.
    if (transport_) {
        return transport_(cls, method, signature, arg);
    }
    const auto it = handlers_.find(ByName::Key(cls, method));
    // An empty handler counts as none.
    if (it == handlers_.end() || !it->second) {
        return false;
    }
    // A copy, so a handler that registers handlers again does not pull itself out from under us.
    const Handler h = it->second;
    h(arg);
    return true;
}

}  // namespace engine
