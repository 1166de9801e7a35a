#pragma once

#include <stdexcept>

// A locale whose language has no text table; the message names the locale.
class UnsupportedLocaleError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
