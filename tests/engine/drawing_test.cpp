// Drawing: the order of the draw list, batching, and what the offscreen renderer puts in
// pixels (placement, flips, opacity), render-to-texture and PNG output with alpha.
#include <SDL_image.h>

#include <cstdint>
#include <fstream>
#include <functional>

#include "engine/backend.h"
#include "support.h"

namespace enginetest {
namespace {

using engine::Color4B;
using engine::DrawList;
using engine::Sprite;

class Drawing : public EngineTest {
  protected:
    // The colour of the quad each vertex run came from, in drawing order.
    static std::vector<int> drawnReds(const DrawList& list) {
        std::vector<int> reds;
        for (std::size_t i = 0; i < list.vertices().size(); i += 6) {
            reds.push_back(list.vertices()[i].color.r);
        }
        return reds;
    }
    static Color4B pixel(const engine::Image& img, int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * img.width + x) * 4;
        return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
    }
};

TEST_F(Drawing, OrderIsZThenAdditionWithNegativeZUnderTheParent) {
    picture("p.png", 4, 4);
    engine::Node root;
    // Each sprite is told apart by the red of its tint.
    auto add = [](engine::Node& parent, int red, int z) {
        auto s = Sprite::create("p.png");
        s->setColor({static_cast<std::uint8_t>(red), 0, 0});
        return parent.addChild(std::move(s), z);
    };
    Sprite* parent = add(root, 10, 0);
    add(*parent, 11, 1);
    add(*parent, 12, -1);
    add(*parent, 13, 0);
    add(*parent, 14, -1);
    add(*parent, 15, 1);
    Sprite* hidden = add(root, 20, 0);
    add(*hidden, 21, 0);  // under a hidden parent: not drawn either
    hidden->setVisible(false);
    Sprite* faded = add(root, 30, 0);
    faded->setOpacity(0);
    add(*faded, 31, 0);  // opacity does not cascade: drawn
    Sprite* last = add(root, 40, 0);
    last->setZOrder(-5);  // reordered: first of all

    DrawList list;
    engine::collect(root, engine::Affine::identity(), list);
    EXPECT_EQ(drawnReds(list), (std::vector<int>{40, 12, 14, 10, 13, 11, 15, 31}));
    // One texture and one blend all along: a single batch.
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].vertexCount, 8u * 6);
}

TEST_F(Drawing, BatchesBreakOnTextureAndBlend) {
    picture("a.png", 4, 4);
    picture("b.png", 4, 4);
    engine::Node root;
    const char* files[] = {"a.png", "a.png", "b.png", "b.png", "a.png", "a.png"};
    std::vector<Sprite*> sprites;
    for (const char* f : files) {
        sprites.push_back(root.addChild(Sprite::create(f)));
    }
    sprites[5]->setAdditive(true);
    root.addChild(std::make_unique<engine::LayerColor>(Color4B{1, 2, 3, 255}));
    root.addChild(std::make_unique<engine::LayerColor>(Color4B{1, 2, 3, 0}));  // draws nothing

    DrawList list;
    engine::collect(root, engine::Affine::identity(), list);
    ASSERT_EQ(list.batches().size(), 5u);
    const std::size_t counts[] = {12, 12, 6, 6, 6};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(list.batches()[i].vertexCount, counts[i]) << i;
    }
    EXPECT_EQ(list.batches()[3].blend, engine::Blend::Additive);
    EXPECT_EQ(list.batches()[4].texture, nullptr);
}

