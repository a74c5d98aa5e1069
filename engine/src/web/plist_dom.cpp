// Property lists in the browser build, read by the browser's own XML parser (DOMParser).
#include <cstdlib>

#include "particles/plist_dict.h"

extern "C" {
// A malloc'd text: "\1reason" when the text is no property list, else for each key of the
// dict "key\37element\37text\36".
char* pw_plist_read(const char* xml, int size);
}

namespace engine::plist {

bool readDict(std::string_view xml, std::vector<Entry>& out, std::string& error) {
    char* answer = pw_plist_read(xml.data(), static_cast<int>(xml.size()));
    if (!answer) {
        error = "not a property list: the browser cannot read it";
        return false;
    }
    const std::string text = answer;
    std::free(answer);
    if (!text.empty() && text.front() == '\1') {
        error = "not a property list: " + text.substr(1);
        return false;
    }
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\36', at);
        const std::string row = text.substr(at, end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        const std::size_t a = row.find('\37');
        const std::size_t b = a == std::string::npos ? a : row.find('\37', a + 1);
        if (b == std::string::npos) {
            continue;
        }
        out.push_back({row.substr(0, a), row.substr(a + 1, b - a - 1), row.substr(b + 1)});
    }
    return true;
}

}  // namespace engine::plist
