#include "ads/ads.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "ads/house_view.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"

namespace ads {

namespace {

struct State {
    HouseProvider house;
    Provider* provider = &house;
    std::vector<std::string> calls;
    RequestConfiguration config;
    bool initialized = false;
    bool iosPause = false;
    std::vector<Ad*> live;
    std::mutex queueMutex;
    std::vector<std::function<void()>> queue;
    bool settingsLoaded = false;
    Settings settings;
};

State& state() {
    static State s;
    return s;
}

// The record keeps the newest calls only, so that it stays the same size however long the
// game runs (a banner and an interstitial make some twenty calls per game).
constexpr size_t kCallLogLimit = 200;

void record(std::string line) {
    std::vector<std::string>& calls = state().calls;
    if (calls.size() >= kCallLogLimit) calls.erase(calls.begin());
    calls.push_back(std::move(line));
}

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::string describeSize(const AdSize& s) {
    return (s.adaptive ? "adaptive " : "") + std::to_string(s.width) + "x" +
           std::to_string(s.height);
}

} // namespace

// --- requests -------------------------------------------------------------------------------

AdRequestBuilder& AdRequestBuilder::addTestDevice(std::string id) {
    request_.testDevices.push_back(std::move(id));
    return *this;
}
AdRequestBuilder& AdRequestBuilder::addKeyword(std::string keyword) {
    request_.keywords.push_back(std::move(keyword));
    return *this;
}
AdRequestBuilder& AdRequestBuilder::tagForChildDirectedTreatment(bool childDirected) {
    request_.childDirectedTagged = true;
    request_.childDirected = childDirected;
    return *this;
}
AdRequestBuilder& AdRequestBuilder::addExtra(std::string key, std::string value) {
    request_.extras.emplace_back(std::move(key), std::move(value));
    return *this;
}

std::string AdRequest::describe() const {
    std::string s = "devices=[";
    for (size_t i = 0; i < testDevices.size(); ++i) s += (i ? "," : "") + testDevices[i];
    s += "] keywords=[";
    for (size_t i = 0; i < keywords.size(); ++i) s += (i ? "," : "") + keywords[i];
    s += "] child=";
    s += childDirectedTagged ? (childDirected ? "true" : "false") : "unset";
    s += " extras=[";
    for (size_t i = 0; i < extras.size(); ++i)
        s += (i ? "," : "") + extras[i].first + "=" + extras[i].second;
    return s + "]";
}

int AdSize::adaptiveHeight(Orientation orientation) {
    if (orientation == Orientation::Current) {
        const engine::Screen& screen = engine::rt().screen();
        orientation = screen.width > screen.height ? Orientation::Landscape : Orientation::Portrait;
    }
    // Landscape banners are lower, as phones' are.
    return orientation == Orientation::Landscape ? 32 : 50;
}

AdSize AdSize::anchoredAdaptive(Orientation orientation, int width) {
    AdSize s;
    s.adaptive = true;
    s.width = width;
    s.height = adaptiveHeight(orientation);
    record("size.anchoredAdaptive width=" + std::to_string(width) +
           " height=" + std::to_string(s.height));
    return s;
}

float bannerRoomPoints() {
    int points = AdSize::adaptiveHeight(Orientation::Current);
    for (const Ad* ad : state().live)
        if (const auto* b = dynamic_cast<const BannerView*>(ad);
            b && b->isLoaded() && !b->isDestroyed() && b->position() == AdPosition::Bottom)
            points = std::max(points, b->size().height);
    return static_cast<float>(points);
}

// --- advertisements -----------------------------------------------------------------------

Ad::Ad(std::string kind, std::string unitId) : kind_(std::move(kind)), unitId_(std::move(unitId)) {
    state().live.push_back(this);
}

Ad::~Ad() {
    auto& live = state().live;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // A pending fill must not reach a deleted ad.
    if (!destroyed_) state().provider->destroy(*this);
}

void Ad::load(const AdRequest& request) {
    record(kind_ + ".load unit=" + unitId_ + " " + request.describe());
    if (destroyed_) return;
    state().provider->load(*this, request);
}

void Ad::destroy() {
    record(kind_ + ".destroy unit=" + unitId_);
    if (destroyed_) return;
    destroyed_ = true;
    loaded_ = loading_ = showing_ = false;
    state().provider->destroy(*this);
}

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : Ad("banner", std::move(unitId)), size_(size), position_(position) {
    record("banner.create unit=" + unitId_ + " size=" + describeSize(size) +
           (position == AdPosition::Bottom ? " bottom" : " top"));
}

InterstitialAd::InterstitialAd(std::string unitId) : Ad("interstitial", std::move(unitId)) {
    record("interstitial.create unit=" + unitId_);
}

void InterstitialAd::show() {
    record("interstitial.show unit=" + unitId_);
    if (destroyed_ || !loaded_ || showing_) return;
    state().provider->show(*this);
}

void InterstitialAd::close() {
    if (!showing_) return;
    showing_ = false;
    loaded_ = false; // an interstitial is shown once
    onAdClosed();
}

RewardedAd::RewardedAd(std::string unitId) : Ad("rewarded", std::move(unitId)) {
    record("rewarded.create unit=" + unitId_);
}

void RewardedAd::show() {
    record("rewarded.show unit=" + unitId_);
    if (destroyed_) return;
    if (!loaded_) {
        onAdFailedToShow(AdError{1, "not loaded"});
        return;
    }
    state().provider->show(*this);
}

void RewardedAd::close() {
    if (!showing_) return;
    showing_ = false;
    loaded_ = false;
    onUserEarnedReward(Reward{"coins", 1});
    onAdClosed();
}

// --- the SDK's global calls --------------------------------------------------------------

namespace sdk {

void setIosAppPauseOnBackground(bool pause) {
    state().iosPause = pause;
    record(std::string("sdk.setIosAppPauseOnBackground ") + (pause ? "true" : "false"));
}

void setRequestConfiguration(const RequestConfiguration& config) {
    state().config = config;
    std::string ids;
    for (size_t i = 0; i < config.testDeviceIds.size(); ++i)
        ids += (i ? "," : "") + config.testDeviceIds[i];
    const char* child = config.childDirected == ChildDirected::Unspecified ? "unspecified"
                        : config.childDirected == ChildDirected::Yes       ? "true"
                                                                           : "false";
    record(std::string("sdk.setRequestConfiguration child=") + child + " devices=[" + ids + "]");
}

const RequestConfiguration& requestConfiguration() {
    return state().config;
}

// The SDK's own object in the running game: advances the provider and runs the main-thread
// actions once per frame.
class SdkRunner : public engine::Component {
  public:
    void onUpdate() override { pump(runtime().time().deltaTime); }
};

void initialize(std::function<void(const InitializationStatus&)> onComplete) {
    record("sdk.initialize");
    engine::Runtime& rt = engine::rt();
    if (!rt.find("AdsSdk")) {
        engine::Object& o = rt.create("AdsSdk");
        o.keepOnLoad();
        o.add<SdkRunner>();
        o.add<HouseAdView>();
    }
    state().provider->initialize([cb = std::move(onComplete)](const InitializationStatus& s) {
        state().initialized = true;
        record("sdk.initialized");
        if (cb) cb(s);
    });
}

bool initialized() {
    return state().initialized;
}

} // namespace sdk

namespace main_thread {

void post(std::function<void()> action) {
    std::lock_guard<std::mutex> lock(state().queueMutex);
    state().queue.push_back(std::move(action));
}

void run() {
    std::vector<std::function<void()>> actions;
    {
        std::lock_guard<std::mutex> lock(state().queueMutex);
        actions.swap(state().queue);
    }
    for (auto& a : actions) a();
}

} // namespace main_thread

// --- the house provider ----------------------------------------------------------------------

void HouseProvider::initialize(std::function<void(const InitializationStatus&)> onComplete) {
    init_ = std::move(onComplete);
    initLeft_ = initDelay + extraDelay;
}

void HouseProvider::load(Ad& ad, const AdRequest&) {
    ad.loaded_ = false;
    ad.loading_ = true;
    for (auto& p : pending_)
        if (p.ad == &ad) {
            p.left = fillDelay + extraDelay;
            return;
        }
    pending_.push_back({&ad, fillDelay + extraDelay});
}

void HouseProvider::show(Ad& ad) {
    ad.showing_ = true;
    ad.onAdOpening();
}

void HouseProvider::destroy(Ad& ad) {
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const Pending& p) { return p.ad == &ad; }),
                   pending_.end());
}