TEST_F(Drawing, OffscreenRendererPlacesFlipsAndFades) {
    // Left half red, right half blue, so a flip shows.
    engine::Image two;
    two.width = 20;
    two.height = 10;
    two.rgba.resize(20 * 10 * 4);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * 20 + x) * 4;
            two.rgba[i] = x < 10 ? 255 : 0;
            two.rgba[i + 2] = x < 10 ? 0 : 255;
            two.rgba[i + 3] = 255;
        }
    }
    ASSERT_TRUE(two.savePng(assets_.path() / "two.png"));

    // A half-size view: the 768 x 1024 design space is fitted onto 384 x 512 pixels.
    director().setRenderer(engine::makeOffscreenRenderer(384, 512));
    ASSERT_NE(director().renderer(), nullptr);
    engine::Layer* layer = runLayer();
    Sprite* plain = layer->addChild(Sprite::create("two.png"));
    plain->setAnchorPoint({0, 0});
    plain->setPosition(0, 0);  // bottom left of the view
    Sprite* flipped = layer->addChild(Sprite::create("two.png"));
    flipped->setAnchorPoint({0, 0});
    flipped->setPosition(100, 1014);  // top of the view
    flipped->setFlippedX(true);
    Sprite* half = layer->addChild(Sprite::create("two.png"));
    half->setAnchorPoint({0, 0});
    half->setPosition(400, 400);
    half->setOpacity(128);
    half->setScale(2);

    director().drawScene();
    const engine::Image img = director().renderer()->readPixels();
    ASSERT_EQ(img.width, 384);
    ASSERT_EQ(img.height, 512);
    // Bottom left: the picture is 10 x 5 pixels here, red on the left.
    EXPECT_EQ(pixel(img, 1, 510), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(pixel(img, 8, 510), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(pixel(img, 12, 510), (Color4B{0, 0, 0, 255}));
    // Top row, mirrored: blue on the left.
    EXPECT_EQ(pixel(img, 51, 1), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(pixel(img, 58, 1), (Color4B{255, 0, 0, 255}));
    // Half opacity over black.
    const Color4B faded = pixel(img, 202, 307);
    EXPECT_NEAR(faded.r, 128, 3);
    EXPECT_EQ(faded.b, 0);
    EXPECT_EQ(director().lastDrawList().batches().size(), 1u);
}

TEST_F(Drawing, TurnedAndMirroredPicturesLandTheSameWhicheverWaySoftwareDrawsThem) {
    // 40 x 20: red on the left half, blue on the right.
    engine::Image two;
    two.width = 40;
    two.height = 20;
    two.rgba.resize(40 * 20 * 4);
    for (std::size_t i = 0; i < two.rgba.size(); i += 4) {
        const bool left = (i / 4) % 40 < 20;
        two.rgba[i] = left ? 255 : 0;
        two.rgba[i + 2] = left ? 0 : 255;
        two.rgba[i + 3] = 255;
    }
    ASSERT_TRUE(two.savePng(assets_.path() / "two.png"));
    director().setRenderer(engine::makeOffscreenRenderer(768, 1024));
    engine::Layer* layer = runLayer();
    struct Case {
        const char* what;
        float rotation, sx, sy;
        bool tinted;    // tinted turned pictures take the other path
        bool redAbove;  // a quarter turn clockwise puts the left half on top
    };
    for (const Case c : {Case{"quarter turn", 90, 1, 1, false, true},
                         Case{"quarter turn, tinted", 90, 1, 1, true, true},
                         Case{"quarter turn, scaled", 90, 2, 2, false, true},
                         Case{"quarter turn, scaled and tinted", 90, 2, 2, true, true},
                         Case{"quarter turn, mirrored", 90, -1, 1, false, false},
                         Case{"quarter turn, mirrored and tinted", 90, -1, 1, true, false},
                         Case{"three quarters", 270, 1.5f, 1.5f, false, false},
                         Case{"three quarters, tinted", 270, 1.5f, 1.5f, true, false}}) {
        SCOPED_TRACE(c.what);
        layer->removeAllChildren();
        Sprite* s = layer->addChild(Sprite::create("two.png"));
        s->setPosition(200, 824);  // pixel (200, 200)
        s->setRotation(c.rotation);
        s->setScale(c.sx, c.sy);
        if (c.tinted) {
            s->setColor({255, 255, 254});
        }
        director().drawScene();
        const engine::Image img = director().renderer()->readPixels();
        const float reach = 10 * std::fabs(c.sx);  // a quarter of the picture's length
        const Color4B above = pixel(img, 200, static_cast<int>(200 - reach));
        const Color4B below = pixel(img, 200, static_cast<int>(200 + reach));
        EXPECT_EQ(above.r > 200, c.redAbove);
        EXPECT_EQ(below.r > 200, !c.redAbove);
        EXPECT_EQ(above.b > 200, !c.redAbove);
        // Nothing beside it: it really turned.
        EXPECT_EQ(pixel(img, static_cast<int>(200 + 3 * reach), 200).a, 255);
        EXPECT_EQ(pixel(img, static_cast<int>(200 + 3 * reach), 200).r, 0);
        EXPECT_EQ(pixel(img, static_cast<int>(200 + 3 * reach), 200).b, 0);
    }
}

TEST_F(Drawing, TintedAndPlainPicturesCoverTheSamePixels) {
    // Plain turned pictures are blitted, tinted ones drawn as triangles: they must agree
    // (but for a few pixels along the edges).
    engine::Image two;
    two.width = 60;
    two.height = 30;
    two.rgba.resize(60 * 30 * 4);
    for (std::size_t i = 0; i < two.rgba.size(); i += 4) {
        const bool left = (i / 4) % 60 < 30;
        two.rgba[i] = left ? 255 : 0;
        two.rgba[i + 2] = left ? 0 : 255;
        two.rgba[i + 3] = 255;
    }
    ASSERT_TRUE(two.savePng(assets_.path() / "two.png"));
    director().setRenderer(engine::makeOffscreenRenderer(768, 1024));
    engine::Layer* layer = runLayer<engine::LayerColor>();
    static_cast<engine::LayerColor*>(layer)->setColor({90, 90, 90});
    static_cast<engine::LayerColor*>(layer)->setAlpha(255);
    auto draw = [&](float rotation, float sx, float sy, bool tinted) {
        layer->removeAllChildren();
        Sprite* s = layer->addChild(Sprite::create("two.png"));
        s->setPosition(300, 700);
        s->setRotation(rotation);
        s->setScale(sx, sy);
        if (tinted) {
            s->setColor({255, 255, 254});
        }
        director().drawScene();
        return director().renderer()->readPixels();
    };
    for (const auto& [rotation, sx, sy] : {std::tuple{30.0f, 1.0f, 1.0f},
                                           {135.0f, 2.0f, 2.0f},
                                           {-60.0f, -1.0f, 1.5f},
                                           {200.0f, 1.0f, -1.0f},
                                           {0.0f, 1.5f, 1.5f}}) {
        SCOPED_TRACE(rotation);
        const engine::Image plain = draw(rotation, sx, sy, false);
        const engine::Image tinted = draw(rotation, sx, sy, true);
        int covered = 0, differ = 0;
        // Red, blue, or the grey backdrop (anything else, such as a black hole, counts apart).
        const auto kind = [](const std::uint8_t* p) {
            return p[0] > 200 ? 1 : p[2] > 200 ? 2 : p[1] == 90 ? 0 : 3;
        };
        for (std::size_t i = 0; i < plain.rgba.size(); i += 4) {
            const int a = kind(&plain.rgba[i]);
            const int b = kind(&tinted.rgba[i]);
            EXPECT_NE(a, 3) << "a hole in the backdrop at " << i / 4;
            if (a == 3) {
                return;
            }
            covered += a != 0;
            differ += a != b;
        }
        EXPECT_GT(covered, 1500);
        EXPECT_LT(differ, covered / 10) << covered;
    }
}

TEST_F(Drawing, AFullScreenBackgroundFillsTheView) {
    // The size of every screen's background: large enough to trouble the software renderer.
    picture("background.png", 768, 1024, {10, 200, 30, 255});
    director().setRenderer(engine::makeOffscreenRenderer(768, 1024));
    engine::Layer* layer = runLayer();
    layer->addChild(Sprite::create("background.png"))->setPosition(384, 512);
    Sprite* parked = layer->addChild(Sprite::create("background.png"));
    parked->setPosition(-5000, 9000);  // off screen, as props wait
    parked->setScale(3);
    director().drawScene();
    const engine::Image img = director().renderer()->readPixels();
    for (const auto& [x, y] : {std::pair{0, 0},
                               {767, 0},
                               {0, 1023},
                               {767, 1023},
                               {384, 512},
                               {255, 199},
                               {256, 200},
                               {511, 601}}) {
        EXPECT_EQ(pixel(img, x, y), (Color4B{10, 200, 30, 255})) << x << "," << y;
    }
}

TEST_F(Drawing, APictureBlownUpFarBeyondTheViewShowsItsVisiblePartInPlace) {
    // A 40 x 40 picture, left half red and right half blue, scaled 50 times about the
    // centre of the view, as a full-screen backdrop is: only its middle lands on the view.
    engine::Image img;
    img.width = img.height = 40;
    img.rgba.resize(40 * 40 * 4);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * 40 + x) * 4;
            img.rgba[i] = x < 20 ? 255 : 0;
            img.rgba[i + 2] = x < 20 ? 0 : 255;
            img.rgba[i + 3] = 255;
        }
    }
    ASSERT_TRUE(img.savePng(assets_.path() / "halves.png"));
    director().setRenderer(engine::makeOffscreenRenderer(768, 1024));
    engine::Layer* layer = runLayer();
    Sprite* backdrop = layer->addChild(Sprite::create("halves.png"));
    backdrop->setPosition(384, 512);
    backdrop->setScale(50);
    director().drawScene();
    const engine::Image shot = director().renderer()->readPixels();
    // The seam between the halves falls on the view's centre line.
    EXPECT_EQ(pixel(shot, 0, 0), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(pixel(shot, 383, 512), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(pixel(shot, 384, 512), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(pixel(shot, 767, 1023), (Color4B{0, 0, 255, 255}));
}

TEST_F(Drawing, AWindowLetterboxesTheViewIntoItsViewport) {
    // SDL's dummy video driver: a real window object with a framebuffer and no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 1000, 1024, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        auto renderer = engine::makeWindowRenderer(window);
        ASSERT_NE(renderer, nullptr);
        renderer->setViewport(116, 0, 768, 1024);
        director().setRenderer(std::move(renderer));
        auto* fill = runLayer<engine::LayerColor>();
        fill->setColor({200, 0, 0});
        fill->setAlpha(255);
        director().drawScene();
        const engine::Image view = director().renderer()->readPixels();
        ASSERT_EQ(view.width, 768);
        ASSERT_EQ(view.height, 1024);
        EXPECT_EQ(pixel(view, 0, 0), (Color4B{200, 0, 0, 255}));
        EXPECT_EQ(pixel(view, 767, 1023), (Color4B{200, 0, 0, 255}));
        director().renderer()->setViewport(0, 0, 0, 0);  // back to the whole window
        const engine::Image whole = director().renderer()->readPixels();
        ASSERT_EQ(whole.width, 1000);
        EXPECT_EQ(pixel(whole, 50, 500), (Color4B{0, 0, 0, 255}));  // the bar
        EXPECT_EQ(pixel(whole, 500, 500), (Color4B{200, 0, 0, 255}));
        director().reset();
        director().setRenderer(nullptr);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(Drawing, RenderTextureSavesThePictureWithAlpha) {
    director().setRenderer(engine::makeOffscreenRenderer(768, 1024));
    picture("dot.png", 10, 10, {0, 255, 0, 255});
    engine::Layer* layer = runLayer();
    Sprite* dot = layer->addChild(Sprite::create("dot.png"));
    dot->setPosition(5, 1019);  // the top-left corner of the view

    engine::RenderTexture target(768, 1024);
    target.setPosition(384, 512);
    target.begin();
    target.drawNode(*layer);
    target.end();
    const engine::Image& img = target.image();
    ASSERT_EQ(img.width, 768);
    ASSERT_EQ(img.height, 1024);
    // Rows top first; nothing drawn stays transparent.
    EXPECT_EQ(pixel(img, 2, 2), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(pixel(img, 400, 400).a, 0);

    ASSERT_TRUE(target.saveToFile("shot.png"));
    const auto file = director().files().writableFolder() / "shot.png";
    SDL_Surface* back = IMG_Load(file.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 768);
    EXPECT_EQ(back->h, 1024);
    EXPECT_TRUE(SDL_ISPIXELFORMAT_ALPHA(back->format->format));
    SDL_FreeSurface(back);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    EXPECT_EQ(traced("saved"), (std::vector<std::string>{"0.000 saved shot.png"}));
}

TEST_F(Drawing, EveryWayOfLayingAPictureMixesEachPixelByTheSameSums) {
    // Nineteen columns of one colour each and alphas from clear to solid (in runs of four and
    // a remainder, as the loops take them), over an opaque backdrop: every pixel must be the
    // straight-alpha sum, rounded, whether the picture is laid 1:1, scaled, tinted, faded or
    // added, and a picture of one colour (drawn as a fill) the same as any other.
    constexpr int kColumns = 19;
    constexpr std::uint8_t kAlpha[kColumns] = {0,   1,   2,  64,  127, 128, 129, 200, 254, 255,
                                               255, 255, 90, 180, 30,  255, 77,  3,   250};
    const auto texel = [&](int x) {
        return Color4B{static_cast<std::uint8_t>(13 * x + 7),
                       static_cast<std::uint8_t>(255 - 9 * x),
                       static_cast<std::uint8_t>(31 * x % 256), kAlpha[x]};
    };
    engine::Image columns;
    columns.width = kColumns;
    columns.height = 4;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            const Color4B c = texel(x);
            columns.rgba.insert(columns.rgba.end(), {c.r, c.g, c.b, c.a});
        }
    }
    ASSERT_TRUE(columns.savePng(assets_.path() / "columns.png"));
    const Color4B veil{59, 42, 74, 140};
    picture("veil.png", 8, 8, veil);

    director().setRenderer(engine::makeOffscreenRenderer(768, 1024));
    auto* layer = runLayer<engine::LayerColor>();
    const Color4B back{90, 140, 200, 255};
    layer->setColor({back.r, back.g, back.b});
    layer->setAlpha(255);

    const auto byRound = [](int sum) { return static_cast<int>(std::lround(sum / 255.0)); };
    struct Case {
        const char* what;
        const char* file;
        float scale;
        int opacity;
        engine::Color3B colour;
        bool additive;
    };
    for (const Case c :
         {Case{"1:1", "columns.png", 1, 255, {255, 255, 255}, false},
          Case{"1:1, faded", "columns.png", 1, 130, {255, 255, 255}, false},
          Case{"1:1, tinted", "columns.png", 1, 255, {200, 90, 255}, false},
          Case{"scaled", "columns.png", 2, 255, {255, 255, 255}, false},
          Case{"scaled, tinted and faded", "columns.png", 3, 77, {10, 250, 128}, false},
          Case{"added", "columns.png", 1, 255, {255, 255, 255}, true},
          Case{"added, scaled and faded", "columns.png", 2, 180, {255, 255, 255}, true},
          Case{"one colour, squeezed and faded", "veil.png", 2.5f, 200, {255, 255, 255}, false},
          Case{"one colour, tinted", "veil.png", 1, 255, {128, 255, 64}, false},
          Case{"one colour, added", "veil.png", 1.5f, 255, {255, 255, 255}, true}}) {
        SCOPED_TRACE(c.what);
        layer->removeAllChildren();
        Sprite* s = layer->addChild(Sprite::create(c.file));
        s->setAnchorPoint({0, 0});
        s->setPosition(100, 500);
        s->setScale(c.scale, c.scale * 0.85f);
        s->setOpacity(c.opacity);
        s->setColor(c.colour);
        s->setAdditive(c.additive);
        director().drawScene();
        const engine::Image img = director().renderer()->readPixels();
        const int width = static_cast<int>(s->contentSize().width * c.scale);
        for (int px = 0; px < width; ++px) {
            const int column = static_cast<int>((px + 0.5f) / c.scale);
            const Color4B t = c.file == std::string("veil.png") ? veil : texel(column);
            const int tint[3] = {c.colour.r, c.colour.g, c.colour.b};
            const int a = byRound(t.a * c.opacity);
            const int source[3] = {byRound(t.r * tint[0]), byRound(t.g * tint[1]),
                                   byRound(t.b * tint[2])};
            const int under[3] = {back.r, back.g, back.b};
            const Color4B got = pixel(img, 100 + px, 1024 - 502);
            const int seen[3] = {got.r, got.g, got.b};
            for (int k = 0; k < 3; ++k) {
                const int want = c.additive ? std::min(255, under[k] + byRound(source[k] * a))
                                            : byRound(source[k] * a + under[k] * (255 - a));
                EXPECT_EQ(seen[k], want) << "pixel " << px << ", channel " << k;
            }
            EXPECT_EQ(static_cast<int>(got.a), 255);
        }
    }
}

TEST_F(Drawing, AFrameOverTheKeptBottomOfTheListIsTheFrameDrawnAfresh) {
    // The software renderer keeps the unchanged bottom of the list drawn from frame to
    // frame; whatever changes, and wherever in the list, the frame must be the one a fresh
    // renderer draws from the same list.
    picture("back.png", 768, 1024, {40, 90, 160, 255});
    picture("prop.png", 120, 80, {200, 60, 20, 200});
    picture("other.png", 120, 80, {20, 200, 60, 255});
    engine::Node root;
    Sprite* back = root.addChild(Sprite::create("back.png"));
    back->setPosition(384, 512);
    back->setScale(1, 0.85f);  // squeezed, as every screen's layer is
    Sprite* low = root.addChild(Sprite::create("prop.png"));
    low->setPosition(200, 300);
    auto* shade = root.addChild(std::make_unique<engine::LayerColor>(Color4B{0, 0, 0, 60}));
    Sprite* high = root.addChild(Sprite::create("prop.png"));
    high->setPosition(500, 700);
    high->setRotation(20);
    Sprite* glow = root.addChild(Sprite::create("other.png"));
    glow->setPosition(520, 690);
    glow->setAdditive(true);

    auto kept = engine::makeOffscreenRenderer(768, 1024);
    const Color4B clear{30, 10, 40, 255};
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"first frame", [] {}},
        {"unchanged", [] {}},
        {"unchanged again", [] {}},
        {"the top moves", [&] { high->setPosition(510, 690); }},
        {"the bottom fades", [&] { back->setOpacity(128); }},
        {"unchanged after the fade", [] {}},
        {"a middle picture is another", [&] { low->setTexture("other.png"); }},
        {"the shade goes", [&] { shade->setVisible(false); }},
        {"the top goes", [&] { glow->setVisible(false); }},
        {"the shade is back", [&] { shade->setVisible(true); }},
        {"unchanged at the end", [] {}},
    };
    DrawList list;
    const auto frame = [&] {
        list.clear();
        engine::collect(root, engine::Affine::identity(), list);
        kept->render(list, clear);
    };
    for (const auto& [what, change] : steps) {
        SCOPED_TRACE(what);
        change();
        frame();
        auto fresh = engine::makeOffscreenRenderer(768, 1024);
        fresh->render(list, clear);
        const engine::Image a = kept->readPixels(), b = fresh->readPixels();
        ASSERT_EQ(a.rgba.size(), b.rgba.size());
        EXPECT_TRUE(a.rgba == b.rgba);
        // A while at rest, as between a child's moves: the still bottom of the list is kept.
        for (int n = 0; n < 40; ++n) {
            if (n % 2 == 0) {
                glow->setOpacity(static_cast<std::uint8_t>(200 + n));
            }
            frame();
        }
    }
}

