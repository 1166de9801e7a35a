/*
 * Keeps the registered facilities in order, with one registrar and one row for each name.
 * registerWith() obtains the registrar and runs the registration, which hands its facility back
 * through registerPlugin() to add(). A failed registration is logged and leaves its row in place.
 * The first registry alive is the one current() returns.
 */
#include "common_functionality_framework/native_plugins/native_plugin_registry.h"

#include "common_functionality_framework/native_plugins/native_plugin.h"
#include "logic/error_tracking.h"

namespace {
// Returns a reference to the pointer, so that the constructor and the destructor can assign to it.
NativePluginRegistry *&currentRegistry()
{
    static NativePluginRegistry *registry = nullptr;
    return registry;
}

void reportFailure(const QString &name, const QString &reason)
{
    ErrorTracking::log(ErrorLevel::Error, QStringLiteral("A platform facility could not be registered"),
        {{"plugin", name.toStdString()}, {"reason", reason.toStdString()}});
}
} // namespace

NativePluginRegistry::Registrar::Registrar(NativePluginRegistry &registry, QString name)
    : m_registry(registry)
    , m_name(std::move(name))
{ }

void NativePluginRegistry::Registrar::registerPlugin(std::shared_ptr<NativePlugin> plugin)
{
    m_registry.add(m_name, std::move(plugin));
}

NativePluginRegistry::NativePluginRegistry()
{
    // A registry made while another is current does not replace it, and does not take its place
    // when that one ends.
    if (currentRegistry() == nullptr) {
        currentRegistry() = this;
    }
}

NativePluginRegistry::~NativePluginRegistry()
{
    if (currentRegistry() == this) {
        currentRegistry() = nullptr;
    }
}

NativePluginRegistry *NativePluginRegistry::current()
{
    return currentRegistry();
}

NativePluginRegistry::Registrar &NativePluginRegistry::registrarFor(const QString &name)
{
    for (const auto &registrar : m_registrars) {
        if (registrar->name() == name) {
            return *registrar;
        }
    }
    // Registrars are held by pointer, so a reference handed out earlier stays valid when the
    // vector grows.
    m_registrars.push_back(std::unique_ptr<Registrar>(new Registrar(*this, name)));
    // The row starts at 0 and stays there if the registration never delivers a facility, which
    // keeps the name visible in rows().
    m_rows.append(Row {name, 0});
    return *m_registrars.back();
}

bool NativePluginRegistry::registerWith(const QString &name, const Registration &registration)
{
    Registrar &registrar = registrarFor(name);
    try {
        // The result is the function's own answer: what it registered before returning false or
        // throwing stays registered.
        if (registration(registrar)) {
            return true;
        }
        reportFailure(name, QStringLiteral("the facility is not available"));
    } catch (const std::exception &error) {
        reportFailure(name, QString::fromUtf8(error.what()));
    } catch (...) {
        reportFailure(name, QStringLiteral("unknown error"));
    }
    return false;
}

std::shared_ptr<NativePlugin> NativePluginRegistry::plugin(const QString &name) const
{
    // With several facilities under one name, the first one registered is returned.
    for (const auto &entry : m_plugins) {
        if (entry.first == name) {
            return entry.second;
        }
    }
    return nullptr;
}

void NativePluginRegistry::add(const QString &name, std::shared_ptr<NativePlugin> plugin)
{
    // A null facility is neither stored nor counted, so find() and plugin() can use the entries
    // without a check.
    if (!plugin) {
        return;
    }
    m_plugins.emplace_back(name, std::move(plugin));
    for (Row &row : m_rows) {
        if (row.name == name) {
            ++row.registrations;
        }
    }
}
