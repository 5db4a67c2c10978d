// The keys and menu actions the game reads, without any platform's key codes.
#pragma once

namespace luvora {

/// Keys the game's menus and the virtual tilt use.
enum class Key {
    Escape, Return, Space, Backspace, Delete, Tab, Left, Right, Up, Down, Home, End,
    W, A, S, D, F11,
    Count  ///< number of keys, not a key
};

/// What menus respond to, from the keyboard or a gamepad.
enum class MenuAction {
    Back,    ///< Escape, gamepad B or Back: close a panel or pause
    Submit,  ///< Return, Space, gamepad A
    Up, Down, Left, Right,  ///< arrows, gamepad d-pad
    Count    ///< number of actions, not an action
};

}  // namespace luvora
