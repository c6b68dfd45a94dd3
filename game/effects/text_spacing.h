// Widens the space between the characters of each line of its object's text control.
#pragma once

#include "engine/core/component.h"

namespace game {

class TextSpacing : public engine::Component {
  public:
    float _textSpacing = 0.0f; // extra canvas units between characters

    void onCreate() override;
    void onUpdate() override;

  private:
    void apply();
};

} // namespace game
