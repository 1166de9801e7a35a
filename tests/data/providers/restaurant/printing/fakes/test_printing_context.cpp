/*
 * Makes a context with the given membership the current one and returns the same object, so the
 * test can change it afterwards.
 */
#include "data/providers/restaurant/printing/fakes/test_printing_context.h"

std::shared_ptr<TestPrintingContext> TestPrintingContext::install(std::optional<QString> membership)
{
    auto context = std::make_shared<TestPrintingContext>();
    context->membership = std::move(membership);
    PrintingContext::setCurrent(context);
    return context;
}

TestPrintingContext::~TestPrintingContext() = default;
