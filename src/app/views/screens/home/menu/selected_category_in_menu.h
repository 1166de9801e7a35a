#pragma once

#include "data/models/category.h"

#include <QObject>

#include <optional>

// The category whose products the menu grid shows: one value for the whole
// program, none until a category is tapped, kept until the program ends.
class SelectedCategoryInMenu : public QObject
{
    Q_OBJECT

public:
    static SelectedCategoryInMenu &instance();

    const std::optional<Category> &value() const { return m_value; }
    // Announces only a change: another category, or to or from none.
    void setValue(std::optional<Category> value);
    // The held category has this id (none matches none).
    bool isSelected(std::optional<qint64> categoryId) const;

Q_SIGNALS:
    void changed();

private:
    SelectedCategoryInMenu() = default;

    std::optional<Category> m_value;
};

inline SelectedCategoryInMenu &selectedCategoryInMenu()
{
    return SelectedCategoryInMenu::instance();
}
