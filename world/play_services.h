#pragma once
// What the subsystems below the game ask of the game's own play loop: the pause and its end,
// the local tank's controls released, and the input read while the front end's
// key-assignment screen listens. Installed with SetPlayServices by the game at start-up; the
// neutral one does nothing.

#include <cstdint>

class PlayServices {
 public:
  virtual ~PlayServices() = default;
  // Pauses the game: the tank stops, and the pause shows (a message in a network game, the
  // pause menu otherwise).
  virtual void PauseGame();
  // Ends a noted pause, with a delay when one is given (the network resume).
  virtual void ResumeGame(uint32_t delayMs);
  // In the game's input mode: the local tank's controls cleared, its firing and engine
  // sounds stopped.
  virtual void ReleaseTankControls();
  // Reads the buffered input records once and hands them on by the input mode.
  virtual void PollInput(void* window);
};

// Installs the play services (null restores the neutral ones).
void SetPlayServices(PlayServices* services);
PlayServices& Play();
