// The advertising layer: an SDK-shaped API (initialisation with a completion callback handed to
// the game thread through a main-thread executor, a global request configuration, ad requests,
// the anchored adaptive banner size, banner, interstitial and rewarded ads with their events)
// and, behind it, a provider. The built-in provider serves house ads: it fills after a short
// delay, can be told to fail every load, contacts no network, and records every call.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ads {

enum class ChildDirected { Unspecified, Yes, No };

struct RequestConfiguration {
    ChildDirected childDirected = ChildDirected::Unspecified;
    std::vector<std::string> testDeviceIds;
};

class AdRequestBuilder;

class AdRequest {
  public:
    using Builder = AdRequestBuilder;
    std::vector<std::string> testDevices;
    std::vector<std::string> keywords;
    bool childDirectedTagged = false;
    bool childDirected = false;
    std::vector<std::pair<std::string, std::string>> extras;
    std::string describe() const;
};

class AdRequestBuilder {
  public:
    AdRequestBuilder& addTestDevice(std::string id);
    AdRequestBuilder& addKeyword(std::string keyword);
    AdRequestBuilder& tagForChildDirectedTreatment(bool childDirected);
    AdRequestBuilder& addExtra(std::string key, std::string value);
    AdRequest build() const { return request_; }

  private:
    AdRequest request_;
};

enum class Orientation { Current, Portrait, Landscape };

struct AdSize {
    static constexpr int kFullWidth = -1;
    int width = 320; // in points; kFullWidth for the whole screen width
    int height = 50;
    bool adaptive = false;
    // A banner as wide as asked (kFullWidth: the screen) and as high as suits the orientation
    // (Current: the screen's as it stands when asked).
    static AdSize anchoredAdaptive(Orientation orientation, int width);
    // The height in points that anchoredAdaptive gives for an orientation; records no call.
    static int adaptiveHeight(Orientation orientation);
};

// Points from the bottom edge of the screen that a bottom banner takes: the height of the one
// shown, or of the one the screen's current orientation gets, whichever is higher. Screens that
// show a banner keep their controls above this.
float bannerRoomPoints();

enum class AdPosition { Top, Bottom };

struct AdError {
    int code = 0;
    std::string message;
};

struct Reward {
    std::string type;
    double amount = 0;
};

// Event lists: every listener is called.
template <class... A> class Event {
  public:
    void operator+=(std::function<void(A...)> f) { listeners_.push_back(std::move(f)); }
    void operator()(A... a) const {
        auto copy = listeners_;
        for (auto& f : copy) f(a...);
    }
    size_t size() const { return listeners_.size(); }

  private:
    std::vector<std::function<void(A...)>> listeners_;
};

class Provider;

// Common to the three kinds of advertisement.
class Ad {
  public:
    virtual ~Ad();
    Ad(const Ad&) = delete;
    Ad& operator=(const Ad&) = delete;

    const std::string& unitId() const { return unitId_; }
    bool isLoaded() const { return loaded_; }
    bool isShowing() const { return showing_; }
    bool isDestroyed() const { return destroyed_; }
    void load(const AdRequest& request);
    void destroy();

    Event<> onAdLoaded;
    Event<AdError> onAdFailedToLoad;
    Event<> onAdOpening;
    Event<> onAdClosed;

  protected:
    Ad(std::string kind, std::string unitId);
    friend class Provider;
    friend class HouseProvider;
    std::string kind_;
    std::string unitId_;
    bool loaded_ = false;
    bool loading_ = false;
    bool showing_ = false;
    bool destroyed_ = false;
};

class BannerView : public Ad {
  public:
    BannerView(std::string unitId, AdSize size, AdPosition position);
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    Event<> onAdLeavingApplication;

  private:
    AdSize size_;
    AdPosition position_;
};

class InterstitialAd : public Ad {
  public:
    explicit InterstitialAd(std::string unitId);
    void show();
    // The player closes it (the close button of the house ad).
    void close();
    Event<> onAdLeavingApplication;
};

class RewardedAd : public Ad {
  public:
    explicit RewardedAd(std::string unitId);
    void show();
    void close();
    Event<AdError> onAdFailedToShow;
    Event<Reward> onUserEarnedReward;
};

struct InitializationStatus {
    bool ready = true;
};

