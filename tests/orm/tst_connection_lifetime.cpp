// The station's database must be closed with the application object: a
// connection left to exit-time teardown would be closed after libcrypto has
// torn itself down, which crashes on some machines.
#include "data/models/api_report_record.h"
#include "data/models/my_db_model.h"
#include "orm/norvane_connection_registry.h"
#include "support/temp_data_folder.h"
#include "support/wait_for.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    TempDataFolder folder;
    const QString name = MyDbModel().databaseName();
    {
        QCoreApplication app(argc, argv);
        ApiReportRecord record;
        record.api = QStringLiteral("https://example.invalid/api");
        if (!TestWait::waitFor(record.save()).has_value()) {
            std::fprintf(stderr, "FAIL: the row was not saved\n");
            return 1;
        }
        if (!NorvaneConnectionRegistry::instance().openConnection(name)) {
            std::fprintf(stderr, "FAIL: the database is not open while the application runs\n");
            return 1;
        }
    }
    if (NorvaneConnectionRegistry::instance().openConnection(name)) {
        std::fprintf(stderr, "FAIL: the database is still open after the application ended\n");
        return 1;
    }
    std::printf("PASS: the database closed with the application\n");
    return 0;
}
