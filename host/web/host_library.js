// What the game's web host asks of its page (page.js answers): events for the page and its
// tests, the notice overlay, sharing a picture and the page address's options.
mergeInto(LibraryManager.library, {
  pw_page_event: function (kind, detail) {
    Module['plumwickPage'].event(UTF8ToString(kind), UTF8ToString(detail));
  },
  pw_page_frame: function (milliseconds) {
    Module['plumwickPage'].frame(milliseconds);
  },
  pw_page_notice: function (text) {
    Module['plumwickPage'].notice(UTF8ToString(text));
  },
  pw_page_share: function (name, bytes, size) {
    Module['plumwickPage'].share(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
  },
  pw_page_flag: function (name) {
    return Module['plumwickPage'].flag(UTF8ToString(name)) ? 1 : 0;
  },
  pw_page_layout: function (out) {
    var box = Module['canvas'].getBoundingClientRect();
    HEAPF64[out >> 3] = box.left;
    HEAPF64[(out >> 3) + 1] = box.top;
    HEAPF64[(out >> 3) + 2] = window.innerWidth;
    HEAPF64[(out >> 3) + 3] = window.innerHeight;
  },
  pw_page_number: function (name) {
    return Module['plumwickPage'].number(UTF8ToString(name));
  },
});
