// The silent run's indicator and finish windows, shown by the real Setup.exe
// under Xvfb when SilentConfig.xml asks for them: the progress text after
// each product, the success and failure windows with readable text, and no
// window at all when the indicator is off.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SilentBundle.h"
#include "platform/StringUtil.h"
#include "platform/UniqueResource.h"
#include "registry/RegistryUtil.h"
#include "support/ProcessRunner.h"
#include "support/TestPaths.h"
#include "support/WindowDriver.h"

using e2etest::BundleProduct;
using e2etest::SilentBundle;
using e2etest::SilentBundleOptions;

namespace {

const char kInstallDir[] = "<Property Id=\"INSTALLDIR\" Value=\"C:\\E2E Silent\\Studio\\\"/>";
const char kIndicatorOn[] = "<ShowErrorDialog Value=\"true\"/><ShowIndicator Value=\"true\"/>";
constexpr DWORD kRunTimeoutMs = 120000;

bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

std::unique_ptr<SilentBundle> MakeBundle(const std::wstring& name, const std::vector<BundleProduct>& products,
                                         const char* general) {
  SilentBundleOptions options;
  options.silentGeneral = general;
  return std::make_unique<SilentBundle>(name, products, kInstallDir, options);
}

// The window of the process whose static texts contain `part`.
bool WaitForWindowWith(const testsupport::WindowDriver& driver, const std::wstring& part, testsupport::WindowInfo& found) {
  // The predicate matches any substring of the window's joined static texts, so a phrase such as
  // "installed successfully" is enough to pick the window; callers read `found` only after this
  // returns true, and both the wait here and the process waits below share the two-minute
  // kRunTimeoutMs.
  return driver.WaitForWindow([&part](const testsupport::WindowInfo& window) { return Contains(window.StaticText(), part); },
                              kRunTimeoutMs, found);
}

// Whether the control's screen area holds both its ground colour and a clearly different (text) colour.
bool ShowsReadableText(HWND control) {
  RECT rect;
  // GetWindowRect gives screen coordinates, so the copy below samples whatever is actually drawn
  // at the control's place on screen, including anything lying over it.
  if (!::GetWindowRect(control, &rect)) return false;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // With a null window, the BitBlt source is addressed in screen coordinates, which is why
  // rect.left and rect.top can be used directly as the source origin.
  platform::WindowDc screen(nullptr);
  platform::UniqueHdc memory(::CreateCompatibleDC(screen.Get()));
  platform::UniqueHBitmap bitmap(::CreateCompatibleBitmap(screen.Get(), width, height));
  // The bitmap is selected only for the BitBlt and deselected before GetDIBits, because GetDIBits
  // requires the bitmap not to be selected into any device context.
  HGDIOBJ old = ::SelectObject(memory.Get(), bitmap.Get());
  ::BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), rect.left, rect.top, SRCCOPY);
  ::SelectObject(memory.Get(), old);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height asks for a top-down DIB, so pixels[0] is the top-left pixel of the control
  // rather than the bottom-left one.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  // At 32 bits with BI_RGB each DWORD reads as 0x00RRGGBB, with blue in the low byte, and rows
  // need no padding, so width*height DWORDs hold the whole image.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<DWORD> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  if (::GetDIBits(memory.Get(), bitmap.Get(), 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) == 0) {
    return false;
  }
  // Brightness is the plain sum of the three channels, from 0 for black to 765 for white.
  auto brightness = [](DWORD p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); };
  // The top-left pixel is taken as the ground colour, which relies on the control's corner holding
  // no text.
  const DWORD ground = pixels.front();
  for (DWORD p : pixels) {
    const int difference = static_cast<int>(brightness(p)) - static_cast<int>(brightness(ground));
    // The threshold is 300 of 765 and the first pixel past it ends the scan. Against a 240,240,240
    // ground (720), black text (0) differs by 720 and grey 128,128,128 (384) by 336, both
    // readable, while 200,200,200 (600) differs only by 120.
    if (difference > 300 || difference < -300) return true;
  }
  return false;
}

