/*
 * Keeps the program-wide layout value in a static created on first use; any index but 0 maps to
 * the category list, so an unknown number still gives a layout.
 */
#include "views/screens/home/menu/home_menu_view_style_notifier.h"

HomeMenuViewStyleNotifier &HomeMenuViewStyleNotifier::instance()
{
    static HomeMenuViewStyleNotifier notifier;
    return notifier;
}

void HomeMenuViewStyleNotifier::setValue(HomeMenuViewStyle value)
{
    m_value = value;
    emit changed();
}

HomeMenuViewStyle HomeMenuViewStyleNotifier::fromIndex(int index)
{
    return index == 0 ? HomeMenuViewStyle::menu : HomeMenuViewStyle::categoryList;
}
