#pragma once

#include "common_functionality_framework/service_registry.h"

// A navigation context: the place from which a view, a service or a model
// reaches the service objects of the program.
class BuildContext
{
public:
    explicit BuildContext(ServiceRegistry &registry)
        : m_registry(&registry)
    { }

    // The one instance of T (created on first lookup); throws
    // ServiceRegistryError when T is not registered.
    template<class T> T &read() const { return m_registry->read<T>(); }

    ServiceRegistry &registry() const { return *m_registry; }

private:
    ServiceRegistry *m_registry;
};
