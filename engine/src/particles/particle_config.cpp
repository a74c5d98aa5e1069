// Reading particle descriptions: the XML property list that particle editors export, a dict
// of keys and values (<real>, <integer>, <string>).
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/decimal.h"
#include "engine/particles.h"
#include "engine/trace.h"
#include "particles/plist_dict.h"

namespace engine {
namespace {

// A few thousand particles is already far more than any burst needs; the cap keeps a
// broken description from asking for gigabytes.
constexpr double kMaxParticles = 100000;

// The result is a view into the same text, so it lives only as long as that text does.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    // Blank text ends here; substr() would throw if given npos as its start.
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t\r\n");
    // For " 12\n" first is 1 and last is 2, which gives a length of 2.
    return s.substr(first, last - first + 1);
}

// Gives nothing for blank text, a lone "+", text that readDecimal() refuses, and infinities or
// NaN. One leading plus is taken off before the number is read.
std::optional<double> readNumber(std::string_view text) {
    std::string_view s = trim(text);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
    }
    if (s.empty()) {
        return std::nullopt;
    }
    double v = 0;
    // NaN has to be stopped here: every comparison with it is false, so it would slip under the
    // limit in passes() and be accepted by Check::Any.
    if (!readDecimal(s, v) || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

// The floor test refuses fractions such as 770.5, which store() would otherwise cut to 770.
bool isBlendFactor(double v) {
    // GL_ZERO, GL_ONE and GL_SRC_COLOR .. GL_SRC_ALPHA_SATURATE.
    return v == 0 || v == 1 || (v >= 0x300 && v <= 0x308 && v == std::floor(v));
}

// The range a key's value must lie in. Duration and FinishSize also take -1: a system with a
// negative duration is not stopped by time, and a finish size of -1 keeps each particle at its
// starting size.
enum class Check { Any, NonNegative, Duration, FinishSize, EmitterType, Count, Blend, Rate };

bool passes(Check c, double v) {
    // Beyond this no value means anything, and it would not fit a float.
    constexpr double kLimit = 1e7;
    // The limit holds for both signs and for every kind of check, which also keeps the later cast
    // to int within range.
    if (std::fabs(v) > kLimit) {
        return false;
    }
    switch (c) {
        case Check::Any:
            return true;
        case Check::NonNegative:
            return v >= 0;
        case Check::Duration:
            return v == -1 || v >= 0;
        case Check::FinishSize:
            return v == -1 || v >= 0;
        case Check::EmitterType:
            return v == 0 || v == 1;
        case Check::Count:
            // Fractions pass: 12.7 is accepted and stored as 12.
            return v >= 0 && v <= kMaxParticles;
        case Check::Blend:
            return isBlendFactor(v);
        case Check::Rate:
            // Zero is refused because the particle system takes a rate from the description only
            // when it is above 0, and otherwise works one out from the particle count and
            // lifespan.
            return v > 0;
    }
    return false;
}

// One row of the table: a key, its check and the place its value goes. A row fills exactly one
// target: field, intField, color with channel, or vec with axis. The two halves of a pair must be
// set together, since fieldValue() and store() test at most one of them.
struct NumberKey {
    std::string_view key;
    Check check;
    float ParticleConfig::*field = nullptr;
    int ParticleConfig::*intField = nullptr;
    float Color4F::*channel = nullptr;
    Color4F ParticleConfig::*color = nullptr;
    float Vec2::*axis = nullptr;
    Vec2 ParticleConfig::*vec = nullptr;
};

// These builders fill the members by position, so a change in the order of NumberKey's members
// must be made in all four.
constexpr NumberKey f(std::string_view k, float ParticleConfig::*m, Check c = Check::Any) {
    return {k, c, m, nullptr, nullptr, nullptr, nullptr, nullptr};
}
// The check has no default here, so each whole-number key has to name its range.
constexpr NumberKey i(std::string_view k, int ParticleConfig::*m, Check c) {
    return {k, c, nullptr, m, nullptr, nullptr, nullptr, nullptr};
}
// Colour parts are held only to the general limit; emit() clamps the final colour to 0..1 after
// adding the variance.
constexpr NumberKey col(std::string_view k, Color4F ParticleConfig::*m, float Color4F::*ch) {
    return {k, Check::Any, nullptr, nullptr, ch, m, nullptr, nullptr};
}
constexpr NumberKey v2(std::string_view k, Vec2 ParticleConfig::*m, float Vec2::*axis) {
    return {k, Check::Any, nullptr, nullptr, nullptr, nullptr, axis, m};
}

using C = ParticleConfig;
// Keys are matched exactly, case included. Two rows may fill parts of one member, as gravityx and
// gravityy do for gravity. To read a new number, add a row here.
const NumberKey kNumbers[] = {
    i("maxParticles", &C::maxParticles, Check::Count),
    f("duration", &C::duration, Check::Duration),
    i("emitterType", &C::emitterType, Check::EmitterType),
    f("particleLifespan", &C::lifespan, Check::NonNegative),
    f("particleLifespanVariance", &C::lifespanVariance),
    f("angle", &C::angle),
    f("angleVariance", &C::angleVariance),
    f("speed", &C::speed),
    f("speedVariance", &C::speedVariance),
    v2("gravityx", &C::gravity, &Vec2::x),
    v2("gravityy", &C::gravity, &Vec2::y),
    f("radialAcceleration", &C::radialAccel),
    f("radialAccelVariance", &C::radialAccelVariance),
    f("tangentialAcceleration", &C::tangentialAccel),
    f("tangentialAccelVariance", &C::tangentialAccelVariance),
    f("startParticleSize", &C::startSize, Check::NonNegative),
    f("startParticleSizeVariance", &C::startSizeVariance),
    f("finishParticleSize", &C::finishSize, Check::FinishSize),
    f("finishParticleSizeVariance", &C::finishSizeVariance),
    col("startColorRed", &C::startColor, &Color4F::r),
    col("startColorGreen", &C::startColor, &Color4F::g),
    col("startColorBlue", &C::startColor, &Color4F::b),
    col("startColorAlpha", &C::startColor, &Color4F::a),
    col("startColorVarianceRed", &C::startColorVariance, &Color4F::r),
    col("startColorVarianceGreen", &C::startColorVariance, &Color4F::g),
    col("startColorVarianceBlue", &C::startColorVariance, &Color4F::b),
    col("startColorVarianceAlpha", &C::startColorVariance, &Color4F::a),
    col("finishColorRed", &C::finishColor, &Color4F::r),
    col("finishColorGreen", &C::finishColor, &Color4F::g),
    col("finishColorBlue", &C::finishColor, &Color4F::b),
    col("finishColorAlpha", &C::finishColor, &Color4F::a),
    col("finishColorVarianceRed", &C::finishColorVariance, &Color4F::r),
    col("finishColorVarianceGreen", &C::finishColorVariance, &Color4F::g),
    col("finishColorVarianceBlue", &C::finishColorVariance, &Color4F::b),
    col("finishColorVarianceAlpha", &C::finishColorVariance, &Color4F::a),
    f("rotationStart", &C::rotationStart),
    f("rotationStartVariance", &C::rotationStartVariance),
    f("rotationEnd", &C::rotationEnd),
    f("rotationEndVariance", &C::rotationEndVariance),
    v2("sourcePositionx", &C::sourcePosition, &Vec2::x),
    v2("sourcePositiony", &C::sourcePosition, &Vec2::y),
    v2("sourcePositionVariancex", &C::sourcePositionVariance, &Vec2::x),
    v2("sourcePositionVariancey", &C::sourcePositionVariance, &Vec2::y),
    i("blendFuncSource", &C::blendSource, Check::Blend),
    i("blendFuncDestination", &C::blendDestination, Check::Blend),
    f("maxRadius", &C::maxRadius),
    f("maxRadiusVariance", &C::maxRadiusVariance),
    f("minRadius", &C::minRadius),
    f("minRadiusVariance", &C::minRadiusVariance),
    f("rotatePerSecond", &C::rotatePerSecond),
    f("rotatePerSecondVariance", &C::rotatePerSecondVariance),
    f("emissionRate", &C::emissionRate, Check::Rate),
};

// Reads the member a row points to; parse() uses it on a default configuration to find the
// fallback. The order of tests must match store(), and the last branch takes vec and axis as set.
double fieldValue(const ParticleConfig& d, const NumberKey& k) {
    double v = 0;
    if (k.field) {
        v = d.*k.field;
    } else if (k.intField) {
        v = d.*k.intField;
    } else if (k.color) {
        v = (d.*k.color).*k.channel;
    } else {
        v = (d.*k.vec).*k.axis;
    }
    return v;
}

void store(ParticleConfig& c, const NumberKey& k, double v) {
    if (k.field) {
        c.*k.field = static_cast<float>(v);
    } else if (k.intField) {
        // The cast drops any fraction. It is in range because parse() stores only values that
        // passed their check, or defaults.
        c.*k.intField = static_cast<int>(v);
    } else if (k.color) {
        (c.*k.color).*k.channel = static_cast<float>(v);
    } else {
        (c.*k.vec).*k.axis = static_cast<float>(v);
    }
}

// The text of a value element, or nothing when it is not a scalar (<dict>, <array>, ...).
std::optional<std::string_view> scalarText(const plist::Entry& value) {
    const std::string_view name = value.element;
    // The view points into the entry's own text, so the entry must outlive it.
    if (name == "real" || name == "integer" || name == "string") {
        return std::string_view{value.text};
    }
    // The element's name serves as its text, so a complaint quotes 'true' and not <true>.
    if (name == "true") {
        return std::string_view{"true"};
    }
    if (name == "false") {
        return std::string_view{"false"};
    }
    return std::nullopt;
}

// Makes text from the file fit for a one-line message: at most 40 bytes, with control characters
// turned into spaces. Text of exactly 40 bytes is shown whole; 41 bytes lose the last one and gain
// dots.
std::string shown(std::string_view text) {
    constexpr std::size_t kShown = 40;
    std::string s{text.substr(0, kShown)};
    for (char& ch : s) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and the
        // letters they belong to would be blanked.
        if (static_cast<unsigned char>(ch) < 0x20) {
            ch = ' ';
        }
    }
    return text.size() > kShown ? s + "..." : s;
}

}  // namespace