// The SDK's global calls.
namespace sdk {
// Whether the app pauses while an ad is open on iOS; recorded only.
void setIosAppPauseOnBackground(bool pause);
void setRequestConfiguration(const RequestConfiguration& config);
const RequestConfiguration& requestConfiguration();
// Starts the SDK (on the game thread); `onComplete` runs on the game thread, whatever thread the
// provider finishes on (from another one, at the next pump).
void initialize(std::function<void(const InitializationStatus&)> onComplete);
bool initialized();
} // namespace sdk

// Runs actions on the game thread: post() from anywhere, run() once per frame on the game
// thread (the ads pump does).
namespace main_thread {
void post(std::function<void()> action);
void run();
} // namespace main_thread

// Behind the API: the provider, the call record and the settings.
class Provider {
  public:
    virtual ~Provider() = default;
    virtual void initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;
    virtual void load(Ad& ad, const AdRequest& request) = 0;
    virtual void show(Ad& ad) = 0;
    virtual void destroy(Ad& ad) = 0;
    // Advances pending fills; called once per frame with the frame time.
    virtual void tick(float dt) = 0;
};

// House ads: fill `fillDelay` seconds after a load (or fail it when `failLoads`), show at once.
class HouseProvider : public Provider {
  public:
    float fillDelay = 0.5f;
    float initDelay = 0.2f;
    bool failLoads = false;
    // Calls back late: completion and fills arrive this many seconds later still.
    float extraDelay = 0.0f;

    void initialize(std::function<void(const InitializationStatus&)> onComplete) override;
    void load(Ad& ad, const AdRequest& request) override;
    void show(Ad& ad) override;
    void destroy(Ad& ad) override;
    void tick(float dt) override;

    // Ads alive (created and not destroyed), for tests and the house-ad drawing.
    std::vector<Ad*> live() const;

  private:
    struct Pending {
        Ad* ad;
        float left;
    };
    std::vector<Pending> pending_;
    std::function<void(const InitializationStatus&)> init_;
    float initLeft_ = -1.0f;
};

// The provider in use (the house provider unless a test installs another; nullptr: the house
// provider again).
Provider& provider();
void setProvider(Provider* p);
HouseProvider& houseProvider();
// The calls made through the API, as text lines ("banner.create unit=... size=..."): the
// newest 200, oldest first.
std::vector<std::string>& callLog();
// Advances the provider and runs the main-thread actions; called once per frame.
void pump(float dt);
// Back to a fresh SDK (tests): not initialised, empty call log, default provider settings, the
// house ads' own English words.
void reset();

// The house ads' own words. This layer knows no language: the game hands them over in the
// player's language when it starts the SDK. In test mode the ads show their calls instead.
struct HouseCopy {
    std::string banner = "Tilestack  -  222 levels to clear. Can you beat your best?";
    std::string interstitial = "Take a break?\nEvery level keeps your best score.";
    std::string close = "X"; // the interstitial's close button
};
void setHouseCopy(HouseCopy copy);
const HouseCopy& houseCopy();

// Ad unit identifiers and the application identifier, read from settings.
struct Settings {
    std::string bannerUnitId;
    std::string interstitialUnitId;
    std::string appId;
    bool testMode = false; // the house ads show which call happened
};
// Parses "key = value" lines (banner_unit, interstitial_unit, app_id, test_mode; '#' starts a
// comment; CR, LF and CRLF end lines). Unknown keys and malformed lines are ignored, and listed
// in `problems` when given.
Settings parseSettings(const std::string& text, std::vector<std::string>* problems = nullptr);
// Reads the settings once, at start-up (main calls it; nothing reads them before). Native: the
// file $TILESTACK_ADS_CONFIG names, else "ads.conf" next to `executable` (main's argv[0]), else
// "ads.conf" in the working folder. Web: "ads.conf" served beside the page's index.html, fetched
// before the game starts. The file must be a regular file of at most 64 KiB; a file named by the
// variable that is missing, any file that cannot be read, is not a regular file or is too large,
// and each malformed line are reported through `log` ("ads: ..."; stderr when none), and what is
// not configured takes the built-in house-ad values.
void loadSettings(const std::string& executable,
                  const std::function<void(const std::string&)>& log = {});
// The settings read by loadSettings (the house-ad values until then).
const Settings& settings();
void setSettings(Settings s);

} // namespace ads
