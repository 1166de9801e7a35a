#pragma once

#include <stdexcept>
#include <string>

// A document that cannot be read into its model: a value of the wrong kind
// where the model has no lenient rule for it.
class JsonReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
