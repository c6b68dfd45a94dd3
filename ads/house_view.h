// Draws the house ads: the banner along the bottom of the screen and the interstitial over the
// whole screen with a close button, in the words the game handed over (ads::setHouseCopy). In
// test mode both say which call made them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace ads {

class HouseAdView : public engine::Component {
  public:
    void onCreate() override;
    void onUpdate() override;

  private:
    engine::ObjectRef banner_, bannerText_, interstitial_, interstitialText_, closeText_;
};

} // namespace ads
