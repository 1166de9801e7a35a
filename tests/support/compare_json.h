#pragma once

#include "logic/json_text.h"

#include <QTest>

// Two documents compared by their compact text: key order and the text form
// of numbers (12 and 12.0) count, as they do on the wire, and a failure
// shows both texts.
#define COMPARE_JSON(actual, expected) QCOMPARE(JsonText::dumpText(actual), JsonText::dumpText(expected))
