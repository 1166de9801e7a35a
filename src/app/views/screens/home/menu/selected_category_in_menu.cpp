/*
 * Holds the chosen category and compares by id alone: a fresh copy with the same id replaces the
 * stored value but sends no signal.
 */
#include "views/screens/home/menu/selected_category_in_menu.h"

SelectedCategoryInMenu &SelectedCategoryInMenu::instance()
{
    static SelectedCategoryInMenu value;
    return value;
}

void SelectedCategoryInMenu::setValue(std::optional<Category> value)
{
    const bool same = (!value && !m_value) || (value && m_value && value->id == m_value->id);
    m_value = std::move(value);
    if (!same) {
        emit changed();
    }
}

bool SelectedCategoryInMenu::isSelected(std::optional<qint64> categoryId) const
{
    return m_value && categoryId && m_value->id == categoryId;
}
