// The program's log calls, for every folder of the program. Each writes
// nothing while the log module is gone (early start-up, late exit, a test
// without one), so an error handler may call it at any time. Safe from the
// user interface thread and the track worker, as the module is; LogMessage
// shows a box and is for the user interface thread only.
//
// A UnicodeString text reaches the log as its 8-bit form (code page 932),
// the form every line has always been kept in.
#pragma once

#include <string>

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/UnicodeString.h"

void LogDebug(const rtl::AnsiString& text);
void LogInfo(const rtl::AnsiString& text);
void LogError(const rtl::AnsiString& text);
// Shows the text in a box first ("Error" for level 3, else "Warning"), then
// writes it at that level.
void LogMessage(const rtl::AnsiString& text, int level);

// For the handlers that catch, log and go on: an error line of "<where>
// ERROR:" directly followed by the message (the exception's).
void LogFailure(const char16_t* where, const rtl::UnicodeString& message);
void LogException(const char16_t* where, const rtl::Exception& e);
// An error line of the exception's message alone.
void LogException(const rtl::Exception& e);

// Writes what the registry store reports (a damaged hive file set aside,
// changes it could not write) as an error line: the program's reporter
// (win::InstallRegistryReporter). Any thread.
void LogRegistryReport(const std::string& text);
