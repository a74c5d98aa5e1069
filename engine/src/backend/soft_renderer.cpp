// The software path: the draw list drawn straight onto 32-bit ARGB pixels by our own loops.
// SDL's software renderer turns every squeezed sprite into a generic scaled blend (several
// nanoseconds a pixel), every turned one into a rotated copy made anew, and every particle
// into a call of its own; here each quad is one pass over the pixels it covers, sampling its
// picture through the inverse of its transform (nearest texel at the pixel's centre), which
// costs about what a 1:1 blit does whatever the scale, turn or mirror. The unchanged bottom
// of the list (backgrounds, furniture) is kept drawn in a surface of its own and copied in
// whole while nothing in it changes.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "backend/decode.h"
#include "backend/sdl_texture.h"
#include "backend/soft_renderer.h"
#include "engine/trace.h"

namespace engine::backend {

namespace {

using Pixel = std::uint32_t;  // 0xAARRGGBB

// round(x / 255) for x in [0, 65535], in each 16-bit lane of a packed pair.
constexpr Pixel div255Lanes(Pixel x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}
constexpr Pixel div255(Pixel x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

enum class Mode { Copy, Blend, Add };

// A colour and opacity laid over a picture's own (255 everywhere: none).
struct Tint {
    Pixel r = 255, g = 255, b = 255, a = 255;
    bool plain() const { return (r & g & b & a) == 255; }
};

inline Pixel tinted(Pixel s, const Tint& t) {
    const Pixel a = div255((s >> 24) * t.a);
    const Pixel r = div255(((s >> 16) & 0xFF) * t.r);
    const Pixel g = div255(((s >> 8) & 0xFF) * t.g);
    const Pixel b = div255((s & 0xFF) * t.b);
    return a << 24 | r << 16 | g << 8 | b;
}

// Straight alpha over straight alpha, as SDL blends: rgb = src * a + dst * (1 - a) and
// alpha = a + dst alpha * (1 - a). Additive: rgb = dst + src * a (saturated), alpha kept.
template <Mode M>
inline void put(Pixel& d, Pixel s) {
    if constexpr (M == Mode::Copy) {
        d = s;
    } else if constexpr (M == Mode::Blend) {
        const Pixel sa = s >> 24;
        if (sa == 0) {
            return;
        }
        if (sa == 255) {
            d = s;
            return;
        }
        const Pixel ia = 255 - sa;
        const Pixel rb = div255Lanes((s & 0x00FF00FFu) * sa + (d & 0x00FF00FFu) * ia);
        // The alpha lane blends a source alpha of 255 weighted by sa: sa + da * (1 - sa).
        const Pixel ag = div255Lanes((((s >> 8) & 0x000000FFu) | 0x00FF0000u) * sa +
                                     ((d >> 8) & 0x00FF00FFu) * ia);
        d = ag << 8 | rb;
    } else {
        const Pixel sa = s >> 24;
        if (sa == 0) {
            return;
        }
        Pixel rb = div255Lanes((s & 0x00FF00FFu) * sa) + (d & 0x00FF00FFu);
        Pixel g = div255(((s >> 8) & 0xFF) * sa) + ((d >> 8) & 0xFF);
        // A lane that passed 255 has its bit 8 set: fill the lane with ones.
        const Pixel over = rb & 0x01000100u;
        rb = (rb | (over - (over >> 8))) & 0x00FF00FFu;
        g = g > 255 ? 255 : g;
        d = (d & 0xFF000000u) | rb | g << 8;
    }
}

// A picture's pixels as the loops read them.
struct Source {
    const Pixel* pixels = nullptr;  // null: a plain colour
    int pitch = 0;                  // in pixels
    int width = 1, height = 1;
    const std::pair<int, int>* rows = nullptr;  // each row's shown columns [first, end)
    // Where anything shows, a word of blocks of 1 << blockShift texels a row (null: unknown).
    const std::uint64_t* blocks = nullptr;
    int blockShift = 2;
    // The same pixels premultiplied by their alpha, laid out alike (null: premultiplied as
    // they are mixed).
    const Pixel* premultiplied = nullptr;
};

#if defined(__SSE2__)
// Four pixels at a time, two in each register as 16-bit lanes (blue, green, red, alpha): the
// same sums as put() and tinted() one pixel at a time, so the results are the same to the bit.
inline __m128i div255Wide(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

inline __m128i tintLanes(const Tint& t) {
    const auto b = static_cast<short>(t.b), g = static_cast<short>(t.g);
    const auto r = static_cast<short>(t.r), a = static_cast<short>(t.a);
    return _mm_setr_epi16(b, g, r, a, b, g, r, a);
}

// Two pixels of source over two of destination, in lanes.
template <Mode M>
inline __m128i putWide(__m128i s, __m128i d) {
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)),
                                              _MM_SHUFFLE(3, 3, 3, 3));
    if constexpr (M == Mode::Blend) {
        // The alpha lane blends a source alpha of 255 weighted by alpha, as put() does.
        const __m128i src = _mm_or_si128(s, _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255));
        const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
        return div255Wide(_mm_add_epi16(_mm_mullo_epi16(src, alpha), _mm_mullo_epi16(d, inv)));
    } else {
        // Additive: the source weighted by its alpha, its alpha lane left out (kept from the
        // destination when the caller adds with saturation).
        const __m128i colour = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
        return _mm_and_si128(div255Wide(_mm_mullo_epi16(s, alpha)), colour);
    }
}

template <Mode M, bool Tinted>
inline void put4(Pixel* d, const Pixel* s, __m128i tint) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    __m128i sLo = _mm_unpacklo_epi8(src, zero), sHi = _mm_unpackhi_epi8(src, zero);
    if constexpr (Tinted) {
        sLo = div255Wide(_mm_mullo_epi16(sLo, tint));
        sHi = div255Wide(_mm_mullo_epi16(sHi, tint));
    }
    __m128i out;
    if constexpr (M == Mode::Blend) {
        const __m128i lo = putWide<M>(sLo, _mm_unpacklo_epi8(dst, zero));
        const __m128i hi = putWide<M>(sHi, _mm_unpackhi_epi8(dst, zero));
        out = _mm_packus_epi16(lo, hi);
    } else {
        out = _mm_adds_epu8(_mm_packus_epi16(putWide<M>(sLo, zero), putWide<M>(sHi, zero)), dst);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
}
#endif

// n texels laid over n pixels side by side. Runs of four clear texels cost nothing, four solid
// ones are copied when nothing tints them, and the rest are mixed four at a time.
template <Mode M, bool Tinted>
void putRow(Pixel* d, const Pixel* s, int n, const Tint& tint) {
    if constexpr (M == Mode::Copy && !Tinted) {
        std::memcpy(d, s, static_cast<std::size_t>(n) * sizeof(Pixel));
        return;
    }
    int i = 0;
    if constexpr (M != Mode::Copy) {
#if defined(__SSE2__)
        const __m128i lanes = tintLanes(tint);
#endif
        for (; i + 4 <= n; i += 4) {
            const Pixel any = s[i] | s[i + 1] | s[i + 2] | s[i + 3];
            if ((any >> 24) == 0) {
                continue;
            }
            if constexpr (M == Mode::Blend && !Tinted) {
                const Pixel all = s[i] & s[i + 1] & s[i + 2] & s[i + 3];
                if ((all >> 24) == 255) {
                    std::memcpy(d + i, s + i, 4 * sizeof(Pixel));
                    continue;
                }
            }
#if defined(__SSE2__)
            put4<M, Tinted>(d + i, s + i, lanes);
#else
            for (int k = i; k < i + 4; ++k) {
                put<M>(d[k], Tinted ? tinted(s[k], tint) : s[k]);
            }
#endif
        }
    }
    for (; i < n; ++i) {
        put<M>(d[i], Tinted ? tinted(s[i], tint) : s[i]);
    }
}