TEST_F(Drawing, MissingAndBrokenPicturesGiveEmptySpritesLoggedOnce) {
    std::ofstream(assets_.path() / "broken.png") << "not a picture";
    for (int i = 0; i < 3; ++i) {
        Sprite missing("nowhere.png");
        Sprite broken("broken.png");
        EXPECT_EQ(missing.contentSize(), (engine::Size{0, 0}));
        EXPECT_EQ(broken.contentSize(), (engine::Size{0, 0}));
        EXPECT_EQ(missing.fileName(), "nowhere.png");
        DrawList list;
        engine::collect(missing, engine::Affine::identity(), list);
        EXPECT_TRUE(list.vertices().empty());
    }
    EXPECT_EQ(traced("log"), (std::vector<std::string>{"0.000 log missing asset nowhere.png",
                                                       "0.000 log unreadable picture broken.png"}));
}

TEST_F(Drawing, APictureTheAssetListKnowsIsDrawnAsAPlainPlaceholderOfItsSize) {
    // The list the asset build writes: a comment, two lost pictures, and a line that is not a
    // picture's size (left out, said once).
    std::ofstream(assets_.path() / "picture-sizes.txt") << "# picture\twidth\theight\n"
                                                        << "lost one.png\t40\t30\n"
                                                        << "broken.png\t12\t10\n"
                                                        << "odd.png\tforty\t3\n";
    std::ofstream(assets_.path() / "broken.png") << "not a picture";
    director().setRenderer(engine::makeOffscreenRenderer(768, 1024));
    engine::Layer* layer = runLayer();
    struct Case {
        const char* file;
        engine::Size size;
    };
    for (const Case c : {Case{"lost one.png", {40, 30}}, Case{"broken.png", {12, 10}},
                         Case{"odd.png", {0, 0}}, Case{"nowhere.png", {0, 0}}}) {
        for (int i = 0; i < 2; ++i) {
            const Sprite s(c.file);
            EXPECT_EQ(s.contentSize(), c.size) << c.file;
        }
    }
    Sprite* shown = layer->addChild(Sprite::create("lost one.png"));
    shown->setAnchorPoint({0, 0});
    shown->setPosition(100, 1024 - 200 - 30);  // pixels (100..140, 200..230) from the top
    director().drawScene();
    const engine::Image img = director().renderer()->readPixels();
    const Color4B inside = pixel(img, 120, 215), rim = pixel(img, 100, 215);
    // A quiet grey, opaque, with a darker rim: no alarm colour, and it keeps its place.
    EXPECT_EQ(inside.a, 255);
    EXPECT_TRUE(inside.r == inside.g && inside.g == inside.b && inside.r > 200) << int{inside.r};
    EXPECT_TRUE(rim.r == rim.g && rim.g == rim.b && rim.r < inside.r) << int{rim.r};
    EXPECT_EQ(pixel(img, 99, 215), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(traced("log"),
              (std::vector<std::string>{
                  "0.000 log missing asset lost one.png",
                  "0.000 log picture-sizes.txt line 4 is not NAME, WIDTH and HEIGHT between "
                  "tabs; such lines are left out",
                  "0.000 log unreadable picture broken.png", "0.000 log missing asset odd.png",
                  "0.000 log missing asset nowhere.png"}));
}

// A one-pixel palette PNG with a transparency table, as our pictures are stored.
std::string palettePng() {
    auto crc = [](const std::string& data) {
        std::uint32_t c = 0xffffffff;
        for (const unsigned char byte : data) {
            c ^= byte;
            for (int k = 0; k < 8; ++k) {
                c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
            }
        }
        return ~c;
    };
    auto be = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be(static_cast<std::uint32_t>(data.size())) + type + data + be(crc(type + data));
    };
    const std::string ihdr{"\0\0\0\1\0\0\0\1\x08\x03\0\0\0", 13};
    const std::string idat{"\x78\x9c\x63\x60\x00\x00\x00\x02\x00\x01", 10};
    return std::string{"\x89PNG\r\n\x1a\n", 8} + chunk("IHDR", ihdr) +
           chunk("PLTE", std::string{"\xff\0\0\0\xff\0", 6}) +
           chunk("tRNS", std::string{"\x80\xff", 2}) + chunk("IDAT", idat) + chunk("IEND", "");
}

