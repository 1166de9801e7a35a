/*
 * Creates services on first lookup, at most one instance per type, and destroys them in reverse
 * order of creation. Registering stores only a factory under its type; lookup runs it, keeps the
 * result and notes its index in the creation order. Registries nest: a new one becomes the current
 * one and remembers its predecessor, which its destructor puts back.
 */
#include "common_functionality_framework/service_registry.h"

namespace {
ServiceRegistry *g_current = nullptr;
}

ServiceRegistry::ServiceRegistry()
    : m_previous(g_current)
{
    g_current = this;
}

ServiceRegistry::~ServiceRegistry()
{
    // From here on lookups still return services that are not yet destroyed, but throw instead of
    // creating new ones.
    m_closing = true;
    // Later services may rely on earlier ones while they end.
    for (auto it = m_creationOrder.rbegin(); it != m_creationOrder.rend(); ++it) {
        m_entries[*it].instance.reset();
    }
    if (g_current == this) {
        g_current = m_previous;
    }
}

ServiceRegistry *ServiceRegistry::current()
{
    return g_current;
}

void ServiceRegistry::addEntry(
    std::type_index type, const QString &name, std::function<std::shared_ptr<void>()> factory)
{
    const auto it = m_index.find(type);
    if (it != m_index.end()) {
        Entry &entry = m_entries[it->second];
        // A factory can be replaced until its service is created or being created. The entry keeps
        // its first name and position.
        if (entry.instance || entry.creating) {
            throw ServiceRegistryError(
                ("service " + name + " is already in use and cannot be registered again").toStdString());
        }
        entry.factory = std::move(factory);
        return;
    }
    // The size before the append is the index the new entry gets.
    m_index.emplace(type, m_entries.size());
    m_entries.push_back(Entry {name, std::move(factory), nullptr, false});
}

void *ServiceRegistry::lookup(std::type_index type, const QString &name)
{
    const auto it = m_index.find(type);
    if (it == m_index.end()) {
        throw ServiceRegistryError(("no service registered for " + name).toStdString());
    }
    const size_t index = it->second;
    if (m_entries[index].instance) {
        return m_entries[index].instance.get();
    }
    if (m_closing) {
        throw ServiceRegistryError(("service " + name + " looked up while the registry ends").toStdString());
    }
    if (m_entries[index].creating) {
        throw ServiceRegistryError(
            ("service " + name + " needs itself while it is being created").toStdString());
    }
    // Marks the entry so that a cycle is caught: if A's factory looks up B and B's looks up A, the
    // second lookup of A throws. The flag is cleared on failure, so a later lookup can try again.
    m_entries[index].creating = true;
    std::shared_ptr<void> made;
    try {
        // The factory may register or look up other services, which can move
        // the entries: call a copy, and address the entry by index only.
        const auto factory = m_entries[index].factory;
        made = factory();
    } catch (...) {
        m_entries[index].creating = false;
        throw;
    }
    m_entries[index].creating = false;
    if (!made) {
        throw ServiceRegistryError(("the factory of " + name + " made nothing").toStdString());
    }
    m_entries[index].instance = std::move(made);
    // Recorded after the factory returns, so services it looked up come first: A needing a new B
    // gives B, A, and A is destroyed before B.
    m_creationOrder.push_back(index);
    return m_entries[index].instance.get();
}

QStringList ServiceRegistry::registeredNames() const
{
    QStringList names;
    for (const Entry &entry : m_entries) {
        names << entry.name;
    }
    return names;
}

QStringList ServiceRegistry::createdNames() const
{
    QStringList names;
    for (const size_t index : m_creationOrder) {
        names << m_entries[index].name;
    }
    return names;
}