// Texels that do not lie side by side are fetched a few at a time and laid over the row
// together.
constexpr int kChunk = 16;

// A turned picture is drawn smooth: each pixel takes the picture between the four texels
// around its centre, weighted by how near each is and by its alpha (mixed premultiplied, so
// clear texels add no dark fringe), so outlines and edges are smooth instead of
// stair-stepped. Inside a flat area, or in the clear around a picture, there is nothing to mix
// and the one texel is laid as it is.
//
// The mix, in integers that never pass 65535 so that the four-pixel loop and the one-pixel one
// agree to the bit: each texel premultiplied (colour * alpha / 255, rounded), the two of each
// row weighted by the column fraction f (0..255) as (left * (256 - f) + right * f + 128) >> 8,
// then the two rows by the row fraction the same way, the tint applied to premultiplied colour,
// and the result laid over the pixel: out = c + dst * (255 - alpha) / 255, rounded.

// The tint on premultiplied colour: each colour scaled by its own tint and the opacity (blue,
// green, red, alpha).
struct SmoothTint {
    Pixel lane[4] = {255, 255, 255, 255};
    explicit SmoothTint(const Tint& t)
        : lane{div255(t.b * t.a), div255(t.g * t.a), div255(t.r * t.a), t.a} {}
};

// Where a pixel samples, biased by half a texel: the top left of the four texels around it
// and the fractions towards the others.
struct Around {
    std::int64_t x, y;
    Pixel fx, fy;
};
inline Around around(std::int64_t u, std::int64_t v) {
    return {u >> 16, v >> 16, static_cast<Pixel>((u >> 8) & 0xFF),
            static_cast<Pixel>((v >> 8) & 0xFF)};
}

// The four texels at a (top left, top right, bottom left, bottom right), those beyond the
// picture clear.
inline void texelsAround(const Source& src, const Around& a, Pixel (&texel)[4]) {
    if (a.x >= 0 && a.y >= 0 && a.x + 1 < src.width && a.y + 1 < src.height) {
        const Pixel* p = src.pixels + a.y * src.pitch + a.x;
        texel[0] = p[0];
        texel[1] = p[1];
        texel[2] = p[src.pitch];
        texel[3] = p[src.pitch + 1];
        return;
    }
    for (int k = 0; k < 4; ++k) {
        const std::int64_t x = a.x + (k & 1);
        const std::int64_t y = a.y + (k >> 1);
        const bool inside = x >= 0 && y >= 0 && x < src.width && y < src.height;
        texel[k] = inside ? src.pixels[y * src.pitch + x] : 0;
    }
}

// One pixel of a turned picture, by the sums above.
template <bool Tinted>
inline void smoothPixel(Pixel& out, const Source& src, std::int64_t u, std::int64_t v,
                        const Tint& tint, const SmoothTint& pm) {
    const Around a = around(u, v);
    Pixel texel[4];
    texelsAround(src, a, texel);
    if (texel[0] == texel[1] && texel[0] == texel[2] && texel[0] == texel[3]) {
        put<Mode::Blend>(out, Tinted ? tinted(texel[0], tint) : texel[0]);
        return;
    }
    Pixel p[4][4];  // texel, channel (blue, green, red, alpha)
    for (int j = 0; j < 4; ++j) {
        const Pixel alpha = texel[j] >> 24;
        for (int k = 0; k < 3; ++k) {
            p[j][k] = div255(((texel[j] >> (8 * k)) & 0xFF) * alpha);
        }
        p[j][3] = alpha;
    }
    Pixel c[4];
    for (int k = 0; k < 4; ++k) {
        const Pixel top = (p[0][k] * (256 - a.fx) + p[1][k] * a.fx + 128) >> 8;
        const Pixel bottom = (p[2][k] * (256 - a.fx) + p[3][k] * a.fx + 128) >> 8;
        c[k] = (top * (256 - a.fy) + bottom * a.fy + 128) >> 8;
        if constexpr (Tinted) {
            c[k] = div255(c[k] * pm.lane[k]);
        }
    }
    if (c[3] == 0) {
        return;
    }
    Pixel result = 0;
    for (int k = 0; k < 4; ++k) {
        const Pixel under = (out >> (8 * k)) & 0xFF;
        result |= div255(c[k] * 255 + under * (255 - c[3])) << (8 * k);
    }
    out = result;
}

// Whether every texel in columns [x0, x1] of rows [y0, y1], all inside the picture, is clear.
inline bool clearIn(const Source& src, int x0, int x1, int y0, int y1) {
    const int shift = src.blockShift;
    const int bx0 = x0 >> shift;
    const std::uint64_t columns = (~std::uint64_t{0} >> (63 - ((x1 >> shift) - bx0))) << bx0;
    for (int by = y0 >> shift; by <= y1 >> shift; ++by) {
        if (src.blocks[by] & columns) {
            return false;
        }
    }
    return true;
}

// Whether every texel that pixels sampling between biased positions (ua, va) and (ub, vb) mix
// is clear, by the picture's map of blocks where anything shows.
inline bool clearBetween(const Source& src, std::int64_t ua, std::int64_t va, std::int64_t ub,
                         std::int64_t vb) {
    if (!src.blocks) {
        return false;
    }
    const std::int64_t x0 = std::max<std::int64_t>(std::min(ua, ub) >> 16, 0);
    const std::int64_t x1 = std::min<std::int64_t>((std::max(ua, ub) >> 16) + 1, src.width - 1);
    const std::int64_t y0 = std::max<std::int64_t>(std::min(va, vb) >> 16, 0);
    const std::int64_t y1 = std::min<std::int64_t>((std::max(va, vb) >> 16) + 1, src.height - 1);
    if (x0 > x1 || y0 > y1) {
        return true;  // wholly beyond the picture
    }
    return clearIn(src, static_cast<int>(x0), static_cast<int>(x1), static_cast<int>(y0),
                   static_cast<int>(y1));
}

#if defined(__SSE2__)
// Four pixels at a time, each 32-bit lane one pixel, its colours in two planes of 16-bit lanes:
// (blue, red) and (green, alpha).
[[gnu::always_inline]] inline __m128i div255Fast(
    __m128i x) {  // round(x / 255) for x up to 65152, as div255()
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}
[[gnu::always_inline]] inline __m128i bluesReds(__m128i x) {
    return _mm_and_si128(x, _mm_set1_epi32(0x00FF00FF));
}
[[gnu::always_inline]] inline __m128i greensAlphas(__m128i x) {
    return _mm_and_si128(_mm_srli_epi32(x, 8), _mm_set1_epi32(0x00FF00FF));
}
// The alpha of a (green, alpha) plane in both halves of each lane.
[[gnu::always_inline]] inline __m128i alphas(__m128i ga) {
    const __m128i a = _mm_srli_epi32(ga, 16);
    return _mm_or_si128(a, _mm_slli_epi32(a, 16));
}
[[gnu::always_inline]] inline __m128i joined(__m128i rb, __m128i ga) {
    return _mm_or_si128(rb, _mm_slli_epi32(ga, 8));
}
// (l * (256 - f) + r * f + 128) >> 8, as l * 256 + (r - l) * f: every sum lies in 0..65535, so
// the 16-bit lanes wrapping on the way changes nothing.
[[gnu::always_inline]] inline __m128i lerp(__m128i l, __m128i r, __m128i f) {
    const __m128i step = _mm_mullo_epi16(_mm_sub_epi16(r, l), f);
    return _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_slli_epi16(l, 8), step), _mm_set1_epi16(128)), 8);
}