void HouseProvider::tick(float dt) {
    if (initLeft_ >= 0.0f) {
        initLeft_ -= dt;
        if (initLeft_ < 0.0f) {
            auto cb = std::move(init_);
            init_ = nullptr;
            if (cb) cb(InitializationStatus{});
        }
    }
    // Fills complete in the order they were asked for; an event handler may load again.
    std::vector<Ad*> done;
    for (auto& p : pending_) {
        p.left -= dt;
        if (p.left <= 0.0f) done.push_back(p.ad);
    }
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [](const Pending& p) { return p.left <= 0.0f; }),
                   pending_.end());
    for (Ad* ad : done) {
        ad->loading_ = false;
        if (failLoads) {
            record(ad->kind_ + ".failed unit=" + ad->unitId_);
            ad->onAdFailedToLoad(AdError{3, "no fill"});
        } else {
            ad->loaded_ = true;
            record(ad->kind_ + ".loaded unit=" + ad->unitId_);
            ad->onAdLoaded();
        }
    }
}

std::vector<Ad*> HouseProvider::live() const {
    std::vector<Ad*> out;
    for (Ad* a : state().live)
        if (!a->isDestroyed()) out.push_back(a);
    return out;
}

Provider& provider() {
    return *state().provider;
}
HouseProvider& houseProvider() {
    return state().house;
}
std::vector<std::string>& callLog() {
    return state().calls;
}

