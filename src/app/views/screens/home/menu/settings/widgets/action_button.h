#pragma once

#include "l10n/text_pair.h"

#include <QColor>
#include <QPushButton>

#include <functional>
#include <optional>

class AppImageIcon;

// A button 38 high holding its text followed by its icon, both in the
// foreground colour, on the background colour; 145 wide unless given.
class ActionButton : public QPushButton
{
    Q_OBJECT

public:
    struct Options
    {
        std::function<void()> onPressed;
        TextPair text;
        const AppImageIcon *icon = nullptr;
        QColor background;
        QColor foreground;
        std::optional<double> width;
    };
    explicit ActionButton(Options options, QWidget *parent = nullptr);

    // The delete and edit buttons of the printer pages.
    static ActionButton *deleteButton(
        std::function<void()> onPressed, std::optional<double> width = std::nullopt);
    static ActionButton *editButton(std::function<void()> onPressed);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyLook();

    Options m_options;
};