// What stays the same along a row.
struct SmoothLanes {
    __m128i pitch;             // (pitch, 1) in each lane, for y * pitch + x
    __m128i tintRb, tintGa;    // the tint on premultiplied colour
    __m128i plainRb, plainGa;  // the tint on straight colour, for flat texels
    SmoothLanes(const Source& src, const Tint& t, const SmoothTint& pm)
        : pitch(_mm_set1_epi32(static_cast<int>(0x10000u | static_cast<Pixel>(src.pitch)))),
          tintRb(_mm_set1_epi32(static_cast<int>(pm.lane[0] | pm.lane[2] << 16))),
          tintGa(_mm_set1_epi32(static_cast<int>(pm.lane[1] | pm.lane[3] << 16))),
          plainRb(_mm_set1_epi32(static_cast<int>(t.b | t.r << 16))),
          plainGa(_mm_set1_epi32(static_cast<int>(t.g | t.a << 16))) {}
};

// The four texels around each of four pixels (texel offsets `at`), as four registers: top
// lefts, top rights, bottom lefts, bottom rights.
[[gnu::always_inline]] inline void around4(const Pixel* p, const std::int32_t (&at)[4], int pitch,
                                           __m128i (&t)[4]) {
    const auto pair = [&](int i, int row) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + at[i] + row));
    };
    for (int row = 0; row < 2; ++row) {
        const int down = row * pitch;
        const __m128i first = _mm_unpacklo_epi32(pair(0, down), pair(1, down));
        const __m128i second = _mm_unpacklo_epi32(pair(2, down), pair(3, down));
        t[2 * row] = _mm_unpacklo_epi64(first, second);
        t[2 * row + 1] = _mm_unpackhi_epi64(first, second);
    }
}

[[gnu::always_inline]] inline __m128i sameFour(const __m128i (&t)[4]) {
    return _mm_and_si128(_mm_cmpeq_epi32(t[0], t[1]),
                         _mm_and_si128(_mm_cmpeq_epi32(t[0], t[2]), _mm_cmpeq_epi32(t[0], t[3])));
}

// Four pixels side by side whose texels all lie inside the picture, sampling at the biased
// positions (uu, vv) (16.16 in 32-bit lanes).
// (Always inlined, so that it is built in the instructions of the loop that calls it.)
template <bool Tinted>
[[gnu::always_inline]] inline void smooth4(Pixel* d, const Source& src, __m128i uu, __m128i vv,
                                           const SmoothLanes& k) {
    const __m128i x = _mm_srai_epi32(uu, 16), y = _mm_srai_epi32(vv, 16);
    alignas(16) std::int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at),
                    _mm_madd_epi16(_mm_or_si128(_mm_slli_epi32(x, 16),
                                                _mm_and_si128(y, _mm_set1_epi32(0xFFFF))),
                                   k.pitch));
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128i fx = _mm_and_si128(_mm_srli_epi32(uu, 8), byte);
    const __m128i fy = _mm_and_si128(_mm_srli_epi32(vv, 8), byte);
    const __m128i wx = _mm_or_si128(fx, _mm_slli_epi32(fx, 16));
    const __m128i wy = _mm_or_si128(fy, _mm_slli_epi32(fy, 16));

    __m128i t[4];
    around4(src.premultiplied ? src.premultiplied : src.pixels, at, src.pitch, t);
    __m128i flat = sameFour(t);
    __m128i straight = t[0];  // the top left texels, straight alpha
    if (src.premultiplied) {
        // Texels equal premultiplied are equal straight when they are solid (premultiplied
        // as they are) or clear (laid as nothing either way); translucent ones are looked at
        // again.
        const __m128i alpha = _mm_srli_epi32(t[0], 24);
        const __m128i translucent =
            _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi32(alpha, _mm_setzero_si128()),
                                          _mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))),
                             flat);
        if (_mm_movemask_epi8(translucent) != 0) {
            __m128i plain[4];
            around4(src.pixels, at, src.pitch, plain);
            flat = _mm_and_si128(flat, sameFour(plain));
            straight = plain[0];
        }
    }
    const int flatLanes = _mm_movemask_epi8(flat);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    const __m128i dRb = bluesReds(dst), dGa = greensAlphas(dst);
    __m128i out = dst;
    if (flatLanes != 0xFFFF) {
        __m128i rb[4], ga[4];
        for (int i = 0; i < 4; ++i) {
            if (src.premultiplied) {
                rb[i] = bluesReds(t[i]);
                ga[i] = greensAlphas(t[i]);
            } else {
                const __m128i g = greensAlphas(t[i]);
                const __m128i a = alphas(g);
                rb[i] = div255Fast(_mm_mullo_epi16(bluesReds(t[i]), a));
                ga[i] = div255Fast(_mm_mullo_epi16(_mm_or_si128(g, _mm_set1_epi32(0x00FF0000)), a));
            }
        }
        __m128i cRb = lerp(lerp(rb[0], rb[1], wx), lerp(rb[2], rb[3], wx), wy);
        __m128i cGa = lerp(lerp(ga[0], ga[1], wx), lerp(ga[2], ga[3], wx), wy);
        if constexpr (Tinted) {
            cRb = div255Fast(_mm_mullo_epi16(cRb, k.tintRb));
            cGa = div255Fast(_mm_mullo_epi16(cGa, k.tintGa));
        }
        // c * 255 + dst * (255 - alpha), over 255, is c + dst * (255 - alpha) / 255 to the bit.
        const __m128i keep = _mm_sub_epi16(full, alphas(cGa));
        out = joined(_mm_add_epi16(cRb, div255Fast(_mm_mullo_epi16(dRb, keep))),
                     _mm_add_epi16(cGa, div255Fast(_mm_mullo_epi16(dGa, keep))));
    }
    if (flatLanes != 0) {
        // Four equal texels: the one texel laid as it is, straight alpha over straight alpha.
        __m128i sRb = bluesReds(straight), sGa = greensAlphas(straight);
        if constexpr (Tinted) {
            sRb = div255Fast(_mm_mullo_epi16(sRb, k.plainRb));
            sGa = div255Fast(_mm_mullo_epi16(sGa, k.plainGa));
        }
        const __m128i sa = alphas(sGa), si = _mm_sub_epi16(full, sa);
        const __m128i fRb =
            div255Fast(_mm_add_epi16(_mm_mullo_epi16(sRb, sa), _mm_mullo_epi16(dRb, si)));
        // Its alpha lane blends an alpha of 255 weighted by the texel's.
        const __m128i fGa = div255Fast(
            _mm_add_epi16(_mm_mullo_epi16(_mm_or_si128(sGa, _mm_set1_epi32(0x00FF0000)), sa),
                          _mm_mullo_epi16(dGa, si)));
        const __m128i laid = joined(fRb, fGa);
        out = flatLanes == 0xFFFF
                  ? laid
                  : _mm_or_si128(_mm_and_si128(flat, laid), _mm_andnot_si128(flat, out));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
}
#endif

