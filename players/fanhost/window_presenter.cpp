/*
 * Shows the visualisation area in a host window. Create scales the requested size to the display,
 * builds the window and routes its events to HandleEvent. HandleEvent turns them into HostInput
 * messages for the handler set through OnInput, except full-screen toggles, which it performs
 * itself. FramePainted copies the area into the window, and Finish writes the optional snapshot.
 */
#include "players/fanhost/window_presenter.h"

#include <cstdio>
#include <utility>

#include "players/fanhost/snapshot.h"
#include "platform/display_scale.h"

namespace fanhost {

using platform::WindowEvent;

std::unique_ptr<WindowPresenter> WindowPresenter::Create(int width, int height,
                                                         std::string snapshotPath) {
  // The constructor is private, so the presenter is built with new.
  std::unique_ptr<WindowPresenter> presenter(new WindowPresenter(std::move(snapshotPath)));
  // The size asked for is at 100 %: the window opens as large at the scale of the display it
  // opens on (where the pointer is), and the module draws at the window's size in device pixels.
  const platform::DisplayScale scale = platform::DisplayScaleAt(platform::CursorPos());
  width = scale.Px(width);
  height = scale.Px(height);
  platform::HostWindowStyle style;
  style.Title = "Vindelux Fan";
  style.ClientWidth = width;
  style.ClientHeight = height;
  // The callback holds a raw pointer to the presenter. The presenter owns the window, so the
  // window and its callback are destroyed with it.
  WindowPresenter* self = presenter.get();
  presenter->FWindow = platform::HostWindow::Create(
      style, [self](const WindowEvent& event) { self->HandleEvent(event); });
  if (!presenter->FWindow) return nullptr;
  // The surface gets the scaled size, matching the client size just requested.
  presenter->FArea.SetSize(width, height);
  presenter->FWindow->Show();
  return presenter;
}

void WindowPresenter::Send(HostInput::Kind kind, int x, int y) {
  // Events that arrive before a handler is set are dropped.
  if (FOnInput) FOnInput({kind, x, y});
}

void WindowPresenter::HandleEvent(const WindowEvent& event) {
  switch (event.Type) {
    case WindowEvent::Kind::Resize:
      // A resize to the current size sends no Resize input and leaves the surface as it is.
      if (event.ClientWidth == FArea.Width() && event.ClientHeight == FArea.Height()) return;
      FArea.SetSize(event.ClientWidth, event.ClientHeight);
      Send(HostInput::Kind::Resize, event.ClientWidth, event.ClientHeight);
      break;
    case WindowEvent::Kind::MouseDown:
      if (event.Button == platform::MouseButton::Left)
        Send(HostInput::Kind::Click, event.Position.X, event.Position.Y);
      break;
    case WindowEvent::Kind::DoubleClick:
      if (event.Button == platform::MouseButton::Left)
        FWindow->SetFullscreen(!FWindow->IsFullscreen());
      break;
    case WindowEvent::Kind::KeyDown:
      if (event.KeyCode == platform::Key::Space)
        Send(HostInput::Kind::TogglePause);
      else if (event.KeyCode == platform::Key::Escape || event.Letter == 'q')
        Send(HostInput::Kind::Quit);
      else if (event.Letter == 'f')
        FWindow->SetFullscreen(!FWindow->IsFullscreen());
      break;
    case WindowEvent::Kind::Paint: Send(HostInput::Kind::Frame); break;
    // Closing only asks the handler to quit; the window stays until the presenter is destroyed.
    case WindowEvent::Kind::CloseRequest: Send(HostInput::Kind::Quit); break;
    default: break;
  }
}

void WindowPresenter::FramePainted(long) {
  // The whole area is read back and presented after every painted frame.
  FWindow->Present(platform::ReadPixels(FArea.DC(), 0, 0, FArea.Width(), FArea.Height()));
}

bool WindowPresenter::Finish() {
  // Without a snapshot path there is nothing to write, so Finish succeeds.
  return FSnapshotPath.empty() || WriteSnapshot(FArea, FSnapshotPath);
}

}  // namespace fanhost
