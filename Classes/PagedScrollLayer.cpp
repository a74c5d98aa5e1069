#include "PagedScrollLayer.h"

#include <algorithm>
#include <cmath>

#include "GameState.h"
#include "Screen.h"
#include "ZEMScrollingMenuNew.h"

// --- the layout ---------------------------------------------------------------------------
namespace {
// Items sit half a page apart, a little below the menu's centre.
constexpr float kItemY = -20;
constexpr float kRestScale = 0.9f;
constexpr float kSmallScaleX = 0.45f;
constexpr float kSmallScaleY = 0.6f;
// A drag pages the strip when it travels more than a sixth of the page width.
constexpr int kPageTravelParts = 6;
constexpr float kPageSeconds = 0.3f;
constexpr float kSettleSeconds = 0.4f;
// The first build of the process slides the strip in from far left.
constexpr float kSlideInOffset = 5700;
constexpr float kSlideInSeconds = 1.0f;
constexpr float kFirstTouchDelay = 1.5f;
constexpr float kLaterTouchDelay = 0.1f;
constexpr int kTouchPriority = -150;
constexpr const char* kPageSound = "play button.mp3";

// An x in whole units, as drags are measured. The engine keeps touches on the view, but the
// strip's parent may map them anywhere: a far point is taken at a distance no drag can
// reach, so the difference of two can never overflow.
int wholeUnits(float x) {
    constexpr float kFarthest = 1 << 20;
    return static_cast<int>(std::clamp(x, -kFarthest, kFarthest));
}
}  // namespace

// --- the build ----------------------------------------------------------------------------
std::unique_ptr<PagedScrollLayer> PagedScrollLayer::create(
    std::vector<std::unique_ptr<engine::MenuItem>> items, engine::Rect rect) {
    auto strip = std::make_unique<PagedScrollLayer>();
    if (!strip->init(std::move(items), rect)) {
        return nullptr;
    }
    return strip;
}

bool PagedScrollLayer::init(std::vector<std::unique_ptr<engine::MenuItem>> items,
                            engine::Rect rect) {
    currentPage = 1;
    pageWidth = static_cast<int>(Services::windowSize().width);
    touchRect = rect;

    // A targeted handler ahead of the menus that lets every touch through to them too.
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(false);

    auto menu = std::make_unique<ZEMScrollingMenuNew>();
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i]->setPosition(static_cast<float>(i) * static_cast<float>(pageWidth) / 2, kItemY);
        items[i]->setAnchorPoint({0.5f, 0.5f});
        pageItems.push_back(menu->addChild(std::move(items[i])));
    }
    pageMenu = addChild(std::move(menu));
    pageCount = static_cast<int>(pageItems.size());

    schedule(&PagedScrollLayer::scaleItems);

    if (isScrollLayerFirstTime != 0) {
        pageMenu->setEnabled(false);
        touchState = kSlidingIn;
        stopAllActions();
        scheduleOnce(&PagedScrollLayer::setTouchON, kFirstTouchDelay);
        setPosition(position().x - kSlideInOffset, position().y);
        runAction(engine::moveTo(kSlideInSeconds, {0, 0}));
    } else {
        scheduleOnce(&PagedScrollLayer::setTouchON, kLaterTouchDelay);
    }
    return true;
}

float PagedScrollLayer::restX(int n) const {
    // Integer arithmetic, as the pages are whole units apart.
    return static_cast<float>(-((n - 1) * pageWidth) / 2);
}

void PagedScrollLayer::moveToPage(int n) {
    stopAllActions();
    setPosition(restX(n), 0);
    currentPage = n;
}

void PagedScrollLayer::slideTo(int page) {
    Services::audio().playEffect(kPageSound);
    stopAllActions();
    runAction(engine::moveTo(kPageSeconds, {restX(page), 0}));
    currentPage = page;
}

void PagedScrollLayer::moveToNextPage() {
    slideTo(currentPage + 1);
}

void PagedScrollLayer::moveToPreviousPage() {
    slideTo(currentPage - 1);
}

void PagedScrollLayer::setTouchON() {
    pageMenu->setEnabled(true);
    touchState = kReady;
    setTouchEnabled(true);
}

// --- the touch handlers -------------------------------------------------------------------
bool PagedScrollLayer::onTouchBegan(const engine::Touch& touch) {
    const engine::Vec2 p = parent() ? parent()->convertToNodeSpace(touch.location) : touch.location;
    if (isOpenMultiLanguage == 0 && touchRect.contains(p) && touchState == kReady &&
        std::isfinite(p.x)) {
        touchState = kDragging;
        dragStartX = wholeUnits(p.x);
    }
    return true;
}

void PagedScrollLayer::onTouchMoved(const engine::Touch& touch) {
    if (isOpenMultiLanguage != 0 || touchState != kDragging) {
        return;
    }
    const engine::Vec2 p = parent() ? parent()->convertToNodeSpace(touch.location) : touch.location;
    if (!std::isfinite(p.x)) {
        return;
    }
    setPosition(restX(currentPage) + (p.x - static_cast<float>(dragStartX)), 0);
}

void PagedScrollLayer::onTouchEnded(const engine::Touch& touch) {
    if (isOpenMultiLanguage != 0 || touchState != kDragging) {
        return;
    }
    const engine::Vec2 p = parent() ? parent()->convertToNodeSpace(touch.location) : touch.location;
    // A lift at no real place travelled nothing: the strip settles where it was.
    const int travel = std::isfinite(p.x) ? wholeUnits(p.x) - dragStartX : 0;
    const int threshold = pageWidth / kPageTravelParts;
    if (travel < -threshold && currentPage < pageCount) {
        moveToNextPage();
    } else if (travel > threshold && currentPage > 1) {
        moveToPreviousPage();
    } else {
        moveToPage(currentPage);
    }
    touchState = kReady;
    unschedule(&PagedScrollLayer::touchOnOff);
    scheduleOnce(&PagedScrollLayer::touchOnOff, kSettleSeconds);
}

// A finger taken away by the system never left the strip between two pages.
void PagedScrollLayer::onTouchCancelled(const engine::Touch&) {
    if (touchState != kDragging) {
        return;
    }
    moveToPage(currentPage);
    touchState = kReady;
}

// --- the timed callbacks ------------------------------------------------------------------
void PagedScrollLayer::touchOnOff() {
    moveToPage(currentPage);
}

void PagedScrollLayer::scaleItems() {
    for (auto* item : pageItems) {
        const engine::Vec2 world = convertToWorldSpace(item->position());
        if (world.x == 0) {
            item->setScale(kRestScale * avg());
        } else {
            item->setScale(kSmallScaleX * POSX(), kSmallScaleY * POSY());
        }
    }
}
