// The station's database must be closed with the application object: a
// connection left to exit-time teardown would be closed after libcrypto has
// torn itself down, which crashes on some machines. The same holds for a
// connection still held by work that never resumes: its thread must not run
// into the process's exit.
#include "data/models/api_report_record.h"
#include "data/models/my_db_model.h"
#include "orm/db_worker.h"
#include "orm/norvane_connection_registry.h"
#include "support/temp_data_folder.h"
#include "support/wait_for.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>

int main(int argc, char **argv)
{
    TempDataFolder folder;
    const QString name = MyDbModel().databaseName();
    // Held past the application, as by a coroutine frame that never resumes.
    auto heldWorker = std::make_unique<DbWorker>();
    std::atomic<bool> queuedJobRan {false};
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
        heldWorker->post([&queuedJobRan](std::unique_ptr<DbSession> &) { queuedJobRan = true; });
    }
    if (heldWorker->running()) {
        std::fprintf(stderr, "FAIL: a held database thread still runs after the application ended\n");
        return 1;
    }
    if (!queuedJobRan) {
        std::fprintf(stderr, "FAIL: the job queued before the end was dropped\n");
        return 1;
    }
    if (NorvaneConnectionRegistry::instance().openConnection(name)) {
        std::fprintf(stderr, "FAIL: the database is still open after the application ended\n");
        return 1;
    }
    std::printf("PASS: the database closed with the application\n");
    return 0;
}