TEST_F(Drawing, APictureCutShortIsUnreadableAndDoesNotHang) {
    const std::string whole = palettePng();
    std::ofstream(assets_.path() / "whole.png", std::ios::binary) << whole;
    // Cut inside the transparency table, and halfway: the decoder once read the stale bytes
    // of the table over and over for ever.
    const std::size_t inTable = whole.find("tRNS") + 5;
    std::ofstream(assets_.path() / "table.png", std::ios::binary) << whole.substr(0, inTable);
    std::ofstream(assets_.path() / "half.png", std::ios::binary)
        << whole.substr(0, whole.size() / 2);
    EXPECT_EQ(Sprite("whole.png").contentSize(), (engine::Size{1, 1}));
    EXPECT_EQ(Sprite("table.png").contentSize(), (engine::Size{0, 0}));
    EXPECT_EQ(Sprite("half.png").contentSize(), (engine::Size{0, 0}));
    EXPECT_EQ(traced("log"), (std::vector<std::string>{"0.000 log unreadable picture table.png",
                                                       "0.000 log unreadable picture half.png"}));
}

TEST_F(Drawing, TextureCacheDecodesOnceAndDropsTheUnused) {
    picture("a.png", 8, 4);
    picture("b.png", 2, 2);
    auto& cache = director().textureCache();
    const int before = cache.decodeCount();
    auto keep = std::make_unique<Sprite>("a.png");
    { Sprite temp("b.png"); }
    Sprite again("a.png");
    EXPECT_EQ(cache.decodeCount() - before, 2);
    EXPECT_EQ(cache.size(), 2u);
    cache.removeUnused();
    EXPECT_EQ(cache.size(), 1u);
    // Re-imaging follows the new picture's size.
    keep->setTexture("b.png");
    EXPECT_EQ(keep->contentSize(), (engine::Size{2, 2}));
    EXPECT_EQ(cache.decodeCount() - before, 3);
    cache.removeAll();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(again.contentSize(), (engine::Size{8, 4}));  // still holds its picture
}

