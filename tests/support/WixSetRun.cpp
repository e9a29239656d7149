/*
 * Drives one Setup.exe run of a WiX set bundle. The constructor starts the process in the bundle
 * folder and hands its id and handle to the window driver, which relies on process_ being declared
 * before driver_. Follow waits for each step's page, checks its refused control, then makes its
 * clicks; FollowToTheEnd also requires the process to exit with 0. Each failure stores in trouble_
 * the Describe snapshot of windows, pages seen and log tail. The two free functions query Windows
 * Installer about the installed product.
 */
#include "support/WixSetRun.h"

#include <msi.h>

#include "platform/StringUtil.h"
#include "support/BundleFixture.h"

namespace testsupport {

namespace {

std::string Utf8(const std::wstring& text) { return platform::WideToUtf8(text); }

std::wstring CommandLine(const WixSetBundle& bundle, const std::wstring& arguments) {
  std::wstring command = Quote(bundle.SetupExe());
  // Without arguments, no trailing space follows the quoted program path.
  if (!arguments.empty()) command += L" " + arguments;
  return command;
}

}  // namespace

WixSetRun::WixSetRun(const WixSetBundle& bundle, const std::wstring& arguments)
    : bundle_(bundle),
      process_(StartProcess(CommandLine(bundle, arguments), bundle.Folder())),
      driver_(process_.Id(), process_.Handle()) {}

WixSetRun::~WixSetRun() {
  if (process_.IsRunning()) (void)process_.Wait(0);
}

bool WixSetRun::Follow(const std::vector<WixSetStep>& steps, DWORD firstTimeoutMs) {
  DWORD timeout = firstTimeoutMs;
  for (const WixSetStep& step : steps) {
    DialogWindow page;
    if (!driver_.WaitForPage(step.page, timeout, page)) {
      trouble_ = "page " + Utf8(step.page) + " did not come\n" + Describe();
      return false;
    }
    // Only the first page gets firstTimeoutMs, because the initializer runs before it; every later
    // page waits kStepTimeoutMs.
    timeout = kStepTimeoutMs;
    seen_.push_back(step.page);
    // seen_ and last_ are updated before the refusal check and the clicks, so Describe and
    // LastPage include this page even when a later check fails.
    last_ = page;
    // The refusal is checked before the clicks, because a click such as checking the licence box
    // would open the control.
    if (step.refused != nullptr && !Refuses(page, step.refused)) return false;
    for (const std::wstring& control : step.clicks) {
      // The refused control, clicked again here, is clicked with the mouse so the same kind of
      // click that was refused is seen to act.
      const bool withTheMouse = step.refused != nullptr && control == step.refused;
      if (!Click(page.window, control, withTheMouse)) {
        trouble_ = "could not click " + Utf8(control) + " on " + Utf8(step.page) + "\n" + Describe();
        return false;
      }
    }
  }
  return true;
}

bool WixSetRun::FollowToTheEnd(const std::vector<WixSetStep>& steps) {
  if (!Follow(steps)) return false;
  const ProcessResult result = process_.Wait(kStepTimeoutMs);
  if (result.timedOut) {
    trouble_ = "the last click did not end Setup.exe\n" + Describe();
    return false;
  }
  if (result.exitCode != 0) {
    trouble_ = "Setup.exe ended with " + std::to_string(result.exitCode) + "\n" + Describe();
    return false;
  }
  return true;
}

bool WixSetRun::Click(HWND dialog, const std::wstring& idOrText, bool withTheMouse) const {
  // One deadline covers all alternatives: "Change|ChangeNoShield" polls both every 25 ms for up to
  // 60 s in total.
  const ULONGLONG deadline = ::GetTickCount64() + kStepTimeoutMs;
  // "A|B": whichever of the two shows (sets show one of two buttons in one
  // place, such as Change and ChangeNoShield, by a condition).
  const std::vector<std::wstring> alternatives = platform::Split(idOrText, L"|");
  for (;;) {
    for (const std::wstring& alternative : alternatives) {
      ControlInfo control;
      if (FindControl(dialog, alternative, control) && control.visible && control.enabled) {
        return withTheMouse ? ClickWithTheMouse(control.window) : testsupport::Click(control.window);
      }
    }
    // Gives up early once the process has ended, since no control can show after that.
    if (::GetTickCount64() >= deadline || !process_.IsRunning()) return false;
    ::Sleep(25);
  }
}

bool WixSetRun::Refuses(const DialogWindow& page, const std::wstring& idOrText) {
  const std::string where = Utf8(idOrText) + " on " + Utf8(page.id);
  ControlInfo control;
  if (!FindControl(page.window, idOrText, control) || !control.visible) {
    trouble_ = "no visible " + where + "\n" + Describe();
    return false;
  }
  if (control.enabled) {
    trouble_ = where + " shows enabled: nothing holds it shut\n" + Describe();
    return false;
  }
  if (!ClickWithTheMouse(control.window)) {
    trouble_ = "the mouse could not click " + where + "\n" + Describe();
    return false;
  }
  // What the click would start (another page, a spawned dialog, the
  // installation's progress page) shows within moments.
  const ULONGLONG deadline = ::GetTickCount64() + kRefusalWatchMs;
  std::string happened;
  // Each pass checks, in order, process end, page replaced, spawned dialog and product installed;
  // only when none of these happens within kRefusalWatchMs (1.5 s) does the click count as
  // refused.
  while (happened.empty()) {
    const DialogWindow current = driver_.CurrentPage();
    const std::vector<DialogWindow> spawned = driver_.SpawnedDialogs();
    if (!process_.IsRunning()) {
      happened = "Setup.exe ended";
    } else if (current.window != page.window) {
      happened = "the page " + Utf8(current.id) + " replaced it";
    } else if (!spawned.empty()) {
      happened = "the dialog " + Utf8(spawned.front().id) + " opened";
    } else if (!bundle_.ProductCode().empty() && IsWixSetProductInstalled(bundle_.ProductCode())) {
      happened = "the product was installed";
    } else if (::GetTickCount64() >= deadline) {
      return true;
    } else {
      ::Sleep(50);
    }
  }
  trouble_ = "a click on " + where + ", shown disabled, was not refused: " + happened + "\n" + Describe();
  return false;
}

std::wstring WixSetRun::Text(HWND dialog, const std::wstring& id) {
  ControlInfo control;
  // A missing control yields a marker naming the id instead of an empty string, so a failed
  // comparison shows which control was absent.
  return FindControl(dialog, id, control) ? control.text : L"<no control " + id + L">";
}

std::string WixSetRun::Describe() const {
  std::string text = process_.IsRunning() ? "Setup.exe runs; it shows:\n" : "Setup.exe has ended; it showed:\n";
  for (const WindowInfo& window : driver_.TopLevelWindows()) {
    text += "  " + Utf8(window.className) + " \"" + Utf8(window.title) + "\" [" + Utf8(DialogIdOf(window.window)) +
            "] " + Utf8(window.StaticText()) + "\n";
  }
  text += "pages seen:";
  for (const std::wstring& page : seen_) text += " " + Utf8(page);
  text += "\n";
  // The look files of the sets' bundles name no style for most controls;
  // those lines would crowd out the ones that tell what happened.
  std::wstring log;
  // The log is split on "\n" and lines about missing styles are dropped before the tail is cut.
  for (const std::wstring& line : platform::Split(ReadUtf16File(bundle_.LogPath()), L"\n")) {
    if (line.find(L"Could not find the") == std::wstring::npos &&
        line.find(L"is not available in the MainDialogConfig map") == std::wstring::npos) {
      log += line + L"\n";
    }
  }
  // Keeps only the last 6000 characters behind "...": a 9000-character filtered log keeps
  // characters 3000 onward.
  if (log.size() > 6000) log = L"..." + log.substr(log.size() - 6000);
  return text + "log ending:\n" + Utf8(log);
}

int InstalledFeatureState(const std::wstring& productCode, const std::wstring& feature) {
  return ::MsiQueryFeatureStateW(productCode.c_str(), feature.c_str());
}

std::wstring ComponentPath(const std::wstring& productCode, const std::wstring& componentCode) {
  wchar_t buffer[MAX_PATH * 2] = {};
  // On input, length is the buffer's size in characters; on return it holds the path's length,
  // which the result then takes exactly.
  DWORD length = MAX_PATH * 2;
  const INSTALLSTATE state = ::MsiGetComponentPathW(productCode.c_str(), componentCode.c_str(), buffer, &length);
  // Only a locally installed component gives a path; any other state yields an empty string.
  return state == INSTALLSTATE_LOCAL ? std::wstring(buffer, length) : std::wstring();
}

}  // namespace testsupport