// Built a second time for processors with AVX2, picked when the program starts: the same
// instructions in their three-operand form spare most of the register copies SSE2 needs.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define WITH_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#else
#define WITH_AVX2_CLONE
#endif

#if defined(__SSE2__)
// The pixels of a turned picture's row from the first, four at a time, while their texels
// all lie inside the picture; returns how many it drew (the rest are left to smoothPixel).
// `u` and `v` are biased by half a texel.
template <bool Tinted>
WITH_AVX2_CLONE int smoothInside(Pixel* d, int n, const Source& src, std::int64_t u, std::int64_t v,
                                 std::int64_t du, std::int64_t dv, const Tint& tint,
                                 const SmoothTint& pm) {
    // Every pixel's texels inside the picture, and every place and offset small enough for
    // 32-bit lanes and 16-bit products.
    const std::int64_t last = n - 1;
    const auto within = [](std::int64_t a, std::int64_t b, int size) {
        return std::min(a, b) >= 0 && (std::max(a, b) >> 16) + 1 < size;
    };
    constexpr std::int64_t kStep = std::int64_t{1} << 28;
    if (n < 4 || !src.blocks || !within(u, u + du * last, src.width) ||
        !within(v, v + dv * last, src.height) || src.pitch >= 0x8000 || src.width >= 0x8000 ||
        src.height >= 0x8000 || std::abs(du) >= kStep || std::abs(dv) >= kStep) {
        return 0;
    }
    const SmoothLanes lanes(src, tint, pm);
    const auto lane = [](std::int64_t a, std::int64_t step) {
        return _mm_setr_epi32(static_cast<int>(a), static_cast<int>(a + step),
                              static_cast<int>(a + 2 * step), static_cast<int>(a + 3 * step));
    };
    __m128i uu = lane(u, du), vv = lane(v, dv);
    const __m128i du4 = _mm_set1_epi32(static_cast<int>(4 * du));
    const __m128i dv4 = _mm_set1_epi32(static_cast<int>(4 * dv));
    // The four pixels' texels lie in the box between the first one's and the last's: its
    // corners' offsets from the first pixel's place.
    const std::int64_t left = std::min<std::int64_t>(0, 3 * du),
                       right = std::max<std::int64_t>(0, 3 * du);
    const std::int64_t top = std::min<std::int64_t>(0, 3 * dv),
                       bottom = std::max<std::int64_t>(0, 3 * dv);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        // The whole row lies inside the picture, so the box needs no bounds of its own.
        const auto x0 = static_cast<int>((u + left) >> 16);
        const auto x1 = static_cast<int>(((u + right) >> 16) + 1);
        const auto y0 = static_cast<int>((v + top) >> 16);
        const auto y1 = static_cast<int>(((v + bottom) >> 16) + 1);
        if (!clearIn(src, x0, x1, y0, y1)) {
            smooth4<Tinted>(d + i, src, uu, vv, lanes);
        }
        u += 4 * du;
        v += 4 * dv;
        uu = _mm_add_epi32(uu, du4);
        vv = _mm_add_epi32(vv, dv4);
    }
    return i;
}
#endif

// A turned picture's row, drawn smooth four pixels at a time where their texels all lie in the
// picture, passing over any four whose texels are all clear.
template <bool Tinted>
void smoothRow(Pixel* d, int n, const Source& src, std::int64_t u, std::int64_t v, std::int64_t du,
               std::int64_t dv, const Tint& tint) {
    const SmoothTint pm(tint);
    u -= 0x8000;
    v -= 0x8000;
    int i = 0;
#if defined(__SSE2__)
    i = smoothInside<Tinted>(d, n, src, u, v, du, dv, tint, pm);
    u += du * i;
    v += dv * i;
#endif
    for (; i + 4 <= n; i += 4) {
        if (!clearBetween(src, u, v, u + 3 * du, v + 3 * dv)) {
            for (int k = 0; k < 4; ++k) {
                smoothPixel<Tinted>(d[i + k], src, u + k * du, v + k * dv, tint, pm);
            }
        }
        u += 4 * du;
        v += 4 * dv;
    }
    for (; i < n; ++i, u += du, v += dv) {
        smoothPixel<Tinted>(d[i], src, u, v, tint, pm);
    }
}

// One row of a quad: n pixels from `d`, texel (u, v) in 16.16 fixed point, stepping (du, dv).
template <Mode M, bool Tinted>
void span(Pixel* d, int n, const Source& src, std::int64_t u, std::int64_t v, std::int64_t du,
          std::int64_t dv, const Tint& tint) {
    const std::int64_t last = static_cast<std::int64_t>(n - 1);
    const std::int64_t u0 = u >> 16, u1 = (u + du * last) >> 16;
    const std::int64_t v0 = v >> 16;
    if (dv == 0 && du == 0x10000 && u0 >= 0 && u1 < src.width && v0 >= 0 && v0 < src.height) {
        // Upright at its own size: the texels lie side by side, and only the row's shown
        // columns need drawing.
        const auto [shownFirst, shownEnd] = src.rows[v0];
        const int from = std::max(0, shownFirst - static_cast<int>(u0));
        const int to = std::min(n, shownEnd - static_cast<int>(u0));
        if (to > from) {
            putRow<M, Tinted>(d + from, src.pixels + v0 * src.pitch + u0 + from, to - from, tint);
        }
        return;
    }
    Pixel texels[kChunk];
    if constexpr (M == Mode::Blend) {
        // A turned picture (its rows step across the picture's rows) is drawn smooth.
        if (dv != 0) {
            smoothRow<Tinted>(d, n, src, u, v, du, dv, tint);
            return;
        }
    }
    const int w1 = src.width - 1, h1 = src.height - 1;
    const std::int64_t uLast = u + du * last;
    if (dv == 0 && std::min(u, uLast) >= 0 && (std::max(u, uLast) >> 16) <= w1 && v0 >= 0 &&
        v0 <= h1) {
        // Upright and scaled: one row of the picture, stepped through with nothing to clamp.
        const Pixel* row = src.pixels + v0 * src.pitch;
        if constexpr (M == Mode::Copy && !Tinted) {
            for (int i = 0; i < n; ++i) {
                d[i] = row[u >> 16];
                u += du;
            }
            return;
        }
        for (int i = 0; i < n; i += kChunk) {
            const int m = std::min(kChunk, n - i);
            for (int k = 0; k < m; ++k) {
                texels[k] = row[u >> 16];
                u += du;
            }
            putRow<M, Tinted>(d + i, texels, m, tint);
        }
        return;
    }
    for (int i = 0; i < n; i += kChunk) {
        const int m = std::min(kChunk, n - i);
        for (int k = 0; k < m; ++k) {
            const int x = std::clamp(static_cast<int>(u >> 16), 0, w1);
            const int y = std::clamp(static_cast<int>(v >> 16), 0, h1);
            texels[k] = src.pixels[static_cast<std::ptrdiff_t>(y) * src.pitch + x];
            u += du;
            v += dv;
        }
        putRow<M, Tinted>(d + i, texels, m, tint);
    }
}

