#pragma once

#include <QObject>
#include <QString>

#include <optional>

class StringDoubleBuilder;

// The program's one channel from the payment keypad to the amount boxes:
// key texts "0" to "9", "." and "D" (delete). A dialog opens it while it is
// shown and closes it when it goes; keys sent while no dialog holds it open
// reach nobody.
class PaymentKeypadInput : public QObject
{
    Q_OBJECT

public:
    static PaymentKeypadInput &instance();

    void open();
    void close();
    bool isOpen() const { return m_openCount > 0; }
    void add(const QString &key);

signals:
    void keyPressed(const QString &key);

private:
    PaymentKeypadInput() = default;
    int m_openCount = 0;
};

inline PaymentKeypadInput &paymentKeypadInput()
{
    return PaymentKeypadInput::instance();
}

namespace PaymentDialogParts {
// Applies one keypad key to the builder ("D" deletes, "." adds the point,
// a digit is typed, anything else changes nothing) and answers the text
// read as a number, none when it is empty or no number.
std::optional<double> _parseInput(const QString &key, StringDoubleBuilder &builder);
} // namespace PaymentDialogParts