// The first static text of a finish window shows in a colour clearly apart from its ground.
::testing::AssertionResult MessageIsReadable(const testsupport::WindowInfo& window) {
  // Controls are taken in order and only the first Static with non-empty text is judged, with the
  // class compared case-insensitively; its result is returned at once, so later texts are never
  // looked at.
  for (const testsupport::ControlInfo& control : window.controls) {
    if (_wcsicmp(control.className.c_str(), L"Static") != 0 || control.text.empty()) continue;
    if (ShowsReadableText(control.window)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "text and ground alike in \"" << platform::WideToUtf8(control.text) << "\"";
  }
  // Reached only when the window has no Static control with text at all.
  return ::testing::AssertionFailure() << "no text";
}

std::wstring ScreenshotPath(const wchar_t* name) {
  // A CreateDirectoryW failure for an existing folder is ignored, so repeated runs write into the
  // same screenshots folder and overwrite the images by name.
  const std::wstring folder = testsupport::BinFolder() + L"screenshots\\";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  return folder + name;
}

TEST(SilentIndicatorTest, IndicatorCountsTheProductsAndTheSuccessWindowClosesOnItsButton) {
  auto bundle = MakeBundle(L"silent-indicator", SilentBundle::DemoProducts(), kIndicatorOn);
  // Setup.exe is started with /si, working in its own bundle folder.
  testsupport::RunningProcess process = testsupport::StartProcess(
      testsupport::Quote(bundle->Bundle().SetupExe()) + L" /si", bundle->Bundle().Folder());
  ASSERT_TRUE(process.IsValid());
  testsupport::WindowDriver driver(process.Id(), process.Handle());
  testsupport::WindowInfo finish;
  // The setup log is printed on failure, since a missing window usually means the run stopped for
  // a reason the log records.
  ASSERT_TRUE(WaitForWindowWith(driver, L"installed successfully", finish)) << bundle->SetupLogText();
  // The indicator stays behind the finish window with the whole count.
  testsupport::WindowInfo indicator;
  // Looked up after the finish window, because the indicator is expected to be still open behind
  // it, showing 100%.
  EXPECT_TRUE(WaitForWindowWith(driver, L"installing 100% completed", indicator));
  (void)testsupport::SaveWindowImage(finish.window, ScreenshotPath(L"silent-success.bmp"));
  (void)testsupport::SaveWindowImage(indicator.window, ScreenshotPath(L"silent-indicator.bmp"));
  EXPECT_TRUE(MessageIsReadable(finish));
  // The run waits on this window, so the exit code can only be read after OK is pressed.
  ASSERT_TRUE(testsupport::WindowDriver::PressButton(finish, L"OK"));
  const testsupport::ProcessResult result = process.Wait(kRunTimeoutMs);
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0u);

  const std::wstring log = bundle->SetupLogText();
  size_t at = 0;
  for (const wchar_t* percent : {L" installing 1% completed", L" installing 34% completed",
                                 L" installing 67% completed", L" installing 100% completed"}) {
    // `at` carries each match position forward, so every percentage must appear after the previous
    // one; if the log has 34% before 1%, the search fails.
    at = log.find(percent, at);
    ASSERT_NE(at, std::wstring::npos) << "missing in order: " << platform::WideToUtf8(percent) << "\n"
                                      << platform::WideToUtf8(log);
  }
  EXPECT_EQ(e2etest::InstalledProductName(SilentBundle::kSmallACode), L"Setup Test SmallA");
}