// Always returns a usable configuration: what cannot be read keeps or gets its default, and the
// reason is added to errors, which may be null. If the list as a whole cannot be read, the result
// is all defaults with one error.
ParticleConfig ParticleConfig::parse(std::string_view xml, std::vector<std::string>* errors) {
    ParticleConfig c;
    const ParticleConfig defaults;
    auto complain = [errors](std::string line) {
        if (errors) {
            errors->push_back(std::move(line));
        }
    };

    std::vector<plist::Entry> entries;
    std::string error;
    if (!plist::readDict(xml, entries, error)) {
        complain(error);
        return c;
    }

    for (const plist::Entry& value : entries) {
        const std::string_view name = trim(value.key);
        // An element of "key" here means that another key followed where the value belonged. The
        // member is left as it was.
        if (value.element.empty() || value.element == "key") {
            complain("no value for " + shown(name));
            continue;
        }
        if (name == "textureFileName") {
            if (value.element == "string") {
                c.textureFileName = trim(value.text);
            } else {
                complain("bad value for textureFileName (not a string; using none)");
            }
            continue;
        }
        // A name found in no row is passed over without a complaint.
        for (const NumberKey& k : kNumbers) {
            if (k.key != name) {
                continue;
            }
            const auto text = scalarText(value);
            const std::optional<double> v = text ? readNumber(*text) : std::optional<double>{};
            // For example, -3 for duration reads as a number but fails its check, so the line says
            // "bad value '-3' for duration" and names the default used instead.
            if (!v || !passes(k.check, *v)) {
                const std::string what =
                    text ? "'" + shown(*text) + "'" : "<" + value.element + ">";
                const double fallback = fieldValue(defaults, k);
                complain("bad value " + what + " for " + std::string{name} + " (using " +
                         Trace::number(fallback) + ")");
                // Storing the default matters when a key comes twice: a bad second value replaces
                // a good first one, just as a good second value would.
                store(c, k, fallback);
            } else {
                store(c, k, *v);
            }
            break;
        }
    }
    return c;
}

}  // namespace engine
