#pragma once

#include <string>
#include <string_view>

// A reported message as the user reads it: a full stop is added when the message is not empty
// and its last character's code is above that of "." (a letter or a digit, as a rule); one that
// ends in ".", a blank, "!", "'", ")" or "-" stays as it is.
std::u16string withFullStop(std::u16string_view message);