void pump(float dt) {
    state().provider->tick(dt);
    main_thread::run();
}

void reset() {
    State& s = state();
    s.calls.clear();
    s.config = RequestConfiguration{};
    s.initialized = false;
    s.iosPause = false;
    {
        std::lock_guard<std::mutex> lock(s.queueMutex);
        s.queue.clear();
    }
    s.house = HouseProvider{};
    s.provider = &s.house;
}

// --- settings --------------------------------------------------------------------------------

Settings parseSettings(const std::string& text) {
    Settings s;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = trim(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        if (key == "banner_unit")
            s.bannerUnitId = value;
        else if (key == "interstitial_unit")
            s.interstitialUnitId = value;
        else if (key == "app_id")
            s.appId = value;
        else if (key == "test_mode")
            s.testMode = value == "1" || value == "true" || value == "yes";
    }
    return s;
}

const Settings& settings() {
    State& st = state();
    if (st.settingsLoaded) return st.settings;
    st.settingsLoaded = true;
    std::string text;
    const char* env = std::getenv("TILESTACK_ADS_CONFIG");
    for (const std::string& path : {std::string(env ? env : ""), std::string("ads.conf")}) {
        if (path.empty()) continue;
        if (engine::readFile(path, text)) break;
        text.clear();
    }
    st.settings = parseSettings(text);
    // The house ads serve when nothing is configured.
    if (st.settings.bannerUnitId.empty()) st.settings.bannerUnitId = "house-banner";
    if (st.settings.interstitialUnitId.empty())
        st.settings.interstitialUnitId = "house-interstitial";
    if (st.settings.appId.empty()) st.settings.appId = "house-app";
    return st.settings;
}

void setSettings(Settings s) {
    state().settings = std::move(s);
    state().settingsLoaded = true;
}

} // namespace ads
