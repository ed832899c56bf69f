/*
 * Bridges the track code's UnicodeString text to the program's lenient AnsiString number reading.
 */
#include "tracks/TrackServices.h"

#include "app/Common.h"
#include "platform/rtl/AnsiString.h"

double TrackStrToFloatOrZero(const rtl::UnicodeString& text) { return StrToFloatOrZero(rtl::AnsiString(text)); }
