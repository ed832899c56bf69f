/*
 * Passes each log call to the log module through its global and writes nothing while the global is
 * null. LogFailure builds the "<where> ERROR:" line, and the exception overloads log only the
 * exception's Message.
 */
#include "app/Log.h"

#include "app/MyLog.h"
#include "platform/rtl/CodePage.h"

// The module is read afresh at every call: it comes and goes (and tests
// swap it).
void LogDebug(const rtl::AnsiString& text)
{
    if (MyLogModule)
        MyLogModule->LogDebug(text);
}

void LogInfo(const rtl::AnsiString& text)
{
    if (MyLogModule)
        MyLogModule->LogInfo(text);
}

void LogError(const rtl::AnsiString& text)
{
    if (MyLogModule)
        MyLogModule->LogError(text);
}

void LogMessage(const rtl::AnsiString& text, int level)
{
    if (MyLogModule)
        MyLogModule->LogMessage(text, level);
}

void LogFailure(const char16_t* where, const rtl::UnicodeString& message)
{
    LogError(rtl::UnicodeString(where) + u" ERROR:" + message);
}

void LogException(const char16_t* where, const rtl::Exception& e) { LogFailure(where, e.Message); }

void LogException(const rtl::Exception& e) { LogError(e.Message); }

// The registry text arrives as UTF-8 and is turned into UTF-16 before it becomes an error line.
void LogRegistryReport(const std::string& text) { LogError(rtl::UnicodeString(rtl::Utf8ToUtf16(text))); }
