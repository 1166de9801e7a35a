#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class AppTextInputField;

// The text field of a Saudi mobile number in the customer and order-phone
// forms: the form field "phone", left to right in both languages, with a
// "+966" badge and the flag at its left edge. It refuses an empty value and
// a value that is not a mobile number (an optional 0, then 5 and 8 digits).
class PhoneLoginInputBox : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QColor fillColor = Qt::white;
        QColor badgeColor = QColor::fromRgba(0xFF373873);
        QColor hintColor = QColor::fromRgba(0xFFD9D9D9);
        QColor textColor = QColor(0, 0, 0, 179);
        std::optional<QString> initialValue;
        std::function<void(const QString &)> onChanged;
    };

    static constexpr const char *fieldName = "phone";

    explicit PhoneLoginInputBox(Options options, QWidget *parent = nullptr);

    AppTextInputField *field() const { return m_field; }
    // The field's validator: the not-empty rule, then the phone rule.
    static std::optional<QString> validatePhoneField(const QString &value);

private:
    AppTextInputField *m_field;
};
