#pragma once

#include "data/providers/restaurant/printing/printing_context.h"

#include <QList>

// A printing context set by the test: a branch, maybe an open shift, and the
// drawer openings recorded in memory. Installed while it exists.
class TestPrintingContext final : public PrintingContext
{
public:
    static std::shared_ptr<TestPrintingContext> install(
        std::optional<QString> membership = QStringLiteral("M-7"));
    ~TestPrintingContext() override;

    std::optional<QString> branchMembershipNumber() const override { return membership; }
    std::optional<qint64> openShiftId() const override { return shiftId; }
    void saveDrawerRecord(const DrawerOpening &opening) override { drawerRecords.append(opening); }

    std::optional<QString> membership;
    std::optional<qint64> shiftId;
    QList<DrawerOpening> drawerRecords;
};

// Installs a context for one test and takes it away again.
class ScopedPrintingContext
{
public:
    explicit ScopedPrintingContext(std::optional<QString> membership = QStringLiteral("M-7"))
        : context(TestPrintingContext::install(std::move(membership)))
    { }
    ~ScopedPrintingContext() { PrintingContext::setCurrent(nullptr); }
    TestPrintingContext *operator->() const { return context.get(); }

    std::shared_ptr<TestPrintingContext> context;
};
