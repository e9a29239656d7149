#pragma once
// How a run of the wizard ends, as Windows Installer names the ends of its
// user-interface sequence: each may have an exit page of its own.

#include <string>

enum class WixExitOutcome : int {
  kSuccess = 0,   // the run installed what it set out to (sequence -1, OnExit "success")
  kUserExit = 1,  // the user cancelled (sequence -2, OnExit "cancel")
  kError = 2,     // the run failed (sequence -3, OnExit "error")
};

constexpr int kWixExitOutcomeCount = 3;

// The outcome a WiX OnExit value names ("success", "cancel", "error"); false
// for any other value (WiX's "suspend" has no page in the wizard).
[[nodiscard]] bool WixExitOutcomeFromOnExit(const std::wstring& value, WixExitOutcome& outcome);
// The outcome of an InstallUISequence row with a negative sequence number
// (-1, -2, -3); false for any other number.
[[nodiscard]] bool WixExitOutcomeFromSequence(int sequence, WixExitOutcome& outcome);
