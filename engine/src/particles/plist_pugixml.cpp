/*
 * Parses the text with pugixml and appends one entry for each key of the top-level dict to the
 * caller's list, which stays untouched when parsing fails or no dict is found.
 */
#include <pugixml.hpp>

#include "particles/plist_dict.h"

namespace engine::plist {

bool readDict(std::string_view xml, std::vector<Entry>& out, std::string& error) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        error = std::string{"not a property list: "} + parsed.description() + " at byte " +
                std::to_string(parsed.offset);
        return false;
    }
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) {
        dict = doc.child("dict");
    }
    if (!dict) {
        error = "not a property list: no <plist><dict>";
        return false;
    }
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        pugi::xml_node value = key.next_sibling();
        // Loose text between a key and its value is a node too, so step on to the next element; a
        // last key without one gets empty strings.
        while (value && value.type() != pugi::node_element) {
            value = value.next_sibling();
        }
        out.push_back(
            {key.text().get(), value ? value.name() : "", value ? value.text().get() : ""});
    }
    return true;
}

}  // namespace engine::plist