template <Mode M>
void fill(Pixel* d, int n, Pixel s) {
    if constexpr (M == Mode::Copy) {
        std::fill(d, d + n, s);
        return;
    }
    const Pixel sa = s >> 24;
    if (sa == 0) {
        return;  // clear over anything leaves it as it is, in either blend
    }
    if (M == Mode::Blend && sa == 255) {
        std::fill(d, d + n, s);
        return;
    }
    int i = 0;
#if defined(__SSE2__)
    // One colour over a whole run (a dimming veil over the screen): the colour's share of
    // every sum is the same for each pixel, so it is worked out once, and each pixel costs
    // its own share alone. The sums are put()'s, so the pixels are the same to the bit.
    const __m128i zero = _mm_setzero_si128();
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(s)), zero);
    const __m128i alpha = _mm_set1_epi16(static_cast<short>(sa));
    if constexpr (M == Mode::Blend) {
        // rgb = src * a + dst * (1 - a); alpha = 255 * a + dst alpha * (1 - a).
        const __m128i share = _mm_mullo_epi16(
            _mm_or_si128(colour, _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255)), alpha);
        const __m128i inv = _mm_set1_epi16(static_cast<short>(255 - sa));
        for (; i + 4 <= n; i += 4) {
            const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            const __m128i lo = div255Wide(
                _mm_add_epi16(share, _mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), inv)));
            const __m128i hi = div255Wide(
                _mm_add_epi16(share, _mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), inv)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
        }
    } else {
        // The same colour weighted by its alpha added to every pixel, alpha kept.
        const __m128i added = _mm_and_si128(div255Wide(_mm_mullo_epi16(colour, alpha)),
                                            _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0));
        const __m128i four = _mm_packus_epi16(added, added);
        for (; i + 4 <= n; i += 4) {
            const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_adds_epu8(dst, four));
        }
    }
#endif
    for (; i < n; ++i) {
        put<M>(d[i], s);
    }
}

using SpanFn = void (*)(Pixel*, int, const Source&, std::int64_t, std::int64_t, std::int64_t,
                        std::int64_t, const Tint&);
using FillFn = void (*)(Pixel*, int, Pixel);

SpanFn spanFor(Mode m, bool tint) {
    switch (m) {
        case Mode::Copy:
            return tint ? span<Mode::Copy, true> : span<Mode::Copy, false>;
        case Mode::Blend:
            return tint ? span<Mode::Blend, true> : span<Mode::Blend, false>;
        case Mode::Add:
            return tint ? span<Mode::Add, true> : span<Mode::Add, false>;
    }
    return nullptr;
}

FillFn fillFor(Mode m) {
    switch (m) {
        case Mode::Copy:
            return fill<Mode::Copy>;
        case Mode::Blend:
            return fill<Mode::Blend>;
        case Mode::Add:
            return fill<Mode::Add>;
    }
    return nullptr;
}

// std::ceil and std::llround to the bit, without the library calls (a quad's rows call them
// several times each), for values well within the integer's range.
inline int ceilToInt(double f) {
    const int t = static_cast<int>(f);  // towards zero: the ceiling of a negative value
    return static_cast<double>(t) < f ? t + 1 : t;
}
inline std::int64_t roundToInt64(double f) {
    const auto t = static_cast<std::int64_t>(f);
    const double rest = f - static_cast<double>(t);  // exact
    return rest >= 0.5 ? t + 1 : rest <= -0.5 ? t - 1 : t;
}

SDL_Surface* makeSurface(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        log(std::string("cannot make a surface to draw on: ") + SDL_GetError());
        return nullptr;
    }
    // Copied whole onto a window's screen, never blended.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    return s;
}

// What a quad of the list is, for telling an unchanged bottom of the list from last frame's.
bool sameQuads(const Vertex* a, const Vertex* b, std::size_t quads) {
    return std::memcmp(a, b, quads * 6 * sizeof(Vertex)) == 0;
}

}  // namespace

SoftRenderer::SoftRenderer(int width, int height) {
    keepRoom(kQuadsAhead);
    own_ = makeSurface(width, height);
    // The surface the still bottom of the list is kept in, made with the frame's so that the
    // moment it is first used is no allocation in play.
    cache_ = makeSurface(width, height);
}

SoftRenderer::SoftRenderer(SDL_Window* window) : window_(window) {
    keepRoom(kQuadsAhead);
}

void SoftRenderer::keepRoom(std::size_t quads) {
    previous_.reserve(quads * 6);
    keys_.reserve(quads);
    previousKeys_.reserve(quads);
}

SoftRenderer::~SoftRenderer() {
    SDL_FreeSurface(own_);
    SDL_FreeSurface(cache_);
}

bool SoftRenderer::usable() const {
    return own_ != nullptr || window_ != nullptr;
}

std::shared_ptr<Texture> SoftRenderer::loadTexture(const std::filesystem::path& file,
                                                   std::string_view name) {
    return decodePicture(file, name);
}

void SoftRenderer::setViewport(int x, int y, int width, int height) {
    viewport_ = {x, y, width, height};
    viewportSet_ = width > 0 && height > 0;
}

SDL_Rect SoftRenderer::area(const SDL_Surface* s) const {
    if (viewportSet_) {
        return viewport_;
    }
    return {0, 0, s->w, s->h};
}