TEST(SilentIndicatorTest, FailedRunShowsTheFailureWindowWithTheLogPath) {
  // The third product's install command passes FAIL="1", written with &quot; because it sits
  // inside an XML attribute, and it asks for rollback.
  BundleProduct failing{"<Product Sequence=\"3\" Type=\"MSI\" ProductName=\"SmallC\" "
                        "Id=\"{6B1D0C3A-2000-4000-8000-0000000000A3}\" Location=\"SetupData\\Packages\\SmallC.msi\" "
                        "InstallCommand=\"FAIL=&quot;1&quot;\" Rollback=\"true\" "
                        "UninstallCommand=\"{6B1D0C3A-2000-4000-8000-0000000000A3}\"/>",
                        SilentBundle::kSmallCCode};
  auto bundle = MakeBundle(L"silent-indicator-fail", {SilentBundle::Studio(), SilentBundle::Samples(), failing},
                           "<ShowErrorDialog Value=\"false\"/><ShowIndicator Value=\"true\"/>");
  testsupport::RunningProcess process = testsupport::StartProcess(
      testsupport::Quote(bundle->Bundle().SetupExe()) + L" /si", bundle->Bundle().Folder());
  ASSERT_TRUE(process.IsValid());
  testsupport::WindowDriver driver(process.Id(), process.Handle());
  testsupport::WindowInfo finish;
  ASSERT_TRUE(WaitForWindowWith(driver, L"installation failed", finish)) << bundle->SetupLogText();
  (void)testsupport::SaveWindowImage(finish.window, ScreenshotPath(L"silent-failure.bmp"));
  EXPECT_TRUE(MessageIsReadable(finish));
  EXPECT_TRUE(Contains(finish.StaticText(), L"Setup.log")) << platform::WideToUtf8(finish.StaticText());
  ASSERT_TRUE(testsupport::WindowDriver::PressButton(finish, L"OK"));
  const testsupport::ProcessResult result = process.Wait(kRunTimeoutMs);
  ASSERT_FALSE(result.timedOut);
  // This product failure ends with 2, while the unreadable WiX source below ends with
  // ERROR_INSTALL_FAILURE.
  EXPECT_EQ(result.exitCode, 2u);
}

// A WiX source the silent run cannot read stops it before any product: with
// the indicator asked for, the failure window says so instead of nothing.
TEST(SilentIndicatorTest, AnUnreadableWixSourceShowsTheFailureWindowAndEndsWithTheFailureCode) {
  SilentBundleOptions options;
  options.silentGeneral = kIndicatorOn;
  options.silentWixFiles = "<WixFile Path=\"SetupData\\Wix\\Broken.wxs\"/>";
  SilentBundle bundle(L"silent-indicator-badwix", {SilentBundle::Studio(), SilentBundle::SmallA()}, kInstallDir, options);
  // The XML is cut off mid-element, so the WiX file listed in SilentConfig cannot be parsed; it is
  // written only after the bundle is built and before Setup.exe starts.
  ASSERT_TRUE(testsupport::WriteFileBytes(bundle.Bundle().Folder() + L"SetupData\\Wix\\Broken.wxs",
                                        "<?xml version=\"1.0\"?><Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">"
                                        "<Fragment><UI><Dialog Id=\"A\" Width=\"1\""));
  testsupport::RunningProcess process =
      testsupport::StartProcess(testsupport::Quote(bundle.Bundle().SetupExe()) + L" /si", bundle.Bundle().Folder());
  ASSERT_TRUE(process.IsValid());
  testsupport::WindowDriver driver(process.Id(), process.Handle());
  testsupport::WindowInfo finish;
  if (!WaitForWindowWith(driver, L"installation failed", finish)) {
    (void)process.Wait(0);
    FAIL() << "no failure window\n" << bundle.SetupLogText();
  }
  EXPECT_TRUE(Contains(finish.StaticText(), L"Setup.log")) << platform::WideToUtf8(finish.StaticText());
  ASSERT_TRUE(testsupport::WindowDriver::PressButton(finish, L"OK"));
  const testsupport::ProcessResult result = process.Wait(kRunTimeoutMs);
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, static_cast<DWORD>(ERROR_INSTALL_FAILURE));
  const std::wstring log = bundle.SetupLogText();
  EXPECT_TRUE(Contains(log, L"Broken.wxs")) << platform::WideToUtf8(log);
  // An empty display name means SmallA never got installed: the run stopped before its first
  // product.
  EXPECT_TRUE(e2etest::InstalledProductName(SilentBundle::kSmallACode).empty());
}

TEST(SilentIndicatorTest, WithoutTheIndicatorNothingIsShown) {
  // No general settings are given, so neither ShowIndicator nor ShowErrorDialog is asked for.
  auto bundle = MakeBundle(L"silent-noindicator", {SilentBundle::Studio(), SilentBundle::SmallA()}, "");
  const e2etest::SilentRun run = bundle->Run(L"/si");
  ASSERT_FALSE(run.result.timedOut);
  EXPECT_EQ(run.result.exitCode, 0u);
  EXPECT_TRUE(run.messageBoxes.empty());
  // "Silent indicator:" lines in the log would show that progress was reported even though no
  // window was counted.
  EXPECT_FALSE(Contains(bundle->SetupLogText(), L"Silent indicator:")) << "no progress was shown";
}

