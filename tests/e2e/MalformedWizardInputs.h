#pragma once
// A seeded, reproducible generator of malformed inputs for the wizard: the
// WiX sources, the .wxl strings, the look files (StyleConfig.xml,
// ConfigForMainDialog.xml), the licence's rich text and the page flow. Each
// case names one file of the wizard test bundle and how it is damaged, and
// what the run must come to: its first page, or a refusal that names the
// problem. The same seed gives the same cases, byte for byte.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2etest {

enum class InputClass { kWixSource, kLocalization, kLookFile, kLicence, kPageFlow, kStart };

// What the run must come to.
enum class Outcome {
  kRefused,    // a message box names the problem; exit code 1603
  kFirstPage,  // WelcomeDlg shows; left through Cancel, exit code 0
};

// What the test does once the first page shows, beyond leaving the wizard.
enum class Drive {
  kLeave,                // Cancel, Yes, Finish
  kCancelAsksInABox,     // Escape asks with a Yes/No message box (no CancelDlg)
  kNextEndsOnUserExit,   // Next publishes EndDialog: the user-exit page, not an empty frame
  kNextAsksToCancel,     // Next publishes NewDialog CancelDlg: asked over the page
  kCancelYesOnePage,     // CancelDlg's Yes publishes NewDialog: one page, never two
  kLicenceStreams,       // a long licence loads while the window answers
};

struct MalformedInput {
  std::string name;
  InputClass inputClass = InputClass::kWixSource;
  Outcome outcome = Outcome::kFirstPage;
  Drive drive = Drive::kLeave;
  // The damaged file, relative to the bundle folder, and its new bytes from
  // its laid-out bytes; nullopt removes the file.
  std::wstring file;
  std::function<std::optional<std::string>(const std::string& original)> damage;
  // Dialogs of WizardUI.wxs the bundle leaves out (WelcomeDlg always: the
  // first page is LicenceUI.wxs's, unless `licencePage` is false).
  std::vector<std::wstring> omittedDialogs;
  bool licencePage = true;
  // German offered beside English and chosen on the command line.
  bool german = false;
  // What a message box (kRefused) or an ERROR or WARNING line of the log
  // (kFirstPage) must name.
  std::wstring named;
};

// The bundle's licence before any damage: a short, well-formed rich text.
std::string GoodLicence();

// The cases for `seed`, in a fixed order.
std::vector<MalformedInput> GenerateMalformedInputs(std::uint32_t seed);

}  // namespace e2etest