TEST_F(Drawing, TextureCacheKeepsPicturesThatWentWithinItsBudgetMostRecentFirst) {
    // Four pictures of 8 x 8 (256 bytes each) against room for three.
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
        picture(name, 8, 8);
    }
    auto& cache = director().textureCache();
    cache.setBudget(3 * 256);
    const int before = cache.decodeCount();
    auto inUse = std::make_unique<Sprite>("a.png");
    { Sprite b("b.png"), c("c.png"); }  // a screen that went
    { Sprite c("c.png"); }              // c asked for again: now more recent than b
    { Sprite d("d.png"); }
    EXPECT_EQ(cache.decodedBytes(), 4u * 256);
    cache.trimToBudget();
    // b, the least recently used of those no sprite holds, went; a stays although it is the
    // oldest, since a sprite shows it.
    EXPECT_EQ(cache.decodedBytes(), 3u * 256);
    const int decoded = cache.decodeCount();
    Sprite a("a.png"), c("c.png"), d("d.png");
    EXPECT_EQ(cache.decodeCount(), decoded);
    Sprite b("b.png");
    EXPECT_EQ(cache.decodeCount(), decoded + 1);
    EXPECT_EQ(cache.decodeCount() - before, 5);
    // With everything in use nothing can go, whatever the budget.
    cache.setBudget(0);
    cache.trimToBudget();
    EXPECT_EQ(cache.size(), 4u);
}