TEST(SilentIndicatorTest, InstallOnAnInstalledBundleShowsTheFailureWindow) {
  auto bundle = MakeBundle(L"silent-indicator-twice", {SilentBundle::Studio(), SilentBundle::SmallA()}, "");
  // The first run installs the bundle with no windows, so the second run meets an installed
  // bundle.
  const e2etest::SilentRun first = bundle->Run(L"/si");
  ASSERT_FALSE(first.result.timedOut);
  ASSERT_EQ(first.result.exitCode, 0u) << bundle->SetupLogText();
  // The same bundle, now asking for its windows.
  ASSERT_TRUE(testsupport::WriteFileBytes(
      bundle->Bundle().ConfigurationFolder() + L"SilentConfig.xml",
      std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<SilentConfig><GeneralSettings>") + kIndicatorOn +
          "</GeneralSettings><WixSource><WixFile Path=\"SetupData\\Wix\\StudioUI.wxs\"/>"
          "<WixFile Path=\"SetupData\\Wix\\StudioFeatures.wxs\"/></WixSource><GeneralProperties>" +
          kInstallDir + "</GeneralProperties></SilentConfig>\n"));
  testsupport::RunningProcess process = testsupport::StartProcess(
      testsupport::Quote(bundle->Bundle().SetupExe()) + L" /si", bundle->Bundle().Folder());
  ASSERT_TRUE(process.IsValid());
  testsupport::WindowDriver driver(process.Id(), process.Handle());
  testsupport::WindowInfo finish;
  if (!WaitForWindowWith(driver, L"installation failed", finish)) {
    // A window nobody answers would keep the setup (and its single-instance
    // mutex) alive into the tests after this one.
    (void)process.Wait(0);
    FAIL() << "no failure window naming the installation\n" << bundle->SetupLogText();
  }
  ASSERT_TRUE(testsupport::WindowDriver::PressButton(finish, L"OK"));
  ASSERT_FALSE(process.Wait(kRunTimeoutMs).timedOut);
  // The mismatch between the installed system and the install option is read from the log, not
  // from the window.
  EXPECT_TRUE(Contains(bundle->SetupLogText(), L"The system configuration and the command line execution option does "
                                               L"not match. Installation cannot progress"));
}

// The name is used as the test-name suffix and in the scratch and bundle names, the button is the
// text pressed in the restart window, and restartsNow chooses which outcome is checked.
struct RestartChoice {
  const char* name;
  const wchar_t* button;
  bool restartsNow;
};

class SilentIntermediateRestartTest : public ::testing::TestWithParam<RestartChoice> {
 protected:
  void SetUp() override {
    scratch_ = testsupport::MakeScratchFolder(L"SilentIndicatorRestart" + platform::Utf8ToWide(GetParam().name));
    restarts_ = scratch_ + L"restarts.txt";
    ::SetEnvironmentVariableW(L"SHUTDOWN_RECORD_FILE", restarts_.c_str());
    // Clearing before the run matters because the Later case only checks that the RunOnce value
    // exists, and a value left by an earlier run would pass that check.
    Clear();
  }
  void TearDown() override {
    Clear();
    ::SetEnvironmentVariableW(L"SHUTDOWN_RECORD_FILE", nullptr);
    testsupport::RemoveFolder(scratch_);
  }
  static void Clear() {
    (void)registry::DeleteValue(registry::kRunOnceKey, registry::kRebootMarkerValue);
    (void)registry::DeleteValue(registry::kRunOnceKey, std::wstring(L"RestartFor") + SilentBundle::kBundleKey);
  }
  // The restarts asked for; a stand-in shutdown.exe started as the choice was made may still be writing.
  [[nodiscard]] std::wstring Restarts(bool expected) const {
    std::wstring text = platform::Utf8ToWide(testsupport::ReadFileBytes(restarts_));
    // Polls only when a restart is expected, at most 200 times 25 ms, that is 5 s; when no restart
    // is expected the file is read once, so an empty result comes back without delay.
    for (int i = 0; i < 200 && expected && text.empty(); ++i) {
      ::Sleep(25);
      text = platform::Utf8ToWide(testsupport::ReadFileBytes(restarts_));
    }
    return text;
  }
  std::wstring scratch_;
  std::wstring restarts_;
};

