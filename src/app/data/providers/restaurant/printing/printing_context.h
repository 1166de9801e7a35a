#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

// One opening of the cash drawer during a shift, as it is recorded.
struct DrawerOpening
{
    qint64 shiftId = 0;
    QDateTime createAt; // UTC
    int reasonIndex = 0;
    std::optional<QString> notes;
};

// What printing needs of services that other parts of the program own: the
// staff session (whose branch scopes the stored printer settings) and the
// shift (during which drawer openings are recorded). The default context
// reads the branch from the session service and the open shift from the
// shift service, and saves drawer openings as drawer records. Tests may
// install a context of their own.
class PrintingContext
{
public:
    virtual ~PrintingContext() = default;

    // The logged-in staff member's branch membership number, or none.
    virtual std::optional<QString> branchMembershipNumber() const = 0;
    // The row id of the shift that is open now, or none.
    virtual std::optional<qint64> openShiftId() const = 0;
    // Starts saving the record of a drawer opening; nobody waits for it.
    virtual void saveDrawerRecord(const DrawerOpening &opening) = 0;

    static std::shared_ptr<PrintingContext> current();
    // Installs a context; null goes back to the default one.
    static void setCurrent(std::shared_ptr<PrintingContext> context);
};
