#pragma once

#include "l10n/text_pair.h"

#include <QLabel>

#include <optional>

// A field caption: 14, medium weight, grey. Given a text pair it follows the
// interface language.
class FieldLabel : public QLabel
{
    Q_OBJECT

public:
    explicit FieldLabel(const TextPair &text, QWidget *parent = nullptr);
    explicit FieldLabel(const QString &text, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyLook();

    std::optional<TextPair> m_pair;
};