TEST_F(Drawing, AScreenOpenedAgainBuildsWithoutDecoding) {
    picture("room.png", 16, 16);
    auto& d = director();
    const auto screen = [] {
        auto scene = std::make_unique<engine::Scene>();
        scene->addChild(std::make_unique<Sprite>("room.png"));
        return scene;
    };
    d.runWithScene(screen());
    d.mainLoop(1.0f / 60, false);
    const int decoded = d.textureCache().decodeCount();
    d.replaceScene(std::make_unique<engine::Scene>());
    d.mainLoop(1.0f / 60, false);
    d.mainLoop(1.0f / 60, false);  // the room's scene is gone
    d.replaceScene(screen());
    EXPECT_EQ(d.textureCache().decodeCount(), decoded);
}

std::unique_ptr<engine::Scene> screenShowing(std::initializer_list<const char*> pictures) {
    auto scene = std::make_unique<engine::Scene>();
    for (const char* name : pictures) {
        scene->addChild(std::make_unique<Sprite>(name));
    }
    return scene;
}

TEST_F(Drawing, AScreenNamedBeforeItOpensHasItsPicturesDecodedOffTheMainLoop) {
    for (const char* name : {"menu.png", "room.png", "bed.png", "lamp.png"}) {
        picture(name, 16, 8);
    }
    auto& d = director();
    auto& cache = d.textureCache();
    const auto menuPicture = cache.get("menu.png");  // held all along
    d.runWithScene(screenShowing({"menu.png"}));
    frames(1);
    cache.setBudget(0);  // what only the room showed goes with it
    // Each visit: the menu names the room, waits half a second, builds it, and the room
    // goes back to the menu. Returns the pictures the room's build decoded itself.
    const auto visitRoom = [&](std::initializer_list<const char*> pictures) {
        cache.prepare("room");
        frames(30);
        cache.waitForPrepared();
        const int before = cache.decodeCount();
        auto room = screenShowing(pictures);
        const int decoded = cache.decodeCount() - before;
        for (const auto& child : room->children()) {
            EXPECT_EQ(child->contentSize(), (engine::Size{16, 8}));
        }
        d.replaceScene(std::move(room));
        frames(1);
        d.replaceScene(screenShowing({"menu.png"}));
        frames(2);
        return decoded;
    };
    EXPECT_EQ(visitRoom({"room.png", "bed.png"}), 2);  // learnt
    EXPECT_EQ(cache.preparedCount(), 0);
    const int decodes = cache.decodeCount();
    // Opened again: both were decoded in the wait, none in the build, none on the main loop.
    EXPECT_EQ(visitRoom({"room.png", "bed.png", "lamp.png"}), 1);
    EXPECT_EQ(cache.preparedCount(), 2);
    EXPECT_EQ(cache.decodeCount(), decodes + 1);
    // What the room asked for the last time is what is prepared the next.
    EXPECT_EQ(visitRoom({"room.png", "lamp.png"}), 0);
    EXPECT_EQ(cache.preparedCount(), 4);  // the bed was decoded, and let go unused
    EXPECT_EQ(visitRoom({"room.png", "lamp.png"}), 0);
    EXPECT_EQ(cache.preparedCount(), 6);
    EXPECT_EQ(cache.decodeCount(), decodes + 1);
}

