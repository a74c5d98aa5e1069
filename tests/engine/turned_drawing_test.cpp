// Turned pictures drawn smooth by the software renderer: every pixel against a plain
// one-pixel-at-a-time reference of the same mix, for pictures turned, mirrored, squeezed,
// tinted and faded, half clear, at many angles and scales and cut by every edge of the target.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "engine/backend.h"
#include "support.h"

namespace enginetest {
namespace {

using engine::Color4B;

constexpr int kWidth = 96, kHeight = 80;

std::uint32_t nextRandom(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// 24 x 20: a clear band (its colours random), a solid block, a translucent block, and random
// texels with every kind of alpha, reaching the picture's right and bottom edges.
engine::Image halfClearPicture() {
    engine::Image img;
    img.width = 24;
    img.height = 20;
    std::uint32_t seed = 7;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const std::uint32_t r = nextRandom(seed);
            Color4B c{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(r >> 8),
                      static_cast<std::uint8_t>(r >> 16), 0};
            if (x < 7 || y < 2) {
                c.a = 0;
            } else if (x < 14 && y < 11) {
                c = {200, 40, 90, 255};
            } else if (x < 14) {
                c = {30, 160, 220, 128};
            } else {
                static constexpr std::uint8_t kAlphas[] = {0, 255, 255, 1, 128, 254, 77, 200};
                c.a = kAlphas[(r >> 4) % 8];
            }
            img.rgba.insert(img.rgba.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return img;
}

engine::Image noise(int w, int h) {
    engine::Image img;
    img.width = w;
    img.height = h;
    std::uint32_t seed = 99;
    for (int i = 0; i < w * h; ++i) {
        const std::uint32_t r = nextRandom(seed);
        img.rgba.insert(img.rgba.end(),
                        {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(r >> 8),
                         static_cast<std::uint8_t>(r >> 16), 255});
    }
    return img;
}

int div255(int x) {
    return static_cast<int>(std::lround(x / 255.0));
}

// A pixel as four channels in the order red, green, blue, alpha.
using Px = std::array<int, 4>;
Px at(const engine::Image& img, int x, int y) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) {
        return {0, 0, 0, 0};
    }
    const std::size_t i = (static_cast<std::size_t>(y) * img.width + x) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
}

// The colour one pixel takes when its centre samples the picture at (u, v) (16.16 texels):
// the four texels around it; when all four are the same, that texel tinted and laid straight
// alpha over straight alpha; otherwise each premultiplied, the rows mixed by the column
// fraction and then the two rows by the row fraction (each rounded as (sum + 128) / 256), the
// tint applied to premultiplied colour, and the result laid over the pixel.
Px smoothMix(const engine::Image& pic, std::int64_t u, std::int64_t v, Px under, Color4B tint) {
    const std::int64_t uu = u - 0x8000, vv = v - 0x8000;
    const auto x0 = static_cast<int>(uu >> 16), y0 = static_cast<int>(vv >> 16);
    const int fx = static_cast<int>((uu >> 8) & 0xFF), fy = static_cast<int>((vv >> 8) & 0xFF);
    const Px t[4] = {at(pic, x0, y0), at(pic, x0 + 1, y0), at(pic, x0, y0 + 1),
                     at(pic, x0 + 1, y0 + 1)};
    const int tints[4] = {tint.r, tint.g, tint.b, tint.a};
    Px out = under;
    if (t[0] == t[1] && t[0] == t[2] && t[0] == t[3]) {
        Px s;
        for (int k = 0; k < 4; ++k) {
            s[k] = div255(t[0][k] * tints[k]);
        }
        for (int k = 0; k < 4; ++k) {
            const int source = k == 3 ? 255 : s[k];
            out[k] = div255(source * s[3] + under[k] * (255 - s[3]));
        }
        return out;
    }
    Px c;
    for (int k = 0; k < 4; ++k) {
        int p[4];
        for (int j = 0; j < 4; ++j) {
            p[j] = k == 3 ? t[j][3] : div255(t[j][k] * t[j][3]);
        }
        const int top = (p[0] * (256 - fx) + p[1] * fx + 128) >> 8;
        const int bottom = (p[2] * (256 - fx) + p[3] * fx + 128) >> 8;
        c[k] = (top * (256 - fy) + bottom * fy + 128) >> 8;
        const int pmTint = k == 3 ? tint.a : div255(tints[k] * tint.a);
        c[k] = div255(c[k] * pmTint);
    }
    for (int k = 0; k < 4; ++k) {
        out[k] = div255(c[k] * 255 + under[k] * (255 - c[3]));
    }
    return out;
}

class TurnedDrawing : public EngineTest {};

TEST_F(TurnedDrawing, EveryPixelOfATurnedPictureIsThePlainMixOfTheFourTexelsAroundIt) {
    director().setRenderer(engine::makeOffscreenRenderer(kWidth, kHeight));
    engine::Renderer& renderer = *director().renderer();
    const engine::Image pic = halfClearPicture();
    const engine::Image back = noise(kWidth, kHeight);
    const auto picture = renderer.makeTexture(pic, "half clear");
    const auto backdrop = renderer.makeTexture(back, "noise");
    ASSERT_TRUE(picture && backdrop);
    // The box of the texels that show: pixels whose centre falls outside it are left alone.
    const double shownX = 7, shownY = 2, shownW = pic.width - 7, shownH = pic.height - 2;

    struct Place {
        const char* what;
        float x, y;
    };
    const Place places[] = {{"inside", 48, 40},
                            {"cut by the left", 2, 40},
                            {"cut by the right", 94, 40},
                            {"cut by the top", 48, 78},
                            {"cut by the bottom", 48, 2}};
    const float angles[] = {7, 33, 45, 90, 121, 200, 269, 300, 333.3f};
    struct Scale {
        float sx, sy;
    };
    const Scale scales[] = {{1, 1}, {0.6f, 0.6f}, {1.7f, 1.7f}, {3, 2.2f}, {-1.3f, 1}, {1, -0.8f}};
    const Color4B tints[] = {
        {255, 255, 255, 255}, {255, 200, 90, 255}, {120, 255, 255, 160}, {255, 255, 255, 30}};

    int drawn = 0, cases = 0;
    for (const Place& place : places) {
        for (const float angle : angles) {
            for (const Scale& scale : scales) {
                for (const Color4B tint : tints) {
                    std::ostringstream what;
                    what << place.what << ", " << angle << " degrees, scale " << scale.sx << " x "
                         << scale.sy << ", tint " << int{tint.r} << " " << int{tint.g} << " "
                         << int{tint.b} << " " << int{tint.a};
                    SCOPED_TRACE(what.str());
                    engine::DrawList list;
                    list.quad(backdrop.get(), engine::Affine::identity(),
                              {static_cast<float>(kWidth), static_cast<float>(kHeight)},
                              {255, 255, 255, 255}, engine::Blend::Normal);
                    const engine::Affine world = engine::Affine::translation({place.x, place.y}) *
                                                 engine::Affine::rotation(angle) *
                                                 engine::Affine::scaling(scale.sx, scale.sy) *
                                                 engine::Affine::translation({-12, -10});
                    list.quad(picture.get(), world, {24, 20}, tint, engine::Blend::Normal);
                    const engine::Image img = renderer.renderOffscreen(list, kWidth, kHeight);
                    ASSERT_EQ(img.width, kWidth);
                    ++cases;

                    // The quad as the renderer maps it: pixel (x, height - y), (s, t) across
                    // and down it, and each row's sampling place fixed at the left edge of the
                    // target and stepped from there in 16.16 texels.
                    const engine::Vertex* q = list.vertices().data() + 6;
                    const auto px = [](engine::Vec2 p) {
                        return std::pair<double, double>{static_cast<double>(p.x),
                                                         kHeight - static_cast<double>(p.y)};
                    };
                    const auto [tlx, tly] = px(q[0].pos);
                    const auto [blx, bly] = px(q[1].pos);
                    const auto [trx, try_] = px(q[2].pos);
                    const double ax = trx - tlx, ay = try_ - tly, dx = blx - tlx, dy = bly - tly;
                    const double det = ax * dy - ay * dx;
                    const double dsdx = dy / det, dsdy = -dx / det;
                    const double dtdx = -ay / det, dtdy = ax / det;
                    const double s0 = -(dsdx * tlx + dsdy * tly), t0 = -(dtdx * tlx + dtdy * tly);
                    const double uOf[3] = {q[0].uv.x * pic.width,
                                           (q[2].uv.x - q[0].uv.x) * pic.width,
                                           (q[1].uv.x - q[0].uv.x) * pic.width};
                    const double vOf[3] = {q[0].uv.y * pic.height,
                                           (q[2].uv.y - q[0].uv.y) * pic.height,
                                           (q[1].uv.y - q[0].uv.y) * pic.height};
                    const auto fixed = [](double f) { return std::llround(f * 65536.0); };
                    const double dudx = uOf[1] * dsdx + uOf[2] * dtdx;
                    const double dvdx = vOf[1] * dsdx + vOf[2] * dtdx;
                    if (fixed(dvdx) == 0) {
                        continue;  // upright: drawn texel for texel, not mixed
                    }
                    int wrong = 0;
                    for (int y = 0; y < kHeight; ++y) {
                        const double yc = y + 0.5;
                        const double sRow = s0 + dsdy * yc, tRow = t0 + dtdy * yc;
                        const double sc = sRow + dsdx * 0.5, tc = tRow + dtdx * 0.5;
                        const std::int64_t uRow = fixed(uOf[0] + uOf[1] * sc + uOf[2] * tc);
                        const std::int64_t vRow = fixed(vOf[0] + vOf[1] * sc + vOf[2] * tc);
                        for (int x = 0; x < kWidth; ++x) {
                            const double s = sRow + dsdx * (x + 0.5), t = tRow + dtdx * (x + 0.5);
                            const double tu = (uOf[0] + uOf[1] * s + uOf[2] * t - shownX) / shownW;
                            const double tv = (vOf[0] + vOf[1] * s + vOf[2] * t - shownY) / shownH;
                            // Inside, outside, or on an edge to within rounding (either).
                            constexpr double kEdge = 1e-6;
                            const auto inside = [&](double f) {
                                return f >= kEdge && f < 1 - kEdge;
                            };
                            const auto outside = [&](double f) {
                                return f < -kEdge || f >= 1 + kEdge;
                            };
                            const bool in = inside(s) && inside(t) && inside(tu) && inside(tv);
                            const bool out = outside(s) || outside(t) || outside(tu) || outside(tv);
                            const Px under = at(back, x, y);
                            const Px mixed = smoothMix(pic, uRow + fixed(dudx) * x,
                                                       vRow + fixed(dvdx) * x, under, tint);
                            const Px seen = at(img, x, y);
                            const bool ok = in    ? seen == mixed
                                            : out ? seen == under
                                                  : seen == mixed || seen == under;
                            drawn += in && mixed != under;
                            if (!ok && ++wrong <= 3) {
                                ADD_FAILURE() << "pixel " << x << ", " << y << ": seen " << seen[0]
                                              << " " << seen[1] << " " << seen[2] << " " << seen[3]
                                              << ", mixed " << mixed[0] << " " << mixed[1] << " "
                                              << mixed[2] << " " << mixed[3] << ", under "
                                              << under[0] << " " << under[1] << " " << under[2];
                            }
                        }
                    }
                    EXPECT_EQ(wrong, 0);
                }
            }
        }
    }
    EXPECT_GT(cases, 1000);
    EXPECT_GT(drawn, 100000);  // the picture really showed, mixed, in most cases
}

}  // namespace
}  // namespace enginetest
