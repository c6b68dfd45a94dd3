/*
 * Draws the house ads on a canvas of their own and keeps it in step with the ads' state. onCreate
 * builds a banner strip and an interstitial panel once, both inactive, and keeps references to
 * them. Each onUpdate then looks through houseProvider().live() and switches, sizes and words
 * those objects to match. Control flows back through the close button alone: it closes the ad, and
 * a later onUpdate hides the panel.
 */
#include "ads/house_view.h"

#include <algorithm>

#include "ads/ads.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"

namespace ads {

using namespace engine;

namespace {

Object& panel(Runtime& rt, const char* name, Object* parent, Vec4 color) {
    Object& o = rt.create(name, parent);
    o.add<UiRect>().stretch();
    auto& img = o.add<Image>();
    img.color = color;
    img.fit = ImageFit::Stretch;
    return o;
}

Text& label(Runtime& rt, const char* name, Object* parent, float size, Vec4 color) {
    Object& o = rt.create(name, parent);
    o.add<UiRect>().stretch(12, 4, 12, 4);
    auto& t = o.add<Text>();
    t.fontSize = size;
    t.color = color;
    t.alignment = TextAnchor::MiddleCenter;
    t.bestFit = true;
    t.wrap = true;
    return t;
}

// The latest recorded call about an ad unit, for test mode.
std::string lastCall(const std::string& unit) {
    const auto& log = callLog();
    // The log runs oldest first, so walking it backwards meets the newest call first: after
    // create, load and loaded lines for a banner, the "banner.loaded" line is returned.
    for (auto it = log.rbegin(); it != log.rend(); ++it)
        if (it->find("unit=" + unit) != std::string::npos) return *it;
    // Reached when no kept line names the unit, for example once newer calls have pushed its lines
    // out.
    return "";
}

} // namespace

void HouseAdView::onCreate() {
    Runtime& rt = runtime();
    Object& cv = rt.create("HouseAds", &object());
    auto& canvas = cv.add<Canvas>();
    canvas.referenceResolution = Vec2(1280.0f, 720.0f);
    canvas.scaleMode = CanvasScale::ShorterSide;
    canvas.sortingOrder = 1000; // over every screen

    Object& b = panel(rt, "Banner", &cv, Vec4(0.16f, 0.1f, 0.3f, 0.96f));
    auto* br = b.get<UiRect>();
    // Replaces the full stretch from panel(): both anchors lie on the bottom edge and the height
    // comes from onUpdate.
    br->anchorMin = Vec2(0.0f, 0.0f);
    br->anchorMax = Vec2(1.0f, 0.0f);
    br->pivot = Vec2(0.5f, 0.0f);
    label(rt, "Text", &b, 28, Vec4(1.0f, 0.92f, 0.6f, 1.0f));
    banner_ = b.ref();
    // Looked up by the name passed to label() above, so the two strings must change together.
    bannerText_ = b.findChild("Text")->ref();
    b.setActive(false);

    Object& i = panel(rt, "Interstitial", &cv, Vec4(0.05f, 0.04f, 0.12f, 0.94f));
    label(rt, "Text", &i, 54, Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    Object& close = rt.create("Close", &i);
    close.add<UiRect>().place(Vec2(1.0f, 1.0f), Vec2(-24.0f, -24.0f), Vec2(96.0f, 96.0f));
    close.get<UiRect>()->pivot = Vec2(1.0f, 1.0f);
    close.get<UiRect>()->minSizePoints = Vec2(44.0f); // a finger's touch target
    close.add<Image>().color = Vec4(0.9f, 0.25f, 0.3f, 1.0f);
    // Captures nothing and looks the ads up at click time, so it holds no pointer to an ad deleted
    // since. live() returns its own vector, so an onAdClosed handler may create an ad during the
    // loop.
    close.add<Button>().onClick = [] {
        for (Ad* ad : houseProvider().live())
            if (auto* inter = dynamic_cast<InterstitialAd*>(ad); inter && inter->isShowing())
                inter->close();
    };
    Object& x = rt.create("X", &close);
    x.add<UiRect>().stretch();
    auto& xt = x.add<Text>();
    xt.fontSize = 56;
    xt.alignment = TextAnchor::MiddleCenter;
    interstitial_ = i.ref();
    interstitialText_ = i.findChild("Text")->ref();
    closeText_ = x.ref();
    i.setActive(false);
}

void HouseAdView::onUpdate() {
    BannerView* banner = nullptr;
    InterstitialAd* inter = nullptr;
    for (Ad* ad : houseProvider().live()) {
        // The last match wins: ads are listed in creation order, so of two loaded banners the
        // later created is drawn.
        if (auto* b = dynamic_cast<BannerView*>(ad); b && b->isLoaded()) banner = b;
        if (auto* s = dynamic_cast<InterstitialAd*>(ad); s && s->isShowing()) inter = s;
    }
    // The house copy (the words the game handed over), or in test mode the call that made
    // the ad.
    const bool test = settings().testMode;
    const HouseCopy& copy = houseCopy();
    auto show = [](ObjectRef& ref, const std::string& text) {
        if (Object* t = ref.get()) t->get<Text>()->text = text;
    };
    if (Object* b = banner_.get()) {
        b->setActive(banner != nullptr);
        if (banner) {
            // The banner's height in points, at the screen's pixel ratio, in canvas units.
            const Object* cv = b->parent();
            // The floor keeps the division below away from a zero scale. At 50 points, pixel ratio
            // 2 and scale 1.25, the strip is 100 / 1.25 = 80 units high.
            const float scale = cv ? std::max(0.01f, cv->get<Canvas>()->scale()) : 1.0f;
            const float px = banner->size().height * runtime().screen().pixelRatio;
            b->get<UiRect>()->sizeDelta = Vec2(0.0f, px / scale);
            show(bannerText_, test ? "[test] " + lastCall(banner->unitId()) : copy.banner);
        }
    }
    if (Object* i = interstitial_.get()) {
        i->setActive(inter != nullptr);
        if (inter) {
            show(interstitialText_,
                 test ? "[test] " + lastCall(inter->unitId()) : copy.interstitial);
            // Set here because setHouseCopy can change the words after onCreate; test mode keeps
            // them too.
            show(closeText_, copy.close);
        }
    }
}

} // namespace ads
