#pragma once

#include "l10n/text_pair.h"

#include <QWidget>

#include <functional>
#include <optional>

class AppTextInputField;

// A caption above a boxed text field of the form framework: centred text of
// 16 on light grey, 44 high, full width. The callback gets the whole text at
// every change (Arabic-Indic digits arrive as Latin digits).
class TextInputField : public QWidget
{
    Q_OBJECT

public:
    TextInputField(const TextPair &caption, const QString &name, const std::optional<QString> &initialText,
        Qt::InputMethodHints keyboardType, std::function<void(const QString &)> onChanged,
        QWidget *parent = nullptr);

    AppTextInputField *field() const { return m_field; }

private:
    AppTextInputField *m_field = nullptr;
};
