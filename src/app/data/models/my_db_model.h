#pragma once

#include "orm/norvane_model_provider.h"

// The station's database: the file "tavrix_version_9.db", schema version 2,
// keyed with the password setting, with the 17 record tables. Cheap to make:
// the table definitions are built once per run and shared.
class MyDbModel : public NorvaneModelProvider
{
public:
    // The setting that holds the database password, and its default.
    static QString passwordSetting();
    static QString defaultPassword();

    QString databaseName() const override;
    // The setting "databasePassword" (its default when not set). A setting
    // set to an invalid value opens the file without a key.
    std::optional<QString> password() const override;
    std::optional<int> version() const override { return 2; }
    QList<std::shared_ptr<NorvaneTableBase>> tables() const override;
};