void SoftRenderer::render(const DrawList& list, Color4B clear) {
    drawCalls_ = 0;
    // Room for as long a list as the draw list has room for, so that a list longer than any
    // before it is no allocation in play either.
    if (previous_.capacity() < list.vertices().capacity()) {
        keepRoom(list.vertices().capacity() / 6);
    }
    if (window_) {
        // A window's screen is written whole from our own frame when presenting: the frame
        // stays ours between frames whatever the screen does with its buffers.
        SDL_Surface* screen = SDL_GetWindowSurface(window_);
        if (!screen) {
            return;
        }
        if (!own_ || own_->w != screen->w || own_->h != screen->h) {
            SDL_FreeSurface(own_);
            own_ = makeSurface(screen->w, screen->h);
            SDL_FreeSurface(cache_);
            cache_ = makeSurface(screen->w, screen->h);
            cached_ = 0;
            frameValid_ = false;
        }
    }
    SDL_Surface* s = own_;
    if (!s) {
        return;
    }
    const SDL_Rect view = area(s);
    Mapping m;
    m.left = static_cast<float>(view.x);
    m.bottom = static_cast<float>(view.y + view.h);
    m.sx = static_cast<float>(view.w) / design_.width;
    m.sy = static_cast<float>(view.h) / design_.height;
    SDL_Rect whole{0, 0, s->w, s->h};
    SDL_IntersectRect(&view, &whole, &m.clip);
    const Pixel background = 0xFF000000u | static_cast<Pixel>(clear.r) << 16 |
                             static_cast<Pixel>(clear.g) << 8 | clear.b;

    const std::size_t quads = list.vertices().size() / 6;
    const Vertex* now = list.vertices().data();
    keys_.clear();
    for (const DrawList::Batch& b : list.batches()) {
        const Key key{b.texture ? b.texture->serial() : 0, b.blend};
        keys_.insert(keys_.end(), b.vertexCount / 6, key);
    }

    const bool continues = frameValid_ && m == lastMapping_ && background == lastBackground_;
    // The cache holds the first cached_ quads of the last frame's list, drawn everywhere.
    if (!continues || !cache_ || cache_->w != s->w || cache_->h != s->h) {
        cached_ = 0;
    }
    dirty_.count = 0;
    dirtyBottom_.count = 0;
    std::size_t stable = 0;
    if (!continues) {
        // The bars around a letterboxed view are black.
        SDL_FillRect(s, nullptr, 0xFF000000u);
        dirty_.mark(m.clip);
    } else {
        // Only where a quad changed, came or went is drawn again; the rest of last frame's
        // pixels stand. The unchanged bottom of the list is how far the lists agree.
        const std::size_t before = previousKeys_.size();
        const std::size_t n = std::max(quads, before);
        bool agree = true;
        for (std::size_t q = 0; q < n; ++q) {
            const bool same = q < quads && q < before && keys_[q] == previousKeys_[q] &&
                              sameQuads(now + q * 6, previous_.data() + q * 6, 1);
            if (same) {
                stable += agree ? 1 : 0;
                continue;
            }
            agree = false;
            for (Dirty* d : {&dirty_, &dirtyBottom_}) {
                if (d == &dirtyBottom_ && q >= cached_) {
                    break;
                }
                if (q < before) {
                    d->mark(pixelBox(m, previous_.data() + q * 6));
                }
                if (q < quads) {
                    d->mark(pixelBox(m, now + q * 6));
                }
            }
        }
    }
    // Where the cached quads differ from last frame's, the cache is drawn again with this
    // list's first quads, so it stays true without ever being drawn whole again; a longer
    // bottom of the list that has stayed unchanged for a while joins it.
    cached_ = std::min(cached_, quads);
    settled_ = stable > cached_ ? settled_ + 1 : 0;
    if (cached_ > 0) {
        for (int i = 0; i < dirtyBottom_.count; ++i) {
            Mapping part = m;
            part.clip = dirtyBottom_.areas[i];
            const std::size_t cover = topCover(part, list, 0, cached_);
            if (cover == kNone) {
                fillRect(cache_, part.clip, background);
            }
            drawRange(cache_, part, list, cover == kNone ? 0 : cover, cached_);
        }
    }
    if (settled_ >= kSettleFrames && dirty_.count > 0) {
        if (!cache_ || cache_->w != s->w || cache_->h != s->h) {
            SDL_FreeSurface(cache_);
            cache_ = makeSurface(s->w, s->h);
            cached_ = 0;
        }
        if (cache_) {
            if (cached_ == 0) {
                fillRect(cache_, m.clip, background);
            }
            drawRange(cache_, m, list, cached_, stable);
            cached_ = stable;
        }
        settled_ = 0;
    }
    drawCalls_ = 0;  // what the frame itself takes
    for (int i = 0; i < dirty_.count; ++i) {
        Mapping part = m;
        part.clip = dirty_.areas[i];
        // What lies under an opaque picture covering the whole area is not drawn at all.
        const std::size_t cover = topCover(part, list, cached_, quads);
        if (cover != kNone) {
            drawRange(s, part, list, cover, quads);
            continue;
        }
        if (cached_ > 0) {
            copyRect(cache_, s, part.clip);
            ++drawCalls_;
        } else {
            fillRect(s, part.clip, background);
        }
        drawRange(s, part, list, cached_, quads);
    }

    previous_.assign(list.vertices().begin(), list.vertices().end());
    std::swap(previousKeys_, keys_);
    lastMapping_ = m;
    lastBackground_ = background;
    frameValid_ = true;
}

// The pixels a quad may touch, a pixel wider all round for rounding, within the view.
SDL_Rect SoftRenderer::pixelBox(const Mapping& m, const Vertex* v) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const int i : {0, 1, 2, 5}) {
        const float x = m.left + v[i].pos.x * m.sx, y = m.bottom - v[i].pos.y * m.sy;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    const auto lo = [](float f, int floor) {
        return static_cast<int>(std::max(static_cast<float>(floor), std::floor(f) - 1));
    };
    const auto hi = [](float f, int ceil) {
        return static_cast<int>(std::min(static_cast<float>(ceil), std::ceil(f) + 1));
    };
    const int left = lo(x0, m.clip.x), top = lo(y0, m.clip.y);
    const int right = hi(x1, m.clip.x + m.clip.w), bottom = hi(y1, m.clip.y + m.clip.h);
    if (right <= left || bottom <= top) {
        return {0, 0, 0, 0};
    }
    return {left, top, right - left, bottom - top};
}

void SoftRenderer::Dirty::mark(SDL_Rect r) {
    if (r.w <= 0 || r.h <= 0) {
        return;
    }
    for (int i = 0; i < count;) {
        if (SDL_HasIntersection(&r, &areas[i])) {
            SDL_UnionRect(&r, &areas[i], &r);
            areas[i] = areas[--count];
            i = 0;
        } else {
            ++i;
        }
    }
    if (count < kAreas) {
        areas[count++] = r;
        return;
    }
    const auto size = [](const SDL_Rect& a) {
        return static_cast<long long>(a.w) * static_cast<long long>(a.h);
    };
    int best = 0;
    long long growth = 0;
    for (int i = 0; i < count; ++i) {
        SDL_Rect u{};
        SDL_UnionRect(&r, &areas[i], &u);
        const long long g = size(u) - size(areas[i]);
        if (i == 0 || g < growth) {
            best = i;
            growth = g;
        }
    }
    SDL_Rect u{};
    SDL_UnionRect(&r, &areas[best], &u);
    areas[best] = areas[--count];
    mark(u);
}

void notePresent() {
    static bool shown = false;
    if (shown) {
        return;
    }
    shown = true;
    if (std::getenv("PLUMWICK_LAUNCH_TIMING")) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::fprintf(stderr, "first frame %lld.%09ld\n", static_cast<long long>(now.tv_sec),
                     now.tv_nsec);
    }
}

void SoftRenderer::present() {
    if (!window_ || !own_) {
        return;
    }
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (!screen) {
        return;
    }
    SDL_BlitSurface(own_, nullptr, screen, nullptr);
    SDL_UpdateWindowSurface(window_);
    notePresent();
}

Image SoftRenderer::readPixels() {
    SDL_Surface* s = own_;
    if (!s) {
        return {};
    }
    SDL_Rect view = area(s);
    SDL_Rect whole{0, 0, s->w, s->h}, visible{};
    if (!SDL_IntersectRect(&view, &whole, &visible)) {
        return {};
    }
    view = visible;
    Image img;
    img.width = view.w;
    img.height = view.h;
    img.rgba.resize(static_cast<std::size_t>(view.w) * static_cast<std::size_t>(view.h) * 4);
    const auto* from = static_cast<const std::uint8_t*>(s->pixels) +
                       static_cast<std::ptrdiff_t>(view.y) * s->pitch + view.x * 4;
    if (SDL_ConvertPixels(view.w, view.h, SDL_PIXELFORMAT_ARGB8888, from, s->pitch,
                          SDL_PIXELFORMAT_RGBA32, img.rgba.data(), view.w * 4) != 0) {
        return {};
    }
    return img;
}

Image SoftRenderer::renderOffscreen(const DrawList& list, int width, int height) {
    SDL_Surface* s = makeSurface(width, height);
    if (!s) {
        return {};
    }
    SDL_FillRect(s, nullptr, 0);
    Mapping m;
    m.bottom = static_cast<float>(height);  // one design unit is one pixel of the target
    m.clip = {0, 0, width, height};
    drawRange(s, m, list, 0, list.vertices().size() / 6);
    Image img;
    img.width = width;
    img.height = height;
    img.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    if (SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch,
                          SDL_PIXELFORMAT_RGBA32, img.rgba.data(), width * 4) != 0) {
        img = {};
    }
    SDL_FreeSurface(s);
    return img;
}

void SoftRenderer::fillRect(SDL_Surface* s, const SDL_Rect& r, std::uint32_t pixel) {
    SDL_FillRect(s, &r, pixel);
}

