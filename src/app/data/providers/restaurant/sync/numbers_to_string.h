#pragma once

#include "logic/json_text.h"

#include <QString>

// The text form in which the upload documents carry numbers.
class NumbersToString
{
public:
    // Every number directly inside the object becomes its text (integers as
    // their digits, reals as NumberText::fromDouble); texts, booleans, nulls,
    // lists and objects stay as they are, and nested objects are not entered.
    // Anything other than an object comes back unchanged.
    static Json numbersValuesToString(Json map);
    // The text of one number value; an integer keeps its digits.
    static QString numberText(const Json &number);
    static Json realText(double value);
};
