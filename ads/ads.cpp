#include "ads/ads.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include <unistd.h>

#include "ads/house_view.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace ads {

namespace {

// The house ads serve what is not configured.
Settings withDefaults(Settings s) {
    // Each identifier is filled on its own, so a file that sets only banner_unit keeps that value
    // and gets the house values for the other two.
    if (s.bannerUnitId.empty()) s.bannerUnitId = "house-banner";
    if (s.interstitialUnitId.empty()) s.interstitialUnitId = "house-interstitial";
    if (s.appId.empty()) s.appId = "house-app";
    return s;
}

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
    std::thread::id gameThread;
    Settings settings = withDefaults(Settings{});
    HouseCopy copy;
};

// Built on the first call. An Ad's constructor calls this, so the state is complete before any ad
// is and, at exit, outlives even an ad with static storage.
State& state() {
    static State s;
    return s;
}

// The record keeps the newest calls only, so that it stays the same size however long the
// game runs (a banner and an interstitial make some twenty calls per game).
constexpr size_t kCallLogLimit = 200;

// Drops the oldest line before adding one: with 200 lines held, the next call removes the first
// and the size stays 200.
void record(std::string line) {
    std::vector<std::string>& calls = state().calls;
    if (calls.size() >= kCallLogLimit) calls.erase(calls.begin());
    calls.push_back(std::move(line));
}

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    // A blank string has no first character to keep, and substr() would throw when given npos as
    // its start.
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// A default size gives "320x50"; a full-width adaptive one in portrait gives "adaptive -1x50",
// since kFullWidth is printed as it is.
std::string describeSize(const AdSize& s) {
    return (s.adaptive ? "adaptive " : "") + std::to_string(s.width) + "x" +
           std::to_string(s.height);
}

} // namespace

// --- requests -------------------------------------------------------------------------------

AdRequestBuilder& AdRequestBuilder::addTestDevice(std::string id) {
    // The builder methods return the builder for chaining. build() hands out a copy, so adding
    // more afterwards leaves requests already built as they were.
    request_.testDevices.push_back(std::move(id));
    return *this;
}
AdRequestBuilder& AdRequestBuilder::addKeyword(std::string keyword) {
    request_.keywords.push_back(std::move(keyword));
    return *this;
}
AdRequestBuilder& AdRequestBuilder::tagForChildDirectedTreatment(bool childDirected) {
    // The tag is kept apart from its value so that describe() can tell an explicit "false" from
    // "unset".
    request_.childDirectedTagged = true;
    request_.childDirected = childDirected;
    return *this;
}
AdRequestBuilder& AdRequestBuilder::addExtra(std::string key, std::string value) {
    request_.extras.emplace_back(std::move(key), std::move(value));
    return *this;
}

// Two devices and one extra give "devices=[A,B] keywords=[] child=unset extras=[k=v]". Nothing is
// escaped, so a comma inside a value looks like a separator.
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
        // Equal sides count as portrait: 1280x720 leads to 32 points, 720x720 to 50.
        orientation = screen.width > screen.height ? Orientation::Landscape : Orientation::Portrait;
    }
    // Landscape banners are lower, as phones' are.
    return orientation == Orientation::Landscape ? 32 : 50;
}

// The height is settled now and does not follow a later turn of the screen; a new size must be
// asked for then. The width is stored as given, the negative kFullWidth included.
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
    // Starting from the current orientation's height reserves room before a banner has loaded. A
    // banner made in portrait (50) and still loaded after a turn to landscape (32) keeps the
    // result at 50.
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

// Leaves the live list whether or not destroy() ran, since destroy() keeps the ad listed. The
// provider hears of the end only here or in destroy(), not in both.
Ad::~Ad() {
    auto& live = state().live;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // A pending fill must not reach a deleted ad.
    if (!destroyed_) state().provider->destroy(*this);
}

void Ad::load(const AdRequest& request) {
    // Recorded before the check, so the log also shows calls made on a destroyed ad, which go no
    // further.
    record(kind_ + ".load unit=" + unitId_ + " " + request.describe());
    if (destroyed_) return;
    state().provider->load(*this, request);
}

void Ad::destroy() {
    record(kind_ + ".destroy unit=" + unitId_);
    if (destroyed_) return;
    // Set before the provider is told, so a repeated destroy() and the later destructor do not
    // reach it again. No closing event is raised here, even for an ad that was showing.
    destroyed_ = true;
    loaded_ = loading_ = showing_ = false;
    state().provider->destroy(*this);
}

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : Ad("banner", std::move(unitId)), size_(size), position_(position) {
    // Reads the member unitId_ because the parameter of nearly the same name was already moved
    // into the base.
    record("banner.create unit=" + unitId_ + " size=" + describeSize(size) +
           (position == AdPosition::Bottom ? " bottom" : " top"));
}

