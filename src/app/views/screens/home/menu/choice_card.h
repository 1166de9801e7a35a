#pragma once

#include "l10n/text_pair.h"

#include <QAbstractButton>

#include <functional>

class AppImageIcon;

// A large button of a choice between a few ways: the icon, a thin rule and
// the label, on the confirm gradient. It has no disabled look.
class ChoiceCard : public QAbstractButton
{
    Q_OBJECT

public:
    ChoiceCard(const QString &objectName, const TextPair &label, const AppImageIcon &icon,
        std::function<void()> onPressed, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const TextPair &m_label;
    const AppImageIcon &m_icon;
};
