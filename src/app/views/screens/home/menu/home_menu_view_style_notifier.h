#pragma once

#include <QObject>

// The two layouts of the menu grid. The index is what is stored, so the
// order is fixed.
enum class HomeMenuViewStyle {
    // Category tiles, then the products of the chosen category.
    menu = 0,
    // A category list beside the product grid.
    categoryList = 1,
};

// The layout the grid, the action row and the toggle show: one value for
// the whole program, `categoryList` until set, kept until the program ends.
class HomeMenuViewStyleNotifier : public QObject
{
    Q_OBJECT

public:
    static HomeMenuViewStyleNotifier &instance();

    HomeMenuViewStyle value() const { return m_value; }
    // Announces every set, also of the same value.
    void setValue(HomeMenuViewStyle value);

    static HomeMenuViewStyle fromIndex(int index);

Q_SIGNALS:
    void changed();

private:
    HomeMenuViewStyleNotifier() = default;

    HomeMenuViewStyle m_value = HomeMenuViewStyle::categoryList;
};

inline HomeMenuViewStyleNotifier &homeMenuViewStyleNotifier()
{
    return HomeMenuViewStyleNotifier::instance();
}
