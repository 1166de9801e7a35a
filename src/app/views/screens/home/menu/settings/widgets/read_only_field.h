#pragma once

#include "l10n/text_pair.h"

#include <QWidget>

#include <optional>

class QLabel;

// A caption above a grey box, 44 high and full width, holding a value that
// cannot be edited (a single blank when there is none).
class ReadOnlyField : public QWidget
{
    Q_OBJECT

public:
    ReadOnlyField(const TextPair &caption, const std::optional<QString> &value, QWidget *parent = nullptr);

    QString valueText() const;

private:
    QLabel *m_value = nullptr;
};
