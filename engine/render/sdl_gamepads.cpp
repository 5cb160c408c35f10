/*
 * Turns SDL's controller events into calls on the game's controls and keeps a list of open
 * controllers in step with what is plugged in. The list owns its handles: a handle is closed when
 * its controller goes or when close_all runs. Input from all open controllers goes to the same
 * controls, with no mark of which one sent it.
 */
#include "engine/render/sdl_gamepads.hpp"

#include "engine/core/log.hpp"
#include "engine/platform/gamepad.hpp"

namespace ph::render {
namespace {

// Buttons without a case of their own, such as the shoulder buttons, become `other`.
PadButton pad_button(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::a;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::b;
    case SDL_CONTROLLER_BUTTON_X:
      return PadButton::x;
    case SDL_CONTROLLER_BUTTON_Y:
      return PadButton::y;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::start;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadButton::back;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::dpad_up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::dpad_down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::dpad_left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::dpad_right;
    default:
      return PadButton::other;
  }
}

// The triggers are axes too in SDL; they fall to `other`.
PadAxis pad_axis(Uint8 a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return PadAxis::left_x;
    case SDL_CONTROLLER_AXIS_LEFTY:
      return PadAxis::left_y;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return PadAxis::right_x;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return PadAxis::right_y;
    default:
      return PadAxis::other;
  }
}

}  // namespace

bool SdlGamepads::handle(const SDL_Event& e, GamepadControls& controls, bool act) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // Hot-plug: a controller plugged in at any time joins, once.
      SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
      // An added event carries a device index but a removed one an instance id, so the index was
      // turned into an id first; a second event for an open controller ends here.
      for (SDL_GameController* pad : pads_)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return true;
      // If opening fails the list stays as it was, and the event still counts as handled.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        pads_.push_back(pad);
        const char* name = SDL_GameControllerName(pad);
        log_info("window: game controller \"", name ? name : "?", "\"");
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = pads_.begin(); it != pads_.end(); ++it)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
          SDL_GameControllerClose(*it);
          // Erasing invalidates the loop's iterator, so the loop must be left right after.
          pads_.erase(it);
          log_info("window: a game controller went");
          // Happens whatever `act` says, and even if other controllers are still open.
          controls.release();
          break;
        }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // With `act` false the press or release is dropped, not kept for later, yet true is still
      // returned.
      if (act) controls.button(pad_button(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      // The value goes on as SDL gives it, -32768 to 32767, with no dead zone taken off here.
      if (act) controls.axis(pad_axis(e.caxis.axis), e.caxis.value);
      return true;
    default:
      return false;
  }
}

void SdlGamepads::close_all() {
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
  // Emptying the list lets the destructor call this again without closing a handle twice.
  pads_.clear();
}

}  // namespace ph::render
