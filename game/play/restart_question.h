// Restart asks first: the Restart button of the play screen's row opens a question over the
// board ("Panel/Canvas/RestartPanel", with Pbx_RestartYes and Pbx_RestartNo), and only its
// Restart deals the level again; Cancel goes back to the game as it was. While the question
// shows, no tap reaches the board. It sits on "GameManager" beside PlayScript and PlayExtras.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class RestartQuestion : public engine::Component {
  public:
    void onCreate() override;
    void onUpdate() override;

    // The row's Restart: shows the question (only while a game runs and is not paused).
    void Ask();
    // The question's buttons.
    void OnButtonYes();
    void OnButtonNo();

    bool Asking() const { return asking_; }

  private:
    void Show(bool on);
    engine::ObjectRef panel_;
    bool asking_ = false;
    bool yes_ = false; // Restart chosen, waiting for Again to be taken
};

} // namespace game
