#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class NativePlugin;

// The platform facilities of the running program, each under the name it was
// registered with, in registration order. The host fills it once while its
// window is created; it lives as long as the application's view.
class NativePluginRegistry
{
public:
    // What a registration function receives: the place of one name.
    class Registrar
    {
    public:
        const QString &name() const { return m_name; }
        // Hands a facility to the registry under this name.
        void registerPlugin(std::shared_ptr<NativePlugin> plugin);

    private:
        friend class NativePluginRegistry;
        Registrar(NativePluginRegistry &registry, QString name);

        NativePluginRegistry &m_registry;
        QString m_name;
    };

    // One name: its registrar was obtained; how many facilities it received.
    struct Row
    {
        QString name;
        int registrations = 0;
    };

    // A registration function: false (or an exception) when the facility
    // could not be set up.
    using Registration = std::function<bool(Registrar &)>;

    NativePluginRegistry();
    ~NativePluginRegistry();
    NativePluginRegistry(const NativePluginRegistry &) = delete;
    NativePluginRegistry &operator=(const NativePluginRegistry &) = delete;

    // The registrar of a name, made on the first request.
    Registrar &registrarFor(const QString &name);
    // Obtains the name's registrar and runs the registration with it. A
    // registration that fails is reported and the caller goes on; the result
    // says whether it succeeded.
    bool registerWith(const QString &name, const Registration &registration);

    // Every name whose registrar was obtained, in that order.
    QList<Row> rows() const { return m_rows; }
    std::shared_ptr<NativePlugin> plugin(const QString &name) const;
    // The first registered facility of a kind, or null.
    template<class T> T *find() const
    {
        for (const auto &entry : m_plugins) {
            if (auto *typed = dynamic_cast<T *>(entry.second.get())) {
                return typed;
            }
        }
        return nullptr;
    }

    // The registry of the running view, or null before the host made one.
    static NativePluginRegistry *current();

private:
    void add(const QString &name, std::shared_ptr<NativePlugin> plugin);

    std::vector<std::unique_ptr<Registrar>> m_registrars;
    QList<Row> m_rows;
    std::vector<std::pair<QString, std::shared_ptr<NativePlugin>>> m_plugins;
};
