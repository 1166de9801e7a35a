/*
 * Lets a test describe tables and a database in code and watch what the database layer logs about
 * them. Fields and relationships are chained onto a table, finish() closes it, and the finished
 * tables go into a model, which hands them to the layer through its overrides.
 */
#pragma once

#include "orm/norvane_model_provider.h"
#include "orm/norvane_table_base.h"

#include <QStringList>

// A table definition assembled by a test.
class TestTable : public NorvaneTableBase
{
public:
    explicit TestTable(const QString &name, bool softDelete = true);
    TestTable &field(const QString &name, DbType type, std::optional<QVariant> defaultValue = std::nullopt);
    TestTable &relationship(const QString &name, std::shared_ptr<NorvaneTableBase> parent);
    // Completes the definition.
    TestTable &finish()
    {
        // Called after the fields and relationships have been added.
        init();
        return *this;
    }
};

// A database definition assembled by a test.
class TestModel : public NorvaneModelProvider
{
public:
    TestModel(QString name, QList<std::shared_ptr<NorvaneTableBase>> tables,
        std::optional<QString> password = QStringLiteral("test-key"));

    QString databaseName() const override { return m_name; }
    std::optional<QString> password() const override { return m_password; }
    // The version is fixed, so two models of one database differ only in their tables and
    // password.
    std::optional<int> version() const override { return 2; }
    QList<std::shared_ptr<NorvaneTableBase>> tables() const override { return m_tables; }

private:
    QString m_name;
    QList<std::shared_ptr<NorvaneTableBase>> m_tables;
    std::optional<QString> m_password;
};

// Collects the database layer's log lines while alive.
class NorvaneLogCapture
{
public:
    NorvaneLogCapture();
    ~NorvaneLogCapture();
    QStringList lines() const;
    int count(const QString &line) const;
    int countContaining(const QString &part) const;
    void clear();

private:
    struct State;
    // Shared with the installed listener.
    std::shared_ptr<State> m_state;
};