TEST_F(Drawing, ALaterLaunchPreparesAScreenTheFirstTimeItOpens) {
    for (const char* name : {"menu.png", "room.png", "bed.png"}) {
        picture(name, 16, 8);
    }
    auto& d = director();
    auto& cache = d.textureCache();
    const auto openRoom = [&] {
        d.replaceScene(screenShowing({"menu.png"}));
        frames(1);
        cache.prepare("room");
        frames(30);
        cache.waitForPrepared();
        const int before = cache.decodeCount();
        d.replaceScene(screenShowing({"room.png", "bed.png"}));
        const int decoded = cache.decodeCount() - before;
        frames(1);
        return decoded;
    };
    d.runWithScene(std::make_unique<engine::Scene>());
    EXPECT_EQ(openRoom(), 2);
    const auto kept = d.files().writableFolder() / "screen-pictures.txt";
    ASSERT_TRUE(std::filesystem::exists(kept));

    // The next launch, with a few lines in the file that name no picture of the game's own
    // or are no list lines at all: those are left out.
    d.replaceScene(std::make_unique<engine::Scene>());
    frames(2);
    cache.clear();
    std::ofstream(kept, std::ios::app)
        << "room\t../menu.png\nroom\t/etc/hostname\nno tab\n\tbed.png\n";
    EXPECT_EQ(openRoom(), 0);
    EXPECT_EQ(cache.preparedCount(), 2);
}

}  // namespace
}  // namespace enginetest
