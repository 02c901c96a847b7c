// gchosencenter.cpp -- the camera centre the player chose, kept apart from the clamped centre that is drawn
#include "gchosencenter.h"

void GChosenCenter::BeginMoves(float x, float y) {
  if (x != drawnX) chosenX = x;
  if (y != drawnY) chosenY = y;
  beforeX = x;
  beforeY = y;
}

void GChosenCenter::EndMoves(float* x, float* y) {
  movedX = *x != beforeX;
  movedY = *y != beforeY;
  if (!movedX) *x = chosenX;
  if (!movedY) *y = chosenY;
}

void GChosenCenter::Clamped(float x, float y) {
  drawnX = x;
  drawnY = y;
  if (movedX) chosenX = x;
  if (movedY) chosenY = y;
}