InterstitialAd::InterstitialAd(std::string unitId) : Ad("interstitial", std::move(unitId)) {
    record("interstitial.create unit=" + unitId_);
}

void InterstitialAd::show() {
    record("interstitial.show unit=" + unitId_);
    // An interstitial that is not ready is skipped without an event; the game has to ask
    // isLoaded() if it needs to know.
    if (destroyed_ || !loaded_ || showing_) return;
    state().provider->show(*this);
}

void InterstitialAd::close() {
    if (!showing_) return;
    // Both flags change before the event, so a handler may load the next ad at once without its
    // new state being overwritten. A second close() finds showing_ false and does nothing.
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
        // Unlike an interstitial, a rewarded ad tells its listeners that it could not show, so a
        // game waiting for the reward learns that none is coming.
        onAdFailedToShow(AdError{1, "not loaded"});
        return;
    }
    state().provider->show(*this);
}

void RewardedAd::close() {
    if (!showing_) return;
    showing_ = false;
    loaded_ = false;
    // The reward comes before the closing event, so a handler of onAdClosed can already count on
    // it. The flags are settled before both.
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
    // A reference to the stored configuration, not a snapshot: a later setRequestConfiguration()
    // or reset() changes what the caller sees through it.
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
    // Looked up by name so that initializing again adds no second runner. Two runners would count
    // each frame's time twice, and ads would fill in half their delay.
    if (!rt.find("AdsSdk")) {
        engine::Object& o = rt.create("AdsSdk");
        o.keepOnLoad();
        o.add<SdkRunner>();
        o.add<HouseAdView>();
    }
    // Must come before the provider starts: its callback compares threads with this value, and a
    // provider may call back at once.
    state().gameThread = std::this_thread::get_id();
    auto complete = [cb = std::move(onComplete)](const InitializationStatus& s) {
        // Set before the game's callback, so that initialized() already answers true inside it. An
        // empty callback is allowed.
        state().initialized = true;
        record("sdk.initialized");
        if (cb) cb(s);
    };
    // A provider may finish on a thread of its own: the SDK's state and the game's callback are
    // touched on the game thread only.
    state().provider->initialize([complete](const InitializationStatus& s) {
        if (std::this_thread::get_id() == state().gameThread)
            complete(s);
        else
            main_thread::post([complete, s] { complete(s); });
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
        // The lock covers only the swap. An action may itself call post(), which takes the same
        // mutex and would deadlock if it were still held; what it posts waits for the next run().
        std::lock_guard<std::mutex> lock(state().queueMutex);
        actions.swap(state().queue);
    }
    for (auto& a : actions) a();
}

} // namespace main_thread

// --- the house provider ----------------------------------------------------------------------

void HouseProvider::initialize(std::function<void(const InitializationStatus&)> onComplete) {
    // Calling this again before completion replaces the callback and starts the delay afresh, so
    // the earlier callback is not called.
    init_ = std::move(onComplete);
    initLeft_ = initDelay + extraDelay;
}

void HouseProvider::load(Ad& ad, const AdRequest&) {
    // A reload takes the old fill away at once: the ad counts as not loaded until the new one
    // arrives.
    ad.loaded_ = false;
    ad.loading_ = true;
    for (auto& p : pending_)
        if (p.ad == &ad) {
            // An ad has at most one pending entry. Loading again while it waits restarts the delay
            // and still ends in a single event.
            p.left = fillDelay + extraDelay;
            return;
        }
    pending_.push_back({&ad, fillDelay + extraDelay});
}

void HouseProvider::show(Ad& ad) {
    // Set before the event so that listeners find isShowing() true.
    ad.showing_ = true;
    ad.onAdOpening();
}

void HouseProvider::destroy(Ad& ad) {
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const Pending& p) { return p.ad == &ad; }),
                   pending_.end());
}

