#include "audio/mp3_length.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace engine::audio {
namespace {

struct FrameHeader {
    int version = 0;  // 1: MPEG 1, 2: MPEG 2, 25: MPEG 2.5
    int layer = 0;    // 1..3
    int sampleRate = 0;
    int samples = 0;         // per frame
    std::size_t length = 0;  // 0: a free-format frame whose size is not known yet
    bool mono = false;
    // Free format: the header names no bitrate, and every frame of the stream is this many
    // bytes (plus its padding), told by where the next frame starts.
    bool freeFormat = false;
    std::size_t freeBase = 0;
};

// The most bytes a free-format frame may take (640 kbit/s of layer III at 8 kHz is 5760).
constexpr std::size_t kLongestFreeFrame = 8192;

constexpr std::array<std::array<int, 16>, 5> kBitrates{{
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},  // MPEG 1, I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},     // MPEG 1, II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},      // MPEG 1, III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},     // MPEG 2, I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},          // MPEG 2, II/III
}};

// The header at `at`; a free-format one takes its size from `freeBase` (0: not known).
std::optional<FrameHeader> readHeader(std::span<const std::uint8_t> b, std::size_t at,
                                      std::size_t freeBase = 0) {
    if (at + 4 > b.size()) {
        return std::nullopt;
    }
    const std::uint32_t h = (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
                            (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
    if ((h & 0xFFE00000u) != 0xFFE00000u) {
        return std::nullopt;
    }
    const unsigned versionBits = (h >> 19) & 3;
    const unsigned layerBits = (h >> 17) & 3;
    const unsigned bitrateIndex = (h >> 12) & 15;
    const unsigned rateIndex = (h >> 10) & 3;
    const unsigned padding = (h >> 9) & 1;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 15 || rateIndex == 3) {
        return std::nullopt;  // reserved values
    }
    FrameHeader f;
    f.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    f.layer = 4 - static_cast<int>(layerBits);
    f.mono = ((h >> 6) & 3) == 3;
    constexpr std::array<int, 3> kRates{44100, 48000, 32000};
    const int divisor = f.version == 1 ? 1 : f.version == 2 ? 2 : 4;
    f.sampleRate = kRates[rateIndex] / divisor;
    f.samples = f.layer == 1 ? 384 : (f.layer == 2 || f.version == 1) ? 1152 : 576;
    if (bitrateIndex == 0) {
        f.freeFormat = true;
        f.freeBase = freeBase;
        f.length = freeBase == 0 ? 0 : freeBase + padding * (f.layer == 1 ? 4 : 1);
        return f;
    }
    const int table = f.version == 1 ? f.layer - 1 : (f.layer == 1 ? 3 : 4);
    const long bitrate = kBitrates[table][bitrateIndex] * 1000L;
    if (f.layer == 1) {
        f.samples = 384;
        f.length = static_cast<std::size_t>((12 * bitrate / f.sampleRate + padding) * 4);
    } else if (f.layer == 2 || f.version == 1) {
        f.samples = 1152;
        f.length = static_cast<std::size_t>(144 * bitrate / f.sampleRate + padding);
    } else {
        f.samples = 576;
        f.length = static_cast<std::size_t>(72 * bitrate / f.sampleRate + padding);
    }
    return f;
}

bool sameStream(const FrameHeader& a, const FrameHeader& b) {
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate &&
           a.freeFormat == b.freeFormat;
}

std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

// Skips an ID3v2 tag at the start (and any further ones stacked behind it).
std::size_t skipId3v2(std::span<const std::uint8_t> b) {
    std::size_t at = 0;
    while (at + 10 <= b.size() && b[at] == 'I' && b[at + 1] == 'D' && b[at + 2] == '3') {
        const std::size_t size =
            (std::size_t{b[at + 6]} & 0x7F) << 21 | (std::size_t{b[at + 7]} & 0x7F) << 14 |
            (std::size_t{b[at + 8]} & 0x7F) << 7 | (std::size_t{b[at + 9]} & 0x7F);
        const bool footer = (b[at + 5] & 0x10) != 0;
        at += 10 + size + (footer ? 10 : 0);
    }
    return at;
}

// Whether a frame `f` at `at` is followed by one of the same stream where its size says (or
// ends the file).
bool followed(std::span<const std::uint8_t> b, std::size_t at, const FrameHeader& f) {
    const std::size_t next = at + f.length;
    if (next == b.size()) {
        return true;  // a single frame that ends the file
    }
    const auto g = readHeader(b, next, f.freeBase);
    return g && sameStream(f, *g);
}

// The size of the free-format frame `f` at `at` without its padding: the distance to the next
// free-format header of the same stream, believed when a third follows at the same spacing.
std::size_t freeFrameBase(std::span<const std::uint8_t> b, std::size_t at, const FrameHeader& f) {
    const std::size_t pad = f.layer == 1 ? 4 : 1;
    const std::size_t own = ((b[at + 2] >> 1) & 1) * pad;
    const std::size_t end = std::min(b.size(), at + kLongestFreeFrame);
    for (std::size_t q = at + 4 + own; q + 4 <= end; ++q) {
        const auto g = readHeader(b, q);
        if (!g || !sameStream(f, *g)) {
            continue;
        }
        const std::size_t base = q - at - own;
        const auto sized = readHeader(b, q, base);
        if (sized && followed(b, q, *sized)) {
            return base;
        }
    }
    return 0;
}

struct Found {
    std::size_t at = 0;
    FrameHeader head;
};

// A frame start is believed only when the next frame follows where the header says. A
// free-format stream's frame size is learnt from the first frames (`freeBase` when known).
std::optional<Found> findFrame(std::span<const std::uint8_t> b, std::size_t from,
                               std::size_t freeBase = 0) {
    for (std::size_t at = from; at + 4 <= b.size(); ++at) {
        auto f = readHeader(b, at, freeBase);
        if (f && f->freeFormat && f->length == 0) {
            const std::size_t base = freeFrameBase(b, at, *f);
            f = base == 0 ? std::nullopt : readHeader(b, at, base);
        }
        if (f && followed(b, at, *f)) {
            return Found{at, *f};
        }
    }
    return std::nullopt;
}

struct XingInfo {
    std::uint32_t frames = 0;
    int delay = 0;
    int padding = 0;
};

// The Xing/Info header a VBR (or LAME CBR) file carries in its first frame, if any.
std::optional<XingInfo> readXing(std::span<const std::uint8_t> b, std::size_t at,
                                 const FrameHeader& f) {
    std::size_t side;
    if (f.version == 1) {
        side = f.mono ? 17 : 32;
    } else {
        side = f.mono ? 9 : 17;
    }
    std::size_t p = at + 4 + side;
    if (f.layer != 3 || p + 8 > at + f.length || p + 8 > b.size()) {
        return std::nullopt;
    }
    const bool xing = b[p] == 'X' && b[p + 1] == 'i' && b[p + 2] == 'n' && b[p + 3] == 'g';
    const bool info = b[p] == 'I' && b[p + 1] == 'n' && b[p + 2] == 'f' && b[p + 3] == 'o';
    if (!xing && !info) {
        return std::nullopt;
    }
    const std::uint32_t flags = be32(b, p + 4);
    p += 8;
    if ((flags & 1) == 0 || p + 4 > b.size()) {
        return std::nullopt;  // no frame count: count the frames instead
    }
    XingInfo x;
    x.frames = be32(b, p);
    p += 4;
    if (flags & 2) {
        p += 4;  // byte count
    }
    if (flags & 4) {
        p += 100;  // seek table
    }
    if (flags & 8) {
        p += 4;  // quality
    }
    // The LAME tag: 9 bytes of encoder name, then 12 more, then 12 bits of delay and 12 of
    // padding. ffmpeg writes the same tag under its own name ("Lavc...", "Lavf...").
    const auto named = [&b, p](const char* name) {
        return b[p] == name[0] && b[p + 1] == name[1] && b[p + 2] == name[2] && b[p + 3] == name[3];
    };
    if (p + 24 <= b.size() && (named("LAME") || named("Lavc") || named("Lavf"))) {
        const std::size_t q = p + 21;
        x.delay = (b[q] << 4) | (b[q + 1] >> 4);
        x.padding = ((b[q + 1] & 0x0F) << 8) | b[q + 2];
    }
    return x;
}

// The frames that follow `from` in one stream, to the end of the bytes: how many and the
// seconds they hold. Anything else met on the way (a trailing tag, junk) is skipped.
struct Counted {
    std::uint64_t frames = 0;
    double seconds = 0;
};

Counted countFrames(std::span<const std::uint8_t> bytes, std::size_t from,
                    const FrameHeader& head) {
    Counted c;
    std::size_t at = from;
    while (at < bytes.size()) {
        const auto f = readHeader(bytes, at, head.freeBase);
        if (f && sameStream(*f, head) && f->length > 0 && at + f->length <= bytes.size()) {
            ++c.frames;
            c.seconds += static_cast<double>(f->samples) / f->sampleRate;
            at += f->length;
            continue;
        }
        const auto next = findFrame(bytes, at + 1, head.freeBase);
        if (!next) {
            break;
        }
        at = next->at;
    }
    return c;
}

}  // namespace

