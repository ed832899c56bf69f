// What the track reader and parser use of the program's services besides the
// log (app/Log.h): the lenient number reading.
#pragma once

#include "platform/rtl/UnicodeString.h"

// StrToFloatOrZero: "" and "0" and any text that is not a number give 0.
double TrackStrToFloatOrZero(const rtl::UnicodeString& text);