TEST_P(SilentIntermediateRestartTest, ChoiceInTheRestartWindowIsCarriedOut) {
  const RestartChoice& choice = GetParam();
  const std::string exe = platform::WideToUtf8(testsupport::BinFolder() + L"exe_product.exe");
  // The EXE product exits with 3010 and has Reboot="FORCE"; its empty code leaves no product name
  // to check.
  BundleProduct forcing{"<Product Sequence=\"2\" Type=\"EXE\" ProductName=\"Runtime\" Location=\"" + exe +
                            "\" InstallCommand=\"/exit:3010\" Reboot=\"FORCE\"/>",
                        L""};
  SilentBundleOptions options;
  // Reboot is turned on in the bundle's own general settings, which is separate from the silent
  // settings on the next line.
  options.extraGeneral = "<Reboot Value=\"true\"/>";
  options.silentGeneral = "<ShowErrorDialog Value=\"false\"/><ShowIndicator Value=\"true\"/>";
  SilentBundle bundle(L"silent-indicator-restart-" + platform::Utf8ToWide(choice.name), {SilentBundle::Studio(), forcing},
                      kInstallDir, options);
  testsupport::RunningProcess process =
      testsupport::StartProcess(testsupport::Quote(bundle.Bundle().SetupExe()) + L" /si", bundle.Bundle().Folder());
  ASSERT_TRUE(process.IsValid());
  testsupport::WindowDriver driver(process.Id(), process.Handle());
  testsupport::WindowInfo window;
  // The window asking about a restart appears in the middle of the run, after the forcing product
  // and not at its end.
  ASSERT_TRUE(WaitForWindowWith(driver, L"continues after a restart", window)) << bundle.SetupLogText();
  (void)testsupport::SaveWindowImage(window.window, ScreenshotPath(L"silent-intermediate-restart.bmp"));
  EXPECT_TRUE(MessageIsReadable(window));
  ASSERT_TRUE(testsupport::WindowDriver::PressButton(window, choice.button));
  const testsupport::ProcessResult result = process.Wait(kRunTimeoutMs);
  ASSERT_FALSE(result.timedOut);
  const std::wstring restarts = Restarts(choice.restartsNow);
  const std::wstring log = bundle.SetupLogText();
  if (choice.restartsNow) {
    // "-r" in the recorded arguments shows that a restart was asked for.
    EXPECT_TRUE(Contains(restarts, L"-r")) << platform::WideToUtf8(restarts);
    EXPECT_TRUE(Contains(log, L"Intermediate reboot: Restarting system...")) << platform::WideToUtf8(log);
  } else {
    EXPECT_TRUE(restarts.empty()) << platform::WideToUtf8(restarts);
    // The exit code is checked only on the Later path.
    EXPECT_EQ(result.exitCode, 0u);
    // The marker is a value with empty data: its presence is what counts.
    platform::UniqueHKey runOnce;
    // The RunOnce key is opened in the default registry view.
    ASSERT_EQ(registry::OpenKey(registry::kRunOnceKey, KEY_READ, registry::View::Default, runOnce), ERROR_SUCCESS);
    EXPECT_EQ(::RegQueryValueExW(runOnce.Get(), (std::wstring(L"RestartFor") + SilentBundle::kBundleKey).c_str(),
                                 nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS)
        << platform::WideToUtf8(log);
  }
}

INSTANTIATE_TEST_SUITE_P(Choices, SilentIntermediateRestartTest,
                         ::testing::Values(RestartChoice{"Now", L"Restart now", true},
                                           RestartChoice{"Later", L"Restart later", false}),
                         [](const ::testing::TestParamInfo<RestartChoice>& info) { return std::string(info.param.name); });

}  // namespace
