// The top-level dict of an XML property list, read by a real XML parser: pugixml natively,
// the browser's own DOMParser in the web build.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::plist {

struct Entry {
    std::string key;      // the <key>'s text, as written
    std::string element;  // the name of the element after it ("" when none, "key" when a key)
    std::string text;     // that element's text
};

// The keys of <plist><dict> (or a bare <dict>) in order, each with the element after it.
// False, with `error` set, when the text is not a property list.
bool readDict(std::string_view xml, std::vector<Entry>& out, std::string& error);

}  // namespace engine::plist
