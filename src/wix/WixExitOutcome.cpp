/*
 * Both mappers write outcome only on a match and otherwise return false with it unchanged, so
 * callers must check the result first.
 */
#include "wix/WixExitOutcome.h"

bool WixExitOutcomeFromOnExit(const std::wstring& value, WixExitOutcome& outcome) {
  if (value == L"success") {
    outcome = WixExitOutcome::kSuccess;
  } else if (value == L"cancel") {
    outcome = WixExitOutcome::kUserExit;
  } else if (value == L"error") {
    outcome = WixExitOutcome::kError;
  } else {
    return false;
  }
  return true;
}

// Only -1, -2 and -3 name an end.
bool WixExitOutcomeFromSequence(int sequence, WixExitOutcome& outcome) {
  switch (sequence) {
    case -1: outcome = WixExitOutcome::kSuccess; return true;
    case -2: outcome = WixExitOutcome::kUserExit; return true;
    case -3: outcome = WixExitOutcome::kError; return true;
    default: return false;
  }
}
