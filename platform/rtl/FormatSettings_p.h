// Locale reading behind FormatSettings(), visible to the platform's own tests only.
#pragma once

#include "platform/rtl/FormatSettings.h"

#include <string>
#include <string_view>

namespace vex::detail {

// The settings of a named locale ("de_DE", "fi_FI"); "C" and names the toolkit does not know give
// the neutral defaults of TFormatSettings.
TFormatSettings FormatSettingsForLocale(std::string_view LocaleName);

// Translates a toolkit date-time pattern ("dd.MM.yyyy", "h:mm AP", quotes as '...') into ours.
// Each unquoted occurrence of Separator becomes Placeholder ('/' for the date separator, ':' for the
// time separator); pass an empty Separator to keep every separator as literal text. Time-zone
// fields are dropped, since we have no time zones to show.
std::string ConvertLocalePattern(std::string_view Pattern, std::string_view Separator, char Placeholder);

}  // namespace vex::detail
