// The standard streams, the keyboard and the console screen on Windows.
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

#include "common/Cp437.h"
#include "platform/Platform.h"
#include "platform/windows/WindowsWrites.h"

namespace veldrun::platform {

namespace {

constexpr std::size_t blockSize = std::size_t{64} * 1024;
// Older consoles refuse very long writes; the text goes to them in pieces of this many characters.
constexpr std::size_t consoleWriteLength = std::size_t{8} * 1024;
// A key without a character (a function or cursor key, Alt with a letter) comes as this
// byte and then its scan code, as on DOS. Where _getch gives 0xE0 for the keys that the
// enhanced keyboard added, this is the 0 as well: the only prefix the pager knows.
constexpr int extendedKeyPrefix = 0;
constexpr int noKey = -2;
// The colour part of a console attribute; the bits above it are not colours.
constexpr WORD colourBits = 0x00FF;

// GetConsoleMode succeeds only for a console; the NUL device, which is a character
// device too, is not one.
bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

// Code page 437 text as the console's wide characters, each line end as CR LF.
std::wstring consoleText(std::string_view cp437Text) {
  std::wstring wide;
  wide.reserve(cp437Text.size());
  for (const char c : cp437Text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\n') wide += L'\r';
    wide += byte < 0x80 ? static_cast<wchar_t>(byte) : static_cast<wchar_t>(cp437UpperHalf[byte - 0x80]);
  }
  return wide;
}

// Code page 437 bytes for a file or pipe, each line end as CR LF, as DOS wrote them.
std::string dosText(std::string_view cp437Text) {
  std::string bytes;
  bytes.reserve(cp437Text.size() + cp437Text.size() / 16);
  for (const char c : cp437Text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

// False when the console took nothing at all, so that the caller can write the bytes instead.
bool writeToConsole(HANDLE console, std::string_view cp437Text) {
  const std::wstring wide = consoleText(cp437Text);
  for (std::size_t at = 0; at < wide.size();) {
    const auto length = static_cast<DWORD>(std::min(wide.size() - at, consoleWriteLength));
    DWORD written = 0;
    if (!::WriteConsoleW(console, wide.data() + at, length, &written, nullptr) || written == 0) return at > 0;
    at += written;
  }
  return true;
}

std::optional<OutputFailure> writeToFile(HANDLE file, std::string_view cp437Text) {
  return windows::writeAll(file, dosText(cp437Text));
}

constexpr wchar_t ctrlCByte = 3;

// With the console's own handling of Ctrl-C off, the key arrives as the byte 3. A console
// that raises it as an event all the same (Wine's on a Unix terminal does) would end the
// program: while a key is awaited the event is taken and the key put into the input.
BOOL WINAPI takeCtrlCAsKey(DWORD event) {
  if (event != CTRL_C_EVENT) return FALSE;
  const HANDLE input = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return TRUE;
  INPUT_RECORD key{};
  key.EventType = KEY_EVENT;
  key.Event.KeyEvent.bKeyDown = TRUE;
  key.Event.KeyEvent.wRepeatCount = 1;
  key.Event.KeyEvent.wVirtualKeyCode = 'C';
  key.Event.KeyEvent.uChar.UnicodeChar = ctrlCByte;
  key.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
  DWORD written = 0;
  ::WriteConsoleInputW(input, &key, 1, &written);
  ::CloseHandle(input);
  return TRUE;
}

// The console input mode for one key: no line editing, no echo, Ctrl-C as a key. The mode
// it found comes back when it goes out of scope.
class RawModeForOneKey {
 public:
  explicit RawModeForOneKey(HANDLE input) : input_(input) {
    ::SetConsoleCtrlHandler(takeCtrlCAsKey, TRUE);
    if (!::GetConsoleMode(input_, &saved_)) return;
    ::SetConsoleMode(input_,
                     saved_ & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
    active_ = true;
  }
  ~RawModeForOneKey() {
    if (active_) ::SetConsoleMode(input_, saved_);
    ::SetConsoleCtrlHandler(takeCtrlCAsKey, FALSE);
  }
  RawModeForOneKey(const RawModeForOneKey&) = delete;
  RawModeForOneKey& operator=(const RawModeForOneKey&) = delete;

 private:
  HANDLE input_;
  DWORD saved_ = 0;
  bool active_ = false;
};

bool isModifierKey(WORD virtualKey) {
  switch (virtualKey) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN: return true;
    default: return false;
  }
}

// The byte of a key event as _getch gives it: the character's code page 437 byte, or the
// prefix of an extended key (whose scan code is then kept for the next read); noKey for
// a key released or a key that only modifies others.
int keyByte(const KEY_EVENT_RECORD& key, int& pendingScanCode) {
  if (!key.bKeyDown || isModifierKey(key.wVirtualKeyCode)) return noKey;
  const DWORD state = key.dwControlKeyState;
  const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  const bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  const wchar_t character = key.uChar.UnicodeChar;
  // A character beyond the 16-bit range comes in two events: it is one key, not two.
  if (character >= 0xDC00 && character <= 0xDFFF) return noKey;
  // Alt with a key is extended on DOS; AltGr, which also types characters, reports Ctrl too.
  if (character != 0 && !(alt && !ctrl)) {
    const int byte = cp437ByteOf(static_cast<char32_t>(character));
    return byte < 0 ? '?' : byte;
  }
  pendingScanCode = key.wVirtualScanCode & 0xFF;
  return extendedKeyPrefix;
}

}  // namespace

// Windows programs do not read the POSIX locale variables: a console gets its characters
// through the wide-character API whatever its code page, and redirected output is the
// code page 437 bytes of DOS. So the locale never asks for UTF-8 here.
bool localeWantsUtf8(const char*, const char*, const char*) { return false; }

struct ConsoleStreams::State {
  HANDLE output = nullptr;
  HANDLE error = nullptr;
  HANDLE input = nullptr;
  bool outputIsConsole = false;
  bool errorIsConsole = false;
  bool inputIsConsole = false;
  int pendingScanCode = noKey;  // the second byte of an extended key
  // The console screen buffer whatever standard output is, and its colours at start-up.
  HANDLE screen = INVALID_HANDLE_VALUE;
  WORD startupAttributes = 0;
  std::string pending;

  std::optional<OutputFailure> outputFailure;

  std::optional<OutputFailure> emit(HANDLE handle, bool toConsole, std::string_view cp437Text) const {
    // A handle that answers as a console but takes no console write still gets the text.
    if (toConsole && writeToConsole(handle, cp437Text)) return std::nullopt;
    return writeToFile(handle, cp437Text);
  }

  void emitOutput(std::string_view cp437Text) {
    if (outputFailure) return;
    outputFailure = emit(output, outputIsConsole, cp437Text);
  }
};

ConsoleStreams::ConsoleStreams() : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  s.error = ::GetStdHandle(STD_ERROR_HANDLE);
  s.input = ::GetStdHandle(STD_INPUT_HANDLE);
  s.outputIsConsole = isConsole(s.output);
  s.errorIsConsole = isConsole(s.error);
  s.inputIsConsole = isConsole(s.input);
  s.pending.reserve(blockSize);
  s.screen = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (s.screen != INVALID_HANDLE_VALUE && ::GetConsoleScreenBufferInfo(s.screen, &info)) {
    // There is no blink bit to drop: 0x80 is the bright background, a colour like the others.
    s.startupAttributes = info.wAttributes & colourBits;
  } else if (s.screen != INVALID_HANDLE_VALUE) {
    ::CloseHandle(s.screen);
    s.screen = INVALID_HANDLE_VALUE;
  }
}

ConsoleStreams::~ConsoleStreams() {
  flushOutput();
  if (state_->screen != INVALID_HANDLE_VALUE) ::CloseHandle(state_->screen);
}

void ConsoleStreams::writeOutput(std::string_view cp437Text) {
  state_->pending.append(cp437Text);
  const bool lineEnded = state_->outputIsConsole && cp437Text.find('\n') != std::string_view::npos;
  if (lineEnded || state_->pending.size() >= blockSize) flushOutput();
}

// A failure of the error stream has nowhere to be told.
void ConsoleStreams::writeError(std::string_view cp437Text) {
  static_cast<void>(state_->emit(state_->error, state_->errorIsConsole, cp437Text));
}

void ConsoleStreams::flushOutput() {
  if (!state_->pending.empty()) {
    state_->emitOutput(state_->pending);
    state_->pending.clear();
  }
}

// WriteFile has handed every byte to the system already; closing the handle reports nothing more.
void ConsoleStreams::closeOutput() { flushOutput(); }

const std::optional<OutputFailure>& ConsoleStreams::outputFailure() const { return state_->outputFailure; }

int ConsoleStreams::readKey() {
  State& s = *state_;
  if (s.inputIsConsole) {
    if (s.pendingScanCode != noKey) return std::exchange(s.pendingScanCode, noKey);
    const RawModeForOneKey rawMode(s.input);
    for (;;) {
      INPUT_RECORD record;
      DWORD got = 0;
      if (!::ReadConsoleInputW(s.input, &record, 1, &got)) return endOfInput;
      if (got == 1 && record.EventType == KEY_EVENT) {
        const int byte = keyByte(record.Event.KeyEvent, s.pendingScanCode);
        if (byte != noKey) return byte;
      }
    }
  }
  unsigned char byte = 0;
  DWORD got = 0;
  if (s.input == nullptr || s.input == INVALID_HANDLE_VALUE || !::ReadFile(s.input, &byte, 1, &got, nullptr) ||
      got == 0)
    return endOfInput;
  return byte;
}

void ConsoleStreams::clearScreen() {
  const HANDLE screen = state_->screen;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (screen == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(screen, &info)) return;
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  const COORD home{0, 0};
  DWORD done = 0;
  ::FillConsoleOutputCharacterW(screen, L' ', cells, home, &done);
  ::FillConsoleOutputAttribute(screen, state_->startupAttributes, cells, home, &done);
  ::SetConsoleCursorPosition(screen, home);
}

}  // namespace veldrun::platform
