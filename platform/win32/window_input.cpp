/*
 * Turns a window message's virtual key, wParam and lParam into the module's WindowEvent.
 * KeyEventOf builds a key-down event from KeyOf, LetterOf and CurrentShift, and MouseEventOf
 * builds a mouse event from the client point packed in lParam.
 */
#include "window_input.h"

#include <windowsx.h>

namespace platform::win32 {

// Keys not listed, letters among them, map to Other; a letter reaches the caller through Letter
// instead.
Key KeyOf(WPARAM virtualKey) {
  switch (virtualKey) {
    case VK_TAB: return Key::Tab;
    case VK_LEFT: return Key::Left;
    case VK_RIGHT: return Key::Right;
    case VK_UP: return Key::Up;
    case VK_DOWN: return Key::Down;
    case VK_PRIOR: return Key::PageUp;
    case VK_NEXT: return Key::PageDown;
    case VK_HOME: return Key::Home;
    case VK_END: return Key::End;
    case VK_SPACE: return Key::Space;
    case VK_RETURN: return Key::Enter;
    case VK_ESCAPE: return Key::Escape;
    default: return Key::Other;
  }
}

// For example 'C' gives 'c'; any key outside A..Z gives '\0'. Shifted letters come out lower case
// as well.
char LetterOf(WPARAM virtualKey) {
  // The virtual keys of the letters are their capitals' codes.
  return virtualKey >= 'A' && virtualKey <= 'Z' ? static_cast<char>('a' + (virtualKey - 'A'))
                                                : '\0';
}

// GetKeyState reports the state as of the message being handled; its high bit is set while the key
// is down.
bool KeyHeld(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

ShiftState CurrentShift() { return {KeyHeld(VK_SHIFT), KeyHeld(VK_CONTROL), KeyHeld(VK_MENU)}; }

WindowEvent MouseEventOf(WindowEvent::Kind kind, MouseButton button, WPARAM wParam, LPARAM lParam) {
  WindowEvent event;
  event.Type = kind;
  event.Button = button;
  event.Position = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // Shift and Control come from the message's own MK_ flags, but MK_ has no flag for Alt, so Alt
  // is read from the key state.
  event.Shift = {(wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0, KeyHeld(VK_MENU)};
  return event;
}

WindowEvent KeyEventOf(WPARAM virtualKey) {
  WindowEvent event;
  event.Type = WindowEvent::Kind::KeyDown;
  event.KeyCode = KeyOf(virtualKey);
  event.Letter = LetterOf(virtualKey);
  event.Shift = CurrentShift();
  return event;
}

}  // namespace platform::win32
