// gchosencenter.h -- the camera centre the player chose, kept apart from the clamped centre that is drawn
#pragma once

// The clamp that keeps the drawn centre inside the map depends on the window's and the map's size, both
// of which change while the game runs. The centre the player chose is kept here, so that when the
// window or the map grows back the camera returns to it instead of staying where the clamp pushed it.
class GChosenCenter {
 public:
  // Before the frame's moves: the drawn centre. A centre set since the previous frame's clamp (a jump to
  // a place) is chosen as it stands.
  void BeginMoves(float x, float y);
  // After the moves, before the clamp: an axis the player moved keeps its new place; every other axis
  // goes back to the chosen centre.
  void EndMoves(float* x, float* y);
  // After the clamp: where a moved axis was clamped to is the player's new choice for it.
  void Clamped(float x, float y);

 private:
  float chosenX = 0.0f;
  float chosenY = 0.0f;
  float beforeX = 0.0f;
  float beforeY = 0.0f;
  float drawnX = 0.0f;
  float drawnY = 0.0f;
  bool movedX = false;
  bool movedY = false;
};
