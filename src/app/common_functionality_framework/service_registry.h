#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

// A service lookup that cannot be answered: no registry yet, a class that was
// never registered, or a service whose construction needs itself.
class ServiceRegistryError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The program's service objects: one instance per registered class, created
// on the first lookup of that class and kept until the registry itself ends,
// which destroys them in the reverse order of their creation.
//
// Constructing a registry makes it the one the root context reaches
// (AppNavigationHandler::getBuildContext); when it ends, the registry that was
// current before it is current again. Used on the interface thread only.
class ServiceRegistry
{
public:
    ServiceRegistry();
    ~ServiceRegistry();
    ServiceRegistry(const ServiceRegistry &) = delete;
    ServiceRegistry &operator=(const ServiceRegistry &) = delete;

    // The registry of the root context, or nothing before one exists.
    static ServiceRegistry *current();

    // Registers T, made with its default constructor on first lookup.
    template<class T> void add()
    {
        add<T>([] { return std::make_unique<T>(); });
    }

    // Registers T with a factory returning std::unique_ptr<T> or of a class
    // derived from T (a test double, for instance). Registering a class again
    // before its instance exists replaces the factory but keeps the class's
    // place in the registration order.
    template<class T, class Factory> void add(Factory factory)
    {
        addEntry(std::type_index(typeid(T)), nameOf<T>(), [factory]() -> std::shared_ptr<void> {
            std::shared_ptr<T> made(factory());
            return made;
        });
    }

    // Registers an instance of T (or of a class derived from T) that lives
    // elsewhere, a test double for instance: the registry hands it out but
    // neither creates nor destroys it, so it must outlive the registry's use.
    template<class T> void use(T &instance)
    {
        T *pointer = &instance;
        addEntry(std::type_index(typeid(T)), nameOf<T>(),
            [pointer]() -> std::shared_ptr<void> { return std::shared_ptr<T>(pointer, [](T *) {}); });
    }

    // The one instance of T, created now when this is the first lookup.
    // Throws ServiceRegistryError when T is not registered.
    template<class T> T &read() { return *static_cast<T *>(lookup(std::type_index(typeid(T)), nameOf<T>())); }

    template<class T> bool isRegistered() const { return m_index.count(std::type_index(typeid(T))) > 0; }

    template<class T> bool isCreated() const
    {
        const auto it = m_index.find(std::type_index(typeid(T)));
        return it != m_index.end() && m_entries[it->second].instance != nullptr;
    }

    // Class names in registration order, and in creation order so far.
    QStringList registeredNames() const;
    QStringList createdNames() const;

private:
    struct Entry
    {
        QString name;
        std::function<std::shared_ptr<void>()> factory;
        std::shared_ptr<void> instance;
        bool creating = false;
    };

    template<class T> static QString nameOf()
    {
        if constexpr (std::is_base_of_v<QObject, T>) {
            return QString::fromLatin1(T::staticMetaObject.className());
        } else {
            return QString::fromLatin1(typeid(T).name());
        }
    }

    void addEntry(std::type_index type, const QString &name, std::function<std::shared_ptr<void>()> factory);
    void *lookup(std::type_index type, const QString &name);

    std::vector<Entry> m_entries; // registration order
    std::unordered_map<std::type_index, size_t> m_index;
    std::vector<size_t> m_creationOrder;
    ServiceRegistry *m_previous = nullptr;
    bool m_closing = false;
};