std::optional<Mp3Length> mp3Length(std::span<const std::uint8_t> bytes, std::string& reason) {
    const std::size_t start = skipId3v2(bytes);
    if (start >= bytes.size()) {
        reason = "no MPEG audio frames";
        return std::nullopt;
    }
    const auto found = findFrame(bytes, start);
    if (!found) {
        reason = "no MPEG audio frames";
        return std::nullopt;
    }
    const std::size_t first = found->at;
    const FrameHeader& head = found->head;
    const auto x = readXing(bytes, first, head);
    if (!x) {
        const double seconds = countFrames(bytes, first, head).seconds;
        return Mp3Length{seconds, seconds, false};
    }
    // Decoders drop the encoder's delay and padding (and the 529-sample decoder delay LAME
    // counts in); what is left is the sound the file holds.
    const double samples = static_cast<double>(x->frames) * head.samples;
    const double trimmed = samples - x->delay - x->padding;
    Mp3Length len;
    len.claimed = (trimmed > 0 ? trimmed : samples) / head.sampleRate;
    len.seconds = len.claimed;
    // The header is written before the file is, so a file cut short still claims its whole
    // length. The frames behind the header are what plays: one missing frame is a last frame
    // cut in half (or an encoder counting its header frame), more is a file cut short.
    const Counted real = countFrames(bytes, first + head.length, head);
    if (real.frames + 1 < x->frames) {
        len.cutShort = true;
        const double kept = real.seconds - static_cast<double>(x->delay) / head.sampleRate;
        len.seconds = kept > 0 ? kept : real.seconds;
    }
    return len;
}

}  // namespace engine::audio
