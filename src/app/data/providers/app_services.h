#pragma once

class ServiceRegistry;

// Registers the program's service objects with the registry, in their fixed
// order. Each one is created only when first looked up.
void registerAppServices(ServiceRegistry &registry);