void HouseProvider::tick(float dt) {
    // A negative value means nothing is pending, so completion fires once. The default 0.2 with
    // ticks of 0.125 goes to 0.075, then to -0.05, and calls back on the second tick.
    if (initLeft_ >= 0.0f) {
        initLeft_ -= dt;
        if (initLeft_ < 0.0f) {
            // Moved out and cleared before the call, so a callback that initializes again has its
            // new callback and delay left intact.
            auto cb = std::move(init_);
            init_ = nullptr;
            if (cb) cb(InitializationStatus{});
        }
    }
    // Fills complete in the order they were asked for; an event handler may load again.
    std::vector<Ad*> done;
    // Due ads are collected and their entries erased before any event is raised, because a handler
    // that calls load() changes pending_ and would upset a loop over it. Exactly zero counts as
    // due: 0.5 with ticks of 0.25 fills on the second.
    for (auto& p : pending_) {
        p.left -= dt;
        if (p.left <= 0.0f) done.push_back(p.ad);
    }
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [](const Pending& p) { return p.left <= 0.0f; }),
                   pending_.end());
    for (Ad* ad : done) {
        ad->loading_ = false;
        // Read when the fill is due, not when it was asked for, so changing it also affects loads
        // already waiting. A failed ad keeps loaded_ false from load().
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

// Built from the shared list in order of creation, so it includes ads that another provider
// serves. The caller gets its own list, which ads created later do not change.
std::vector<Ad*> HouseProvider::live() const {
    std::vector<Ad*> out;
    for (Ad* a : state().live)
        if (!a->isDestroyed()) out.push_back(a);
    return out;
}

Provider& provider() {
    return *state().provider;
}
void setProvider(Provider* p) {
    // The provider is not owned and must stay alive while installed. Fills pending in the previous
    // one do not move over, and pump() no longer advances it.
    state().provider = p ? p : &state().house;
}
HouseProvider& houseProvider() {
    return state().house;
}
std::vector<std::string>& callLog() {
    return state().calls;
}

void pump(float dt) {
    // Ticking first lets actions posted during the tick run in this same pump instead of a frame
    // later.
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
    s.copy = HouseCopy{};
}

void setHouseCopy(HouseCopy copy) {
    state().copy = std::move(copy);
}

const HouseCopy& houseCopy() {
    return state().copy;
}

// --- settings --------------------------------------------------------------------------------

namespace {

// A settings file of a few lines; anything far larger is not one.
constexpr size_t kMaxSettingsFile = 64 * 1024;
// Where settings problems go without a log: the page shows stderr as errors, and these are
// notes.
std::FILE* notes() {
#ifdef __EMSCRIPTEN__
    return stdout;
#else
    return stderr;
#endif
}

// Problems listed one by one; the rest are counted in one line.
constexpr size_t kMaxProblems = 5;

// Quotes text for a message: at most 40 bytes, with each byte outside printable ASCII turned into
// '?', so a tab or a stray control code cannot disturb the output. Longer text ends in "...".
std::string shown(const std::string& s) {
    std::string out;
    for (char c : s.substr(0, 40)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    return "\"" + out + (s.size() > 40 ? "...\"" : "\"");
}

#ifndef __EMSCRIPTEN__
// "/opt/game/run" gives "/opt/game" and "run" gives "."; "/run" needs its own case because the
// part before its slash is empty.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The folder of the running executable: from its path as started, else the system's link.
std::string executableFolder(const std::string& executable) {
    // A name without a slash was found through the search path and says nothing about its folder.
    if (executable.find('/') != std::string::npos) return folderOf(executable);
    char buf[4096];
    // readlink() adds no terminating zero, so the string is built from the returned length. A
    // failure gives "", and the caller then leaves this folder out.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? folderOf(std::string(buf, static_cast<size_t>(n))) : "";
}

#endif

#ifdef __EMSCRIPTEN__
// The bodies are JavaScript, which clang-format would break.
// clang-format off

// The page's "ads.conf" (beside index.html), as the page's own request got it or, when that has
// not been answered yet, fetched here and waited for: its size in bytes with the text in `out`
// (cut to `capacity`), -1 when the site has none or the browser is offline (no ad could load
// then either; a waiting request passes the page's service worker by, so it would only fail),
// -2 (and the reason in `out`) when it could not be fetched.
EM_JS(int, ts_fetch_ads_conf, (char* out, int capacity), {
    // The page (web/index.html) asks for the file as it loads, beside the program, and starts
    // the program once it is answered: no waiting here. -1 there: it asked for none.
    var answer = Module["tilestackAdsConf"];
    if (answer === -1 || navigator.onLine === false) return -1;
    var status, text;
    if (answer && typeof answer === "object") {
        status = answer.status;
        text = answer.text;
        if (status === 0) {
            stringToUTF8(text, out, capacity);
            return -2;
        }
    } else {
        // Not answered yet (or another page): asked here, and waited for.
        try {
            var request = new XMLHttpRequest();
            request.open("GET", "ads.conf", false);
            request.send(null);
            status = request.status || 200; // 0: a file the browser read itself
            text = request.responseText || "";
        } catch (e) {
            stringToUTF8(String((e && e.name) || e), out, capacity);
            return -2;
        }
    }
    if (status === 404) return -1;
    if (status !== 200) {
        stringToUTF8("HTTP status " + status, out, capacity);
        return -2;
    }
    text = text || "";
    stringToUTF8(text, out, capacity);
    return lengthBytesUTF8(text);
});

// clang-format on
#endif

} // namespace

// Returns only what the text says: absent keys stay empty, as loadSettings() fills in the house
// values later. When a key is repeated, the last line wins.
Settings parseSettings(const std::string& text, std::vector<std::string>* problems) {
    Settings s;
    size_t lineNo = 0, unlisted = 0;
    // Lists up to kMaxProblems and counts the rest: eight bad lines with an empty list give five
    // entries and "3 more bad lines not listed".
    auto problem = [&](const std::string& what) {
        if (!problems) return;
        if (problems->size() < kMaxProblems)
            problems->push_back("line " + std::to_string(lineNo) + ": " + what);
        else
            ++unlisted;
    };
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trim(text.substr(start, end - start));
        // A CRLF counts as one line end, which keeps line numbers right: in "a\r\nb" the end is 1
        // and the next start 3. At the end of the text compare() sees an empty rest, and the start
        // moves past the size, ending the loop.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        ++lineNo;
        // Only a '#' that begins the trimmed line makes a comment; later in a line it is part of
        // the value.
        if (line.empty() || line[0] == '#') continue;
        // Splits at the first '=', so "app_id = a=b" gives the value "a=b".
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            problem("not a key = value line: " + shown(line) + "; ignored");
            continue;
        }
        const std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        if (key == "banner_unit") {
            s.bannerUnitId = value;
        } else if (key == "interstitial_unit") {
            s.interstitialUnitId = value;
        } else if (key == "app_id") {
            s.appId = value;
        } else if (key == "test_mode") {
            // The words are matched exactly: "True" is reported and read as off, even if an
            // earlier line had turned the mode on.
            s.testMode = value == "1" || value == "true" || value == "yes";
            if (!s.testMode && value != "0" && value != "false" && value != "no")
                problem("test_mode wants 1, 0, true, false, yes or no, not " + shown(value) +
                        "; read as off");
        } else {
            problem("unknown key " + shown(key) + "; ignored");
        }
    }
    if (unlisted > 0 && problems)
        problems->push_back(std::to_string(unlisted) + " more bad lines not listed");
    return s;
}

