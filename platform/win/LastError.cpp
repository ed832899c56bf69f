/*
 * Holds one error code per thread, read and set like the Win32 last error.
 */
#include "platform/win/LastError.h"

namespace win {

namespace {
thread_local DWORD lastError = 0;
}

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD code) { lastError = code; }

} // namespace win
