/*
 * Passes keypad presses through one shared hub to its listeners, dropping them while isOpen() is
 * false, and applies each key to the number being typed.
 */
#include "views/screens/home/payment_dialog/payment_keypad_input.h"

#include "logic/string_double_builder.h"

PaymentKeypadInput &PaymentKeypadInput::instance()
{
    static PaymentKeypadInput hub;
    return hub;
}

void PaymentKeypadInput::open()
{
    ++m_openCount;
}

void PaymentKeypadInput::close()
{
    // Stops at zero, so a surplus close cannot cancel a later open.
    if (m_openCount > 0) {
        --m_openCount;
    }
}

void PaymentKeypadInput::add(const QString &key)
{
    if (isOpen()) {
        emit keyPressed(key);
    }
}

namespace PaymentDialogParts {

// "D" deletes and "7" is appended, while "12" or "x" changes nothing; the builder's current value
// is returned in every case.
std::optional<double> _parseInput(const QString &key, StringDoubleBuilder &builder)
{
    if (key == QStringLiteral("D")) {
        builder.deleteCharacter();
    } else if (key == QStringLiteral(".")) {
        builder.addDot();
    } else {
        bool isNumber = false;
        const int digit = key.toInt(&isNumber);
        if (isNumber && key.size() == 1) {
            builder.addInputNumber(digit);
        }
    }
    return builder.asDouble();
}

} // namespace PaymentDialogParts
