#pragma once

#include "data/providers/restaurant/printing/layout/print_layout.h"

namespace PrintLayout {

// One printed page: its content (one column) on a page of the given width,
// as tall as the content.
struct PrintDocument
{
    static constexpr double defaultPageWidth = 550;

    Element content;
    double pageWidth = defaultPageWidth;
};

} // namespace PrintLayout