void SoftRenderer::copyRect(SDL_Surface* from, SDL_Surface* to, const SDL_Rect& r) {
    for (int y = r.y; y < r.y + r.h; ++y) {
        const auto* src = static_cast<const std::uint8_t*>(from->pixels) +
                          static_cast<std::ptrdiff_t>(y) * from->pitch + r.x * 4;
        auto* dst = static_cast<std::uint8_t*>(to->pixels) +
                    static_cast<std::ptrdiff_t>(y) * to->pitch + r.x * 4;
        std::memcpy(dst, src, static_cast<std::size_t>(r.w) * 4);
    }
}

// The last quad of [from, to) that hides everything under it in the mapping's clip: an upright
// rectangle of solid colour, or of a picture without a clear or translucent pixel, laid plain
// over every pixel of the clip. kNone when there is none.
std::size_t SoftRenderer::topCover(const Mapping& m, const DrawList& list, std::size_t from,
                                   std::size_t to) {
    const Vertex* v = list.vertices().data();
    const auto& batches = list.batches();
    for (auto b = batches.rbegin(); b != batches.rend(); ++b) {
        const std::size_t first = b->firstVertex / 6, end = first + b->vertexCount / 6;
        if (end <= from) {
            break;
        }
        if (first >= to || b->blend != Blend::Normal) {
            continue;
        }
        if (b->texture) {
            const auto* tex = static_cast<const SdlTexture*>(b->texture);
            if (!tex->opaque() || !tex->pixels() || tex->width() <= 0 || tex->height() <= 0) {
                continue;
            }
        }
        for (std::size_t q = std::min(end, to); q-- > std::max(first, from);) {
            const Vertex* quad = v + q * 6;
            const Color4B c = quad[0].color;
            if (c.a != 255 || (b->texture && (c.r & c.g & c.b) != 255)) {
                continue;
            }
            // Upright: top left, bottom left, top right and bottom right line up.
            if (quad[0].pos.x != quad[1].pos.x || quad[0].pos.y != quad[2].pos.y ||
                quad[5].pos.x != quad[2].pos.x || quad[5].pos.y != quad[1].pos.y) {
                continue;
            }
            if (b->texture) {
                const auto inside = [](Vec2 uv) {
                    return uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1;
                };
                if (!inside(quad[0].uv) || !inside(quad[5].uv)) {
                    continue;
                }
            }
            const double xa = m.left + static_cast<double>(quad[0].pos.x) * m.sx;
            const double xb = m.left + static_cast<double>(quad[5].pos.x) * m.sx;
            const double ya = m.bottom - static_cast<double>(quad[0].pos.y) * m.sy;
            const double yb = m.bottom - static_cast<double>(quad[5].pos.y) * m.sy;
            // The centres of the clip's first and last pixels well inside, whichever way the
            // rectangle runs.
            constexpr double kMargin = 1e-3;
            if (std::min(xa, xb) < m.clip.x + 0.5 - kMargin &&
                std::max(xa, xb) > m.clip.x + m.clip.w - 0.5 + kMargin &&
                std::min(ya, yb) < m.clip.y + 0.5 - kMargin &&
                std::max(ya, yb) > m.clip.y + m.clip.h - 0.5 + kMargin) {
                return q;
            }
        }
    }
    return kNone;
}

// Quads [from, to) of the list, in order.
void SoftRenderer::drawRange(SDL_Surface* s, const Mapping& m, const DrawList& list,
                             std::size_t from, std::size_t to) {
    const Vertex* v = list.vertices().data();
    for (const DrawList::Batch& b : list.batches()) {
        const std::size_t first = b.firstVertex / 6, end = first + b.vertexCount / 6;
        const std::size_t lo = std::max(first, from), hi = std::min(end, to);
        if (lo >= hi) {
            continue;
        }
        for (std::size_t q = lo; q < hi; ++q) {
            drawQuad(s, m, b, v + q * 6);
        }
        ++drawCalls_;
    }
}

// The picture premultiplied by its alpha, kept for the last small picture drawn smooth;
// null (mixed from the picture itself) for a larger one, or for a quad too small to be worth
// premultiplying a whole new picture for.
const std::uint32_t* SoftRenderer::premultipliedFor(const SdlTexture& tex, double area) {
#if defined(__SSE2__)
    const SDL_Surface* p = tex.pixels();
    const std::size_t texels =
        static_cast<std::size_t>(p->pitch / 4) * static_cast<std::size_t>(p->h);
    if (texels > premultiplied_.size()) {
        return nullptr;
    }
    if (premultipliedSerial_ == tex.serial()) {
        return premultiplied_.data();
    }
    if (area * 4 < static_cast<double>(texels)) {
        return nullptr;
    }
    const auto* from = static_cast<const Pixel*>(p->pixels);
    Pixel* to = premultiplied_.data();
    std::size_t i = 0;
    const __m128i opaque = _mm_set1_epi32(0x00FF0000);
    for (; i + 4 <= texels; i += 4) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i g = greensAlphas(t);
        const __m128i a = alphas(g);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         joined(div255Fast(_mm_mullo_epi16(bluesReds(t), a)),
                                div255Fast(_mm_mullo_epi16(_mm_or_si128(g, opaque), a))));
    }
    for (; i < texels; ++i) {
        const Pixel t = from[i], a = t >> 24;
        to[i] = a << 24 | div255(((t >> 16) & 0xFF) * a) << 16 |
                div255(((t >> 8) & 0xFF) * a) << 8 | div255((t & 0xFF) * a);
    }
    premultipliedSerial_ = tex.serial();
    return premultiplied_.data();
#else
    (void)tex;
    (void)area;
    return nullptr;
#endif
}