const Settings& settings() {
    return state().settings;
}

// Stores the values as given; empty identifiers are not replaced here.
void setSettings(Settings s) {
    state().settings = std::move(s);
}

void loadSettings(const std::string& executable,
                  const std::function<void(const std::string&)>& log) {
    auto say = [&log](const std::string& line) {
        if (log)
            log("ads: " + line);
        else
            std::fputs(("ads: " + line + "\n").c_str(), notes());
    };
    const std::string fallback = "; using the built-in house ads";
    std::string text, source;
#ifdef __EMSCRIPTEN__
    (void)executable;
    std::vector<char> buf(kMaxSettingsFile + 1);
    const int n = ts_fetch_ads_conf(buf.data(), static_cast<int>(buf.size()));
    if (n == -2)
        say("cannot fetch ads.conf (" + std::string(buf.data()) + ")" + fallback);
    else if (n > static_cast<int>(kMaxSettingsFile))
        say("ads.conf is larger than " + std::to_string(kMaxSettingsFile) + " bytes" + fallback);
    else if (n >= 0)
        text = buf.data(), source = "ads.conf";
#else
    // The variable names the one file to read; without it, ads.conf beside the executable,
    // else in the working folder, and none of them is no problem.
    struct Candidate {
        std::string path;
        bool named;
    };
    std::vector<Candidate> candidates;
    if (const char* env = std::getenv("TILESTACK_ADS_CONFIG"); env && *env) {
        candidates.push_back({env, true});
    } else {
        if (std::string dir = executableFolder(executable); !dir.empty())
            candidates.push_back({dir + "/ads.conf", false});
        candidates.push_back({"ads.conf", false});
    }
    for (const Candidate& c : candidates) {
        std::string error;
        bool missing = false;
        if (engine::readRegularFile(c.path, kMaxSettingsFile, text, error, &missing)) {
            source = c.path;
            break;
        }
        if (missing && !c.named) continue;
        say("cannot read " + c.path + (c.named ? " (named by TILESTACK_ADS_CONFIG): " : ": ") +
            error + fallback);
        break;
    }
#endif
    std::vector<std::string> problems;
    Settings s = parseSettings(text, &problems);
    for (const std::string& p : problems) say(source + " " + p);
    setSettings(withDefaults(std::move(s)));
}

} // namespace ads
