#pragma once

#include "logic/json_text.h"

#include <QTest>

// Documents compared by their compact text, so a failure shows both.
#define QCOMPARE_JSON(actual, expected) QCOMPARE(JsonText::dumpText(actual), JsonText::dumpText(expected))