// One quad (top-left, bottom-left, top-right, top-right, bottom-left, bottom-right): every
// pixel whose centre lies inside it takes the texel under that centre.
void SoftRenderer::drawQuad(SDL_Surface* s, const Mapping& m, const DrawList::Batch& batch,
                            const Vertex* v) {
    const auto px = [&](Vec2 p) {
        return std::pair<double, double>{m.left + static_cast<double>(p.x) * m.sx,
                                         m.bottom - static_cast<double>(p.y) * m.sy};
    };
    const auto [tlx, tly] = px(v[0].pos);
    const auto [blx, bly] = px(v[1].pos);
    const auto [trx, try_] = px(v[2].pos);
    const auto [brx, bry] = px(v[5].pos);
    const double ax = trx - tlx, ay = try_ - tly;  // across
    const double dx = blx - tlx, dy = bly - tly;   // down
    const double det = ax * dy - ay * dx;
    // A quad whose corners are not numbers (a NaN or infinite scale) shows nothing.
    for (const double k : {tlx, tly, blx, bly, trx, try_, brx, bry}) {
        if (!std::isfinite(k)) {
            return;
        }
    }
    if (!(std::fabs(det) >= 1e-9)) {
        return;
    }
    const double y0 = std::min({tly, bly, try_, bry}), y1 = std::max({tly, bly, try_, bry});
    const double x0 = std::min({tlx, blx, trx, brx}), x1 = std::max({tlx, blx, trx, brx});
    const int clipX0 = m.clip.x, clipX1 = m.clip.x + m.clip.w;
    const int clipY0 = m.clip.y, clipY1 = m.clip.y + m.clip.h;
    if (x1 <= clipX0 || x0 >= clipX1 || y1 <= clipY0 || y0 >= clipY1) {
        return;
    }
    // A pixel index from a position that may lie any distance off the clip: brought to just
    // outside it first, so that a picture blown up far past the view stays an int.
    const auto column = [&](double f) {
        return ceilToInt(std::clamp(f - 0.5, clipX0 - 1.0, clipX1 + 1.0));
    };
    const auto row = [&](double f) {
        return ceilToInt(std::clamp(f - 0.5, clipY0 - 1.0, clipY1 + 1.0));
    };
    const int rowFirst = std::max(clipY0, row(y0));
    const int rowEnd = std::min(clipY1, row(y1));

    // (s, t) in [0, 1) across and down the quad, as functions of the pixel centre.
    const double dsdx = dy / det, dsdy = -dx / det;
    const double dtdx = -ay / det, dtdy = ax / det;
    const double s0 = -(dsdx * tlx + dsdy * tly), t0 = -(dtdx * tlx + dtdy * tly);

    const Color4B c = v[0].color;
    Source src;
    Tint tint{c.r, c.g, c.b, c.a};
    Mode mode = batch.blend == Blend::Additive ? Mode::Add : Mode::Blend;
    double uOf[3] = {0, 0, 0}, vOf[3] = {0, 0, 0};  // texel = k0 + k1 * s + k2 * t
    Pixel solid = 0;
    SDL_Rect shown{};
    if (batch.texture) {
        const auto* tex = static_cast<const SdlTexture*>(batch.texture);
        const SDL_Surface* p = tex->pixels();
        if (!p || p->w <= 0 || p->h <= 0) {
            return;
        }
        src.pixels = static_cast<const Pixel*>(p->pixels);
        src.pitch = p->pitch / 4;
        src.width = p->w;
        src.height = p->h;
        src.rows = tex->rowsShown().data();
        src.blocks = tex->blocksShown().data();
        src.blockShift = tex->blockShift();
        uOf[0] = v[0].uv.x * src.width;
        uOf[1] = (v[2].uv.x - v[0].uv.x) * src.width;
        uOf[2] = (v[1].uv.x - v[0].uv.x) * src.width;
        vOf[0] = v[0].uv.y * src.height;
        vOf[1] = (v[2].uv.y - v[0].uv.y) * src.height;
        vOf[2] = (v[1].uv.y - v[0].uv.y) * src.height;
        shown = tex->shown();
        if (shown.w <= 0) {
            return;  // wholly clear
        }
        if (mode == Mode::Blend && tex->opaque() && tint.plain()) {
            mode = Mode::Copy;
        }
    } else {
        solid = static_cast<Pixel>(c.a) << 24 | static_cast<Pixel>(c.r) << 16 |
                static_cast<Pixel>(c.g) << 8 | c.b;
        if (mode == Mode::Blend && c.a == 255) {
            mode = Mode::Copy;
        }
    }
    if (c.a == 0) {
        return;  // nothing shows, whatever the blend
    }
    const bool tintOn = !tint.plain();
    // Texel steps along a row, in 16.16 fixed point. Texel places and steps are kept within
    // bounds no real picture comes near (a picture shrunk to a speck steps millions of texels
    // a pixel), so stepping along a row can never overflow.
    const double dudx = uOf[1] * dsdx + uOf[2] * dtdx, dvdx = vOf[1] * dsdx + vOf[2] * dtdx;
    static constexpr double kFarthestTexel = 1 << 30, kLongestStep = 1 << 24;
    const auto fixed = [](double f) {
        return roundToInt64(std::clamp(f, -kFarthestTexel, kFarthestTexel) * 65536.0);
    };
    const bool steppable = std::fabs(dudx) <= kLongestStep && std::fabs(dvdx) <= kLongestStep;
    const std::int64_t du = fixed(std::clamp(dudx, -kLongestStep, kLongestStep));
    const std::int64_t dv = fixed(std::clamp(dvdx, -kLongestStep, kLongestStep));
    // A picture of one colour that is not turned (a turned one has smooth edges) covers its
    // pixels with that colour: a fill.
    bool flatFill = false;
    if (batch.texture && dv == 0) {
        const auto* tex = static_cast<const SdlTexture*>(batch.texture);
        if (tex->flat()) {
            flatFill = true;
            solid = tintOn ? tinted(tex->colour(), tint) : tex->colour();
            if (mode == Mode::Blend && (solid >> 24) == 255) {
                mode = Mode::Copy;
            }
        }
    }
    if (mode == Mode::Blend && dv != 0 && !flatFill && src.pixels) {
        // Drawn smooth: from premultiplied texels when the picture is small enough to keep
        // so (particles draw one picture a hundred times a frame).
        src.premultiplied =
            premultipliedFor(*static_cast<const SdlTexture*>(batch.texture), std::fabs(det));
    }
    const SpanFn spanFn = spanFor(mode, tintOn);
    const FillFn fillFn = fillFor(mode);

    auto* base = static_cast<std::uint8_t*>(s->pixels);
    for (int y = rowFirst; y < rowEnd; ++y) {
        const double yc = y + 0.5;
        const double sRow = s0 + dsdy * yc, tRow = t0 + dtdy * yc;
        // The centres x + 0.5 whose (s, t) fall inside.
        double lo = x0 - 1, hi = x1 + 1;
        bool empty = false;
        const auto limit = [&](double at, double step) {
            if (std::fabs(step) < 1e-12) {
                empty = empty || at < 0 || at >= 1;
                return;
            }
            double a = -at / step, b = (1 - at) / step;
            if (a > b) {
                std::swap(a, b);
            }
            lo = std::max(lo, a);
            hi = std::min(hi, b);
        };
        limit(sRow, dsdx);
        limit(tRow, dtdx);
        if (src.pixels) {
            // Only where the texel lies in the picture's shown box: clear margins cost nothing.
            const double uRow = uOf[0] + uOf[1] * sRow + uOf[2] * tRow;
            const double vRow = vOf[0] + vOf[1] * sRow + vOf[2] * tRow;
            limit((uRow - shown.x) / shown.w, dudx / shown.w);
            limit((vRow - shown.y) / shown.h, dvdx / shown.h);
        }
        if (empty || hi <= lo) {
            continue;
        }
        const int first = std::max(clipX0, column(lo));
        const int end = std::min(clipX1, column(hi));
        if (end <= first) {
            continue;
        }
        Pixel* d =
            reinterpret_cast<Pixel*>(base + static_cast<std::ptrdiff_t>(y) * s->pitch) + first;
        if (!src.pixels || flatFill) {
            fillFn(d, end - first, solid);
            continue;
        }
        // The row's texel position is fixed at the view's left edge and stepped from there,
        // so a pixel samples the same place whichever part of the row is drawn (a smooth
        // turned picture mixes by the fraction, which must not depend on where a span starts).
        const double sc = sRow + dsdx * 0.5, tc = tRow + dtdx * 0.5;
        const double u = uOf[0] + uOf[1] * sc + uOf[2] * tc;
        const double w = vOf[0] + vOf[1] * sc + vOf[2] * tc;
        if (steppable && std::fabs(u) < kFarthestTexel && std::fabs(w) < kFarthestTexel) {
            spanFn(d, end - first, src, fixed(u) + du * first, fixed(w) + dv * first, du, dv, tint);
        } else {
            // A speck or a sliver: the span is a pixel or two, taken where it starts.
            spanFn(d, end - first, src, fixed(u + dudx * first), fixed(w + dvdx * first), du, dv,
                   tint);
        }
    }
}

}  // namespace engine::backend
