#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>
#include <optional>

class QKeyEvent;
class QGridLayout;

// The corner shapes of a keypad's keys.
enum class NumbersFormButtonsEdgeType { allRounded, roundedExceptTop, topRectangle };

// The general twelve-key keypad: 1-2-3 / 4-5-6 / 7-8-9 / . 0 delete, laid out
// left to right in every language. It holds no value: taps and the hardware
// keyboard (only while its page is the current page) become callbacks, and
// the screen that owns it builds the number.
class NumbersForm : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        NumbersFormButtonsEdgeType edgeType = NumbersFormButtonsEdgeType::allRounded;
        std::function<void(int digit)> onDigit;
        std::function<void()> onDelete;
        // Absent: the "." key does nothing.
        std::function<void()> onDot;
        // Enter on the hardware keyboard; absent: ignored.
        std::function<void()> onEnter;
        // Every key-down of the hardware keyboard, before it is interpreted.
        std::function<void(const QKeyEvent &event)> onRawKey;
        // Background of every key but the delete key.
        QColor keyColor = QColor::fromRgba(0xFFF1F1F1);
        // Label style; default 24 design units, weight 500, navy.
        std::optional<QFont> digitFont;
        QColor digitColor = QColor::fromRgba(0xFF373873);
    };

    explicit NumbersForm(Options options, QWidget *parent = nullptr);
    ~NumbersForm() override;

    NumbersFormButtonsEdgeType edgeType() const { return m_options.edgeType; }

private:
    class Key;

    void pressed(const QString &label);
    void typed(const QString &character);
    void applySizes();

    Options m_options;
    QGridLayout *m_grid;
    QList<Key *> m_keys;
};
