// The desk on Windows: the desktop as it is (under wine, wine's own window management on the
// lane's display), the hand and the screen as the window tests have them.
#include <windows.h>

#include <string>
#include <thread>

#include "platform/text.h"
#include "session_desk.h"
#include "window/screen_input.h"

namespace session {
namespace {

using namespace std::chrono_literals;

class Process final : public Program {
 public:
  explicit Process(PROCESS_INFORMATION info) : FInfo(info) {}
  ~Process() override {
    // Cleanup is skipped when no process handle was ever filled in.
    if (FInfo.hProcess == nullptr) return;
    // A zero timeout only polls: WAIT_TIMEOUT means the program still runs, so it is ended with
    // exit code 1 before both handles are closed.
    if (WaitForSingleObject(FInfo.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(FInfo.hProcess, 1);
    CloseHandle(FInfo.hProcess);
    CloseHandle(FInfo.hThread);
  }
  std::optional<int> WaitFor(std::chrono::milliseconds limit) override {
    // Anything but the signalled state gives nothing, whether the limit ran out or the wait
    // failed.
    if (WaitForSingleObject(FInfo.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0)
      return std::nullopt;
    DWORD code = 0;
    // Read only after the process has ended, so the code is its real exit code rather than
    // STILL_ACTIVE.
    GetExitCodeProcess(FInfo.hProcess, &code);
    return static_cast<int>(code);
  }

 private:
  PROCESS_INFORMATION FInfo;
};

// UTF-8 goes to UTF-16, and each code unit is then copied into a wchar_t, which holds 16 bits on
// Windows, so the text keeps its value.
std::wstring Wide(const std::string& text) {
  const std::u16string utf16 = platform::Utf8ToUtf16(text);
  return std::wstring(utf16.begin(), utf16.end());
}

// The quotes keep a path or argument with spaces together as one argument on the command line.
std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// Named procedures: a lambda gives no stdcall function on 32-bit Windows.
BOOL CALLBACK FindMoveLoop(HWND window, LPARAM param) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  // GUI_INMOVESIZE is set while the window's thread runs a move or size loop; returning FALSE
  // stops EnumWindows at the first such window.
  if (GetGUIThreadInfo(thread, &info) && (info.flags & GUI_INMOVESIZE) != 0) {
    *reinterpret_cast<bool*>(param) = true;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK CollectShown(HWND window, LPARAM param) {
  auto& found = *reinterpret_cast<std::vector<ShownWindow>*>(param);
  // Hidden top-level windows are skipped, and returning TRUE lets the enumeration go on.
  if (!IsWindowVisible(window)) return TRUE;
  wchar_t title[256] = {};
  // Titles longer than 255 characters are cut, and the zeroed buffer leaves an empty title if the
  // call fails.
  GetWindowTextW(window, title, 256);
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  // The client rectangle starts at 0,0 in its own coordinates; mapping that corner to the screen
  // gives the box's place, so a 640 by 480 client at 100,50 becomes Box{100,50,640,480}.
  ClientToScreen(window, &origin);
  const std::wstring wide(title);
  found.push_back({platform::Utf16ToUtf8(std::u16string(wide.begin(), wide.end())),
                   {origin.x, origin.y, client.right - client.left, client.bottom - client.top}});
  return TRUE;
}

class Win32Desk final : public Desk {
 public:
  std::unique_ptr<Program> Start(const std::filesystem::path& program,
                                 const std::vector<std::string>& args,
                                 const std::filesystem::path& log) override {
    std::wstring command = Quoted(program.wstring());
    for (const auto& a : args) command += L" " + Quoted(Wide(a));
    // The log handle is made inheritable, and CreateProcessW is told to inherit handles, so the
    // child writes its output to the log through it.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE out = CreateFileW(log.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = out;
    // STARTF_USESTDHANDLES takes all three handles, so this process's input is passed on alongside
    // the log.
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION info{};
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        program.parent_path().wstring().c_str(), &startup, &info);
    // The child holds its own inherited copy, so closing this one leaves the log open for the
    // child.
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    if (!started) return nullptr;
    return std::make_unique<Process>(info);
  }

  std::vector<ShownWindow> Windows() override {
    std::vector<ShownWindow> found;
    EnumWindows(&CollectShown, reinterpret_cast<LPARAM>(&found));
    return found;
  }

  void MovePointer(int x, int y) override { window_test::MovePointer({x, y}); }
  void Press(Button button, bool down) override {
    const platform::MouseButton which = button == Button::Left     ? platform::MouseButton::Left
                                        : button == Button::Middle ? platform::MouseButton::Middle
                                                                   : platform::MouseButton::Right;
    if (down)
      window_test::PressButton(which);
    else
      window_test::ReleaseButton(which);
  }
  void Type(Keys keys) override {
    std::vector<WORD> chord;
    switch (keys) {
      case Keys::Escape: chord = {VK_ESCAPE}; break;
      case Keys::Enter: chord = {VK_RETURN}; break;
      case Keys::AltF4: chord = {VK_MENU, VK_F4}; break;
    }
    std::vector<INPUT> inputs;
    for (WORD key : chord) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = key;
      inputs.push_back(input);
    }
    // Keys are released in reverse order, so AltF4 sends Alt down, F4 down, F4 up, Alt up, all in
    // one SendInput call.
    for (auto it = chord.rbegin(); it != chord.rend(); ++it) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = *it;
      input.ki.dwFlags = KEYEVENTF_KEYUP;
      inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  }
  platform::PixelBuffer Capture(const Box& area) override {
    // CaptureScreen takes right and bottom edges rather than a size: Box{10,20,30,40} becomes
    // {10,20,40,60}.
    return window_test::CaptureScreen(
        {area.left, area.top, area.left + area.width, area.top + area.height});
  }
  Box ScreenBox() override {
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  // The system's DPI, which programs started from now on read: LogPixels of the current
  // hardware profile's fonts (what wine reads first) and of the user's desktop.
  bool SetScale(int dpi, std::string& why) {
    // Each place's old value is recorded before anything is written, so the destructor can put it
    // back.
    for (LogPixels& place : FPlaces) {
      DWORD before = 0, size = sizeof(before);
      place.had = RegGetValueW(place.root, place.key, L"LogPixels", RRF_RT_REG_DWORD, nullptr,
                               &before, &size) == ERROR_SUCCESS;
      place.before = before;
      // At 96, a place that had no value is left without one, and since it stays unset the
      // destructor deletes nothing there.
      if (dpi == 96 && !place.had) continue;
      const DWORD value = static_cast<DWORD>(dpi);
      if (RegSetKeyValueW(place.root, place.key, L"LogPixels", REG_DWORD, &value, sizeof(value)) !=
          ERROR_SUCCESS)
        return (why = "LogPixels could not be set"), false;
      place.set = true;
    }
    return true;
  }
  ~Win32Desk() override {
    for (const LogPixels& place : FPlaces) {
      // Only places this desk wrote are touched: an old value is written back, and a value this
      // desk created is deleted.
      if (!place.set) continue;
      if (place.had)
        RegSetKeyValueW(place.root, place.key, L"LogPixels", REG_DWORD, &place.before,
                        sizeof(place.before));
      else
        RegDeleteKeyValueW(place.root, place.key, L"LogPixels");
    }
  }

  bool MoveLoopRunning() override {
    bool running = false;
    EnumWindows(&FindMoveLoop, reinterpret_cast<LPARAM>(&running));
    return running;
  }

 private:
  struct LogPixels {
    HKEY root;
    const wchar_t* key;
    bool had = false;
    bool set = false;
    DWORD before = 0;
  };
  // The hardware profile's fonts come first, the user's desktop second.
  LogPixels FPlaces[2] = {{HKEY_CURRENT_CONFIG, L"Software\\Fonts"},
                          {HKEY_CURRENT_USER, L"Control Panel\\Desktop"}};
};

}  // namespace

std::unique_ptr<Desk> Desk::Open(const std::filesystem::path&, int dpi, std::string& why) {
  auto desk = std::make_unique<Win32Desk>();
  // The logs folder is not used here; on failure the desk is destroyed, and its destructor
  // restores any LogPixels already set.
  if (!desk->SetScale(dpi, why)) return nullptr;
  return desk;
}

}  // namespace session
